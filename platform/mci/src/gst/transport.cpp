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

Code MpegVideoDevice::Impl::startPlay(std::optional<GstClockTime> from,
                                      std::optional<GstClockTime> stop, GstClockTime endAt) {
  const GstClockTime start = from.value_or(currentTime());
  if (duration && start >= endAt) {
    // Nothing left to play (at the end, or from == to): stay stopped there.
    if (mode == Mode::Playing) halt(Mode::Stopped);
    if (from) seekTime(start, start);
    mode = Mode::Stopped;
    return err::kOk;
  }
  const double rate = speed / 1000.0;
  const bool sameSegment = !from && segment.valid && segment.rate == rate && segment.stop == stop;
  if (mode == Mode::Playing && sameSegment) return err::kOk;
  // Also a resume from where a halt left the pipeline starts with a flushing seek (to the
  // shown frame, so nothing jumps). Without the flush the audio sink first finishes the
  // buffer the halt interrupted, uncorking its PulseAudio stream, and only then reads the
  // stream time to line up with the pipeline; libpulse 16 can answer such a read with a
  // time centuries ahead, which stays with the stream, and no later play would end. After
  // a flush the sink reads that time while its stream is still corked.
  if (!pipeline->seek({rate, start, stop})) return err::kHardware;
  segment = {true, rate, stop};
  seekTarget = start;
  video->showForPlay();
  if (!pipeline->setState(GST_STATE_PLAYING)) return err::kHardware;
  mode = Mode::Playing;
  playEnd = endAt;
  return err::kOk;
}

Code MpegVideoDevice::Impl::halt(Mode next) {
  if (mode == Mode::Playing) {
    pipeline->setState(GST_STATE_PAUSED);
    pipeline->waitSettled(kSettleBound);
    // The sink prerolls on the next frame when it pauses: that frame is what is shown,
    // so it is the position (frame commands then step from what the user sees).
    std::optional<GstClockTime> at;
    if (facts) at = gst::shownFrameTime(video->sink());
    if (!at) at = pipeline->position(clockSink());
    position = std::min(at.value_or(seekTarget), playEnd);
  }
  mode = next;
  return err::kOk;
}

Code MpegVideoDevice::Impl::seekTime(GstClockTime target, GstClockTime reported) {
  if (mode == Mode::Playing) pipeline->setState(GST_STATE_PAUSED);
  const double rate = speed / 1000.0;
  if (!pipeline->seek({rate, target, std::nullopt})) return err::kHardware;
  pipeline->waitSettled(kSettleBound);
  segment = {true, rate, std::nullopt};
  position = reported;
  mode = Mode::Stopped;
  return err::kOk;
}

Code MpegVideoDevice::Impl::redraw() {
  // While playing the next frame shows the change; paused, the current frame is
  // decoded again by a seek to it (the sink cannot redraw a resized window itself).
  if (mode == Mode::Playing || !facts || !video->displayed()) return err::kOk;
  const std::int64_t total = frames.framesUntil(end());
  const GstClockTime shown =
      std::min(position, frames.frameStart(std::max<std::int64_t>(total - 1, 0)));
  const double rate = segment.valid ? segment.rate : speed / 1000.0;
  if (!pipeline->seek({rate, shown, segment.valid ? segment.stop : std::nullopt}))
    return err::kHardware;
  pipeline->waitSettled(kSettleBound);
  return err::kOk;
}

Code MpegVideoDevice::Impl::waitForPlayEnd() {
  const gst::Reports base = taken;
  const GstClockTime start = currentTime();
  const GstClockTime left = playEnd > start ? playEnd - start : 0;
  const auto media =
      std::chrono::nanoseconds(gst_util_uint64_scale(left, 1000, static_cast<guint64>(speed)));
  const auto deadline = gst::EventBox::Clock::now() + media + kWaitSlack;
  const bool ended = events.waitUntil(
      [&](const gst::Reports& now) {
        return now.closing || now.eos != base.eos || now.errors != base.errors ||
               now.input != base.input;
      },
      deadline);
  takeReports();
  if (ended) return err::kOk;
  halt(Mode::Stopped);  // the pipeline stalled: do not report a finished play
  return err::kHardware;
}

// ---- public -----------------------------------------------------------------------

