// Transport verbs of the mpegvideo device: play, pause, resume, stop, seek, step, speed.
#include <algorithm>

#include "device_impl.h"

namespace cinelark::mci {
namespace {

constexpr std::int32_t kMinSpeed = 1, kMaxSpeed = 16000;
// Beyond the media's own playing time, how long `play ... wait` allows a stalled
// pipeline before it gives up.
constexpr auto kWaitSlack = 10s;

}  // namespace

// ---- helpers ----------------------------------------------------------------------

Code MpegVideoDevice::Impl::StartPlay(std::optional<GstClockTime> from,
                                      std::optional<GstClockTime> stop, GstClockTime end_at) {
  const GstClockTime first = from.value_or(CurrentTime());
  if (duration && first >= end_at) {
    // Nothing left to play (at the end, or from == to): stay stopped there.
    if (mode == Mode::kPlaying) Halt(Mode::kStopped);
    if (from) SeekTime(first, first);
    mode = Mode::kStopped;
    return err::kOk;
  }
  const double rate = speed / 1000.0;
  const bool same_segment = !from && segment.valid && segment.rate == rate && segment.stop == stop;
  if (mode == Mode::kPlaying && same_segment) return err::kOk;
  // Also a resume from where a halt left the pipeline starts with a flushing seek (to the
  // shown frame, so nothing jumps). Without the flush the audio sink first finishes the
  // buffer the halt interrupted, uncorking its PulseAudio stream, and only then reads the
  // stream time to line up with the pipeline; libpulse 16 can answer such a read with a
  // time centuries ahead, which stays with the stream, and no later play would end. After
  // a flush the sink reads that time while its stream is still corked.
  if (!pipeline->Seek({rate, first, stop})) return PipelineFailure();
  segment = {true, rate, stop};
  known_time = first;
  video->ShowForPlay();
  if (!pipeline->SetState(GST_STATE_PLAYING)) return PipelineFailure();
  mode = Mode::kPlaying;
  play_end = end_at;
  PlayChanged();
  return err::kOk;
}

Code MpegVideoDevice::Impl::Halt(Mode next) {
  Code code = err::kOk;
  if (mode == Mode::kPlaying) {
    PlayChanged();
    if (!pipeline->SetState(GST_STATE_PAUSED) && pipeline->Stalled()) code = err::kDeviceNotReady;
    // A pause that the pipeline never completes: no frame will come, the read stalled.
    if (code == err::kOk && pipeline->Settle(kSettleBound) == GST_STATE_CHANGE_ASYNC) {
      pipeline->GiveUp();
      code = err::kDeviceNotReady;
    }
    // The sink prerolls on the next frame when it pauses: that frame is what is shown,
    // so it is the position (frame commands then step from what the user sees).
    std::optional<GstClockTime> at;
    if (facts) at = gst::ShownFrameTime(video->Sink());
    if (!at) at = pipeline->Position(ClockSink());
    position = std::min(at.value_or(known_time), play_end);
  }
  mode = next;
  return code;
}

Code MpegVideoDevice::Impl::SeekTime(GstClockTime target, GstClockTime reported) {
  if (mode == Mode::kPlaying) {
    PlayChanged();
    pipeline->SetState(GST_STATE_PAUSED);
  }
  const double rate = speed / 1000.0;
  if (!pipeline->Seek({rate, target, std::nullopt})) return PipelineFailure();
  // A seek that never prerolls met a read that stalls.
  const bool answered = pipeline->Settle(kSettleBound) != GST_STATE_CHANGE_ASYNC;
  if (!answered) pipeline->GiveUp();
  segment = {true, rate, std::nullopt};
  position = reported;
  mode = Mode::kStopped;
  return answered ? err::kOk : err::kDeviceNotReady;
}

Code MpegVideoDevice::Impl::Redraw() {
  // While playing the next frame shows the change; paused, the current frame is
  // decoded again by a seek to it (the sink cannot redraw a resized window itself).
  if (mode == Mode::kPlaying || !facts || !video->Displayed()) return err::kOk;
  const std::int64_t total = frames.FramesUntil(end());
  const GstClockTime shown =
      std::min(position, frames.FrameStart(std::max<std::int64_t>(total - 1, 0)));
  const double rate = segment.valid ? segment.rate : speed / 1000.0;
  if (!pipeline->Seek({rate, shown, segment.valid ? segment.stop : std::nullopt})) {
    return PipelineFailure();
  }
  pipeline->WaitSettled(kSettleBound);
  return err::kOk;
}

void MpegVideoDevice::Impl::PlayChanged() {
  events.Post([](gst::Reports& r) { ++r.plays; });
}

Code MpegVideoDevice::Impl::PipelineFailure() const {
  return pipeline->Stalled() ? err::kDeviceNotReady : err::kHardware;
}

Code MpegVideoDevice::Impl::AwaitPlay(std::uint64_t ticket,
                                      gst::EventBox::Clock::time_point deadline) {
  const auto over = [ticket](const gst::Reports& now) {
    return now.closing || now.plays != ticket;
  };
  if (events.WaitUntil(over, deadline)) return err::kOk;
  std::lock_guard lock(mutex);
  TakeReports();
  if (over(events.Snapshot())) return err::kOk;
  Halt(Mode::kStopped);  // the pipeline stalled: do not report a finished play
  return err::kDeviceNotReady;
}

// ---- public -----------------------------------------------------------------------

namespace {

// The stop of a play `to` a position short of the end: exclusive, one past the time of
// `to`, so the frame at `to` is shown as the position says.
std::optional<GstClockTime> StopOf(GstClockTime to_time) { return to_time + 1; }

}  // namespace

Code MpegVideoDevice::Impl::CheckPlayRange(std::optional<std::int64_t> from,
                                           std::optional<std::int64_t> to) {
  const std::int64_t length = LengthUnits();
  for (const auto& value : {from, to}) {
    if (value && (*value < 0 || (duration && *value > length))) return err::kOutOfRange;
  }
  if (from && to && *from > *to) return err::kOutOfRange;
  return err::kOk;
}

Code MpegVideoDevice::Impl::EnterFullScreenIfShown() {
  if (!facts || !video->Displayed()) return err::kOk;
  return video->EnterFullScreen();
}

Code MpegVideoDevice::Impl::PlayRange(std::optional<std::int64_t> from,
                                      std::optional<std::int64_t> to) {
  std::optional<GstClockTime> stop;
  GstClockTime end_at = end();
  if (to && (!duration || *to < LengthUnits())) {
    end_at = FromUnits(*to);
    stop = StopOf(end_at);
  }
  const std::optional<GstClockTime> from_time =
      from ? std::optional<GstClockTime>(FromUnits(*from)) : std::nullopt;
  return StartPlay(from_time, stop, end_at);
}

Code MpegVideoDevice::Play(std::optional<std::int64_t> from, std::optional<std::int64_t> to,
                           bool fullscreen, bool wait, bool repeat) {
  {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    d.TakeReports();
    if (const Code code = d.CheckPlayRange(from, to); code != err::kOk) return code;
    if (fullscreen) {
      if (const Code code = d.EnterFullScreenIfShown(); code != err::kOk) return code;
    }
    const std::uint64_t changes = d.events.Snapshot().plays;
    if (const Code code = d.PlayRange(from, to); code != err::kOk) return code;
    d.repeat_start.reset();
    d.repeat_stop.reset();
    if (repeat) {
      d.repeat_start = d.FromUnits(from.value_or(0));
      if (to && (!d.duration || *to < d.LengthUnits())) d.repeat_stop = StopOf(d.FromUnits(*to));
    }
    if (d.mode == Mode::kPlaying && d.events.Snapshot().plays != changes) ++d.play_number;
  }
  if (!wait || repeat) return err::kOk;  // a repeating play has no end to wait for
  const std::function<Code()> waiter = PlayWaiter();
  return waiter ? waiter() : err::kOk;
}

std::function<Code()> MpegVideoDevice::PlayWaiter() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.TakeReports();
  if (d.mode != Mode::kPlaying) return {};
  const std::uint64_t ticket = d.events.Snapshot().plays;
  const GstClockTime start = d.CurrentTime();
  const GstClockTime left = d.play_end > start ? d.play_end - start : 0;
  const auto media =
      std::chrono::nanoseconds(gst_util_uint64_scale(left, 1000, static_cast<guint64>(d.speed)));
  const auto deadline = gst::EventBox::Clock::now() + media + kWaitSlack;
  return [&d, ticket, deadline] { return d.AwaitPlay(ticket, deadline); };
}

void MpegVideoDevice::Closing() {
  impl_->events.Post([](gst::Reports& r) { r.closing = true; });
}

Code MpegVideoDevice::Pause() {
  std::lock_guard lock(impl_->mutex);
  impl_->TakeReports();
  return impl_->Halt(Mode::kPaused);
}

Code MpegVideoDevice::Stop() {
  std::lock_guard lock(impl_->mutex);
  impl_->TakeReports();
  const bool was_full_screen = impl_->video->FullScreen();
  const Code code = impl_->Halt(Mode::kStopped);
  if (was_full_screen) {
    impl_->video->LeaveFullScreen();
    impl_->Redraw();
  }
  return code;
}

Code MpegVideoDevice::Resume() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.TakeReports();
  if (d.mode == Mode::kPlaying) return err::kOk;
  // Resume keeps the range of the interrupted play.
  const std::optional<GstClockTime> stop = d.segment.valid ? d.segment.stop : std::nullopt;
  const GstClockTime end_at = stop ? d.play_end : d.end();
  return d.StartPlay(std::nullopt, stop, end_at);
}

Code MpegVideoDevice::SeekToStart() {
  std::lock_guard lock(impl_->mutex);
  impl_->TakeReports();
  return impl_->SeekTime(0, 0);
}

Code MpegVideoDevice::SeekToEnd() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.TakeReports();
  const GstClockTime end = d.end();
  // Video shows its last frame; the position reads the length (one past that frame).
  const std::int64_t total = d.frames.FramesUntil(end);
  const GstClockTime shown = d.facts && total > 0 ? d.frames.FrameStart(total - 1) : end;
  const Code code = d.SeekTime(shown, end);
  d.segment.valid = false;
  return code;
}