Code MpegVideoDevice::play(std::optional<std::int64_t> from, std::optional<std::int64_t> to,
                           bool fullscreen, bool wait) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.takeReports();
  const std::int64_t length = d.lengthUnits();
  const bool bounded = d.duration.has_value();
  for (const auto& value : {from, to}) {
    if (value && (*value < 0 || (bounded && *value > length))) return err::kOutOfRange;
  }
  if (from && to && *from > *to) return err::kOutOfRange;
  std::optional<GstClockTime> stop;
  GstClockTime endAt = d.end();
  if (to && (!bounded || *to < length)) {
    endAt = d.fromUnits(*to);
    // Stop positions are exclusive; the frame at `to` is shown, as the position says.
    stop = endAt + 1;
  }
  if (fullscreen && d.facts && d.video->displayed()) {
    if (const Code code = d.video->enterFullScreen(); code != err::kOk) return code;
  }
  const std::optional<GstClockTime> start =
      from ? std::optional<GstClockTime>(d.fromUnits(*from)) : std::nullopt;
  if (const Code code = d.startPlay(start, stop, endAt); code != err::kOk) return code;
  if (wait && d.mode == Mode::Playing) return d.waitForPlayEnd();
  return err::kOk;
}

Code MpegVideoDevice::pause() {
  std::lock_guard lock(impl_->mutex);
  impl_->takeReports();
  return impl_->halt(Mode::Paused);
}

Code MpegVideoDevice::stop() {
  std::lock_guard lock(impl_->mutex);
  impl_->takeReports();
  const bool wasFullScreen = impl_->video->fullScreen();
  impl_->halt(Mode::Stopped);
  if (wasFullScreen) {
    impl_->video->leaveFullScreen();
    impl_->redraw();
  }
  return err::kOk;
}

Code MpegVideoDevice::resume() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.takeReports();
  if (d.mode == Mode::Playing) return err::kOk;
  // Resume keeps the range of the interrupted play.
  const std::optional<GstClockTime> stop = d.segment.valid ? d.segment.stop : std::nullopt;
  const GstClockTime endAt = stop ? d.playEnd : d.end();
  return d.startPlay(std::nullopt, stop, endAt);
}

Code MpegVideoDevice::seekToStart() {
  std::lock_guard lock(impl_->mutex);
  impl_->takeReports();
  return impl_->seekTime(0, 0);
}

Code MpegVideoDevice::seekToEnd() {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.takeReports();
  const GstClockTime end = d.end();
  // Video shows its last frame; the position reads the length (one past that frame).
  const std::int64_t total = d.frames.framesUntil(end);
  const GstClockTime shown = d.facts && total > 0 ? d.frames.frameStart(total - 1) : end;
  const Code code = d.seekTime(shown, end);
  d.segment.valid = false;
  return code;
}

Code MpegVideoDevice::seekTo(std::int64_t position) {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  d.takeReports();
  const std::int64_t length = d.lengthUnits();
  if (position < 0 || (d.duration && position > length)) return err::kOutOfRange;
  if (d.duration && position == length) {
    lock.unlock();
    return seekToEnd();
  }
  const GstClockTime target = d.fromUnits(position);
  return d.seekTime(target, target);
}

Code MpegVideoDevice::step(std::int64_t count) {
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.takeReports();
  d.halt(Mode::Paused);
  const std::int64_t last = std::max<std::int64_t>(d.frames.framesUntil(d.end()) - 1, 0);
  const std::int64_t current = d.frames.frameAt(d.position);
  const std::int64_t target = std::clamp(current + count, std::int64_t{0}, last);
  if (target == current) return err::kOk;
  const GstClockTime at = d.frames.frameStart(target);
  const gst::Reports before = d.events.snapshot();
  // Forward, a step event is exact and fast while paused; back, an accurate seek.
  bool stepped = false;
  if (target > current && d.facts && d.frames.frameAt(d.position) == current &&
      d.pipeline->step(d.video->sink(), static_cast<std::uint64_t>(target - current))) {
    stepped = d.events.waitUntil([&](const gst::Reports& now) { return now.steps != before.steps; },
                                 gst::EventBox::Clock::now() + Impl::kSettleBound);
    if (stepped) d.pipeline->waitSettled(Impl::kSettleBound);
  }
  if (!stepped) {
    if (const Code code = d.seekTime(at, at); code != err::kOk) return code;
  }
  d.position = at;
  d.mode = Mode::Paused;
  d.segment.valid = false;  // audio stayed behind: the next play seeks to resync it
  return err::kOk;
}

Code MpegVideoDevice::setSpeed(std::int32_t value) {
  if (value < kMinSpeed || value > kMaxSpeed) return err::kOutOfRange;
  Impl& d = *impl_;
  std::lock_guard lock(d.mutex);
  d.takeReports();
  d.speed = value;
  if (d.mode != Mode::Playing) return err::kOk;  // the next play seeks with the rate
  const GstClockTime now = d.currentTime();
  const double rate = value / 1000.0;
  if (!d.pipeline->seek({rate, now, d.segment.stop})) return err::kHardware;
  d.segment.rate = rate;
  d.seekTarget = now;
  return err::kOk;
}

}  // namespace cinelark::mci