Code MpegVideoDevice::SeekTo(std::int64_t position) {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  d.TakeReports();
  const std::int64_t length = d.LengthUnits();
  if (position < 0 || (d.duration && position > length)) return err::kOutOfRange;
  if (d.duration && position == length) {
    lock.unlock();
    return SeekToEnd();
  }
  const GstClockTime target = d.FromUnits(position);
  return d.SeekTime(target, target);
}

Code MpegVideoDevice::Step(std::int64_t count) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.TakeReports();
  d.Halt(Mode::kPaused);
  const std::int64_t last = std::max<std::int64_t>(d.frames.FramesUntil(d.end()) - 1, 0);
  const std::int64_t current = d.frames.FrameAt(d.position);
  const std::int64_t target = std::clamp(current + count, std::int64_t{0}, last);
  if (target == current) return err::kOk;
  const GstClockTime at = d.frames.FrameStart(target);
  const gst::Reports before = d.events.Snapshot();
  // Forward, a step event is exact and fast while paused; back, an accurate seek.
  bool stepped = false;
  if (target > current && d.facts && d.frames.FrameAt(d.position) == current &&
      d.pipeline->Step(d.video->Sink(), static_cast<std::uint64_t>(target - current))) {
    stepped = d.events.WaitUntil([&](const gst::Reports& now) { return now.steps != before.steps; },
                                 gst::EventBox::Clock::now() + Impl::kSettleBound);
    if (stepped) d.pipeline->WaitSettled(Impl::kSettleBound);
  }
  if (!stepped) {
    if (const Code code = d.SeekTime(at, at); code != err::kOk) return code;
  }
  d.position = at;
  d.mode = Mode::kPaused;
  d.segment.valid = false;  // audio stayed behind: the next play seeks to resync it
  return err::kOk;
}

Code MpegVideoDevice::SetSpeed(std::int32_t value) {
  if (value < kMinSpeed || value > kMaxSpeed) return err::kOutOfRange;
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.TakeReports();
  d.speed = value;
  if (d.mode != Mode::kPlaying) return err::kOk;  // the next play seeks with the rate
  const GstClockTime now = d.CurrentTime();
  const double rate = value / 1000.0;
  if (!d.pipeline->Seek({rate, now, d.segment.stop})) return d.PipelineFailure();
  d.segment.rate = rate;
  d.known_time = now;
  return err::kOk;
}

}  // namespace cinelark::mci
