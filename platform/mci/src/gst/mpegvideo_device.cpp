// Lifecycle, reports and status items of the mpegvideo device; the transport verbs are
// in transport.cpp.
#include "mpegvideo_device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "device_impl.h"

namespace cinelark::mci {
namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A regular file that this process may read.
bool ReadableFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file passes, while a directory or a FIFO
  // is refused.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), R_OK) == 0;
}

audio::Channel ToAudio(Channel channel) {
  switch (channel) {
    case Channel::kLeft:
      return audio::Channel::kLeft;
    case Channel::kRight:
      return audio::Channel::kRight;
    case Channel::kAll:
      break;
  }
  return audio::Channel::kAll;
}

// The enumerators index `volumes`, so their values must stay in its order: all, left, right.
std::size_t Index(Channel channel) { return static_cast<std::size_t>(channel); }

// A text tag of the current stream of one kind, or "".
std::string StreamTag(GstElement* playbin, bool video, const char* tag) {
  // With no current stream of this kind the index is negative, and no tags are asked for.
  gint current = -1;
  g_object_get(playbin, video ? "current-video" : "current-audio", &current, nullptr);
  if (current < 0) return {};
  GstTagList* tags = nullptr;
  g_signal_emit_by_name(playbin, video ? "get-video-tags" : "get-audio-tags", current, &tags);
  if (tags == nullptr) return {};
  gchar* value = nullptr;
  std::string text;
  // The tag list hands out a copy of the string, freed below; when the tag is missing `value`
  // stays null, which g_free accepts.
  if (gst_tag_list_get_string(tags, tag, &value)) text = value;
  g_free(value);
  gst_tag_list_unref(tags);
  return text;
}

}  // namespace

// ---- lifecycle --------------------------------------------------------------------

Code MpegVideoDevice::Impl::Open(const std::string& path, const WindowSpec& window) {
  // The outputs come first because the pipeline is built around their sinks; the facts need a
  // prerolled pipeline, and the watcher needs everything. A step that fails just returns: ~Impl
  // copes with a device that is only partly built.
  const std::string uri = gst::FileUri(path);
  if (uri.empty()) return err::kFileNotFound;
  video = std::make_shared<gst::VideoOutput>(window, BaseName(path), events);
  GstElement* video_sink = video->MakeSink();
  if (const Code code = video->CheckHost(); code != err::kOk) return code;
  std::string audio_error;
  // Having no audio output does not fail the open. The pipeline is then made without an audio bin,
  // and the volume and channel settings are only remembered.
  audio = audio::AudioSink::Create(audio_error);
  // The callback keeps a plain pointer, so the window output must outlive the pipeline's use of
  // it; the KeepAlive call below sees to that.
  gst::VideoOutput* output = video.get();
  pipeline = gst::Pipeline::Create(uri, video_sink, audio ? audio->Bin() : nullptr, events,
                                   [output](GstElement* sink) { output->WindowRequested(sink); });
  if (!pipeline) return err::kCannotLoadDriver;
  pipeline->KeepAlive(video);
  pipeline->KeepAlive(audio);
  video->Watch(pipeline->Element());
  if (const Code code = Preroll(); code != err::kOk) return code;
  ReadFacts();
  // A window that could not be made matters only for media with video that is to be displayed; a
  // sound file still opens.
  if (facts && video->Displayed() && video->WindowError() != err::kOk) return err::kCreateWindow;
  // Whatever was reported during preroll counts as dealt with. The watcher starts last because
  // Open writes the members without holding `mutex`, which works only while no other thread uses
  // them.
  taken = events.Snapshot();
  StartWatcher();
  return err::kOk;
}

Code MpegVideoDevice::Impl::Preroll() {
  // A change refused at once means a bad file, unless the pipeline stalled, which is a device that
  // is not ready.
  if (!pipeline->SetState(GST_STATE_PAUSED)) {
    return pipeline->Stalled() ? err::kDeviceNotReady : err::kInvalidFile;
  }
  // The state is asked in short slices and the reports looked at between them: an error
  // posted before the change went asynchronous aborts nothing, so waiting for the state
  // alone would wait out the whole bound. Only a stream that neither prerolls nor fails
  // (a read that stalls) takes the bound, and gives 276.
  const auto deadline = gst::EventBox::Clock::now() + kOpenBound;
  for (;;) {
    const GstStateChangeReturn state = pipeline->Settle(kPrerollSlice);
    // The errors are looked at before the state, so an error reported in the same slice as a
    // successful preroll still fails the open. An error is noticed after about one slice of 20 ms,
    // not after the bound of 5 s.
    if (events.Snapshot().errors != 0 || state == GST_STATE_CHANGE_FAILURE) {
      return err::kInvalidFile;
    }
    // Live sources answer NO_PREROLL: they give no data while paused, so there is nothing more to
    // wait for.
    if (state == GST_STATE_CHANGE_SUCCESS || state == GST_STATE_CHANGE_NO_PREROLL) break;
    if (gst::EventBox::Clock::now() >= deadline) {
      pipeline->GiveUp();
      return err::kDeviceNotReady;
    }
  }
  return err::kOk;
}

void MpegVideoDevice::Impl::ReadFacts() {
  facts = gst::ReadVideoFacts(pipeline->Element());
  sound = gst::ReadAudioFacts(pipeline->Element());
  GstClockTime origin = 0;
  // Frames count from the picture shown after preroll, which may come later than `start`, for
  // instance when the sound begins first. Without video, `frames` keeps its default of 25 per
  // second from 0.
  if (facts) {
    origin = gst::ShownFrameTime(video->Sink()).value_or(0);
    frames = gst::FrameClock(origin, facts->fps_n, facts->fps_d);
    video->SetNaturalSize(facts->width, facts->height);
  }
  // Prerolled, the pipeline stands at the media's first time stamp.
  start = pipeline->Position(nullptr).value_or(0);
  // `known_time` gets the same value, so CurrentTime has an answer even before the pipeline first
  // gives a position.
  position = known_time = start;
  // This may still be unknown here; end() asks again each time until it is known.
  duration = pipeline->Duration();
}

void MpegVideoDevice::Impl::StartWatcher() {
  watcher = std::thread([this] {
    // `seen` only decides when the thread wakes, while TakeReports compares against `taken`. A
    // report that a public call already took in therefore wakes the thread but is not acted on
    // twice.
    gst::Reports seen = events.Snapshot();
    for (;;) {
      events.WaitUntil(
          [&](const gst::Reports& now) {
            // Finished steps and play changes are left out, since TakeReports does nothing for
            // them.
            return now.closing || now.eos != seen.eos || now.errors != seen.errors ||
                   now.input != seen.input;
          },
          gst::EventBox::Clock::now() + 1h);
      // This is read before TakeReports makes its own snapshot. A report arriving between the two
      // is handled now and wakes the thread once more for nothing; in the reverse order it could
      // be passed over until the next one.
      seen = events.Snapshot();
      if (seen.closing) return;
      std::lock_guard lock(mutex);
      TakeReports();
    }
  });
}

MpegVideoDevice::Impl::~Impl() {
  // The watcher uses the pipeline and the outputs, so it has to be told and joined before any of
  // them goes. `mutex` must not be held here: the thread may need it to finish its pass. After a
  // failed open there may be no thread to join.
  events.Post([](gst::Reports& r) { r.closing = true; });
  if (watcher.joinable()) watcher.join();
  // The pipeline stops before the windows go, so the sink never draws into a window
  // that no longer exists; the windows go before the host's, which may follow at once.
  // A pipeline that does not stop in time keeps the outputs until it has stopped
  // (Pipeline::KeepAlive), which a stalled one may never do: our windows leave the
  // screen now.
  if (pipeline && pipeline->Stalled()) {
    video->LeaveFullScreen();
    (void)video->SetState(WindowState::kHide);
  }
  pipeline.reset();
  video.reset();
  audio.reset();
}

// ---- reports ----------------------------------------------------------------------

void MpegVideoDevice::Impl::TakeReports() {
  // The caller holds `mutex`. Several reports of one kind since the last call count as one, and
  // `taken` moves on before anything is acted on. Reports that do not apply, such as an end of
  // stream while paused, are used up too and have no effect later.
  const gst::Reports now = events.Snapshot();
  const gst::Reports before = taken;
  taken = now;
  // This branch leaves the mode stopped, so an end of stream reported together with the error is
  // not handled as a normal end below.
  if (now.errors != before.errors && mode == Mode::kPlaying) {
    PlayChanged();
    PlayEnded(NotifyResult::kFailure);
    // The position must be asked before the mode changes: once stopped, CurrentTime returns the
    // old `position` instead of asking the pipeline.
    position = CurrentTime();
    pipeline->SetState(GST_STATE_PAUSED);
    mode = Mode::kStopped;
    segment.valid = false;
    video->LeaveFullScreen();
  }
  if (now.eos != before.eos && mode == Mode::kPlaying) {
    if (repeat_start) {
      // The range plays again; a loop is no end of the play, so nothing is reported.
      segment.valid = false;
      // The segment has been played out, so it is marked invalid first and cannot be taken for one
      // to resume. The loop keeps the same start, stop and end as before.
      StartPlay(repeat_start, repeat_stop, play_end);
    } else {
      // The planned end is used instead of the sink's last position: after a play to 5 s at 25
      // frames per second the device stands at 5000 ms, not at the last frame's start of 4960.
      EndOfPlay(play_end);
    }
  }
  if (now.input != before.input && video->FullScreen()) {
    // Escape or a click: leave full screen and stop.
    if (mode == Mode::kPlaying) {
      // A paused or stopped device only leaves full screen; there is no running play to halt or to
      // report as aborted.
      Halt(Mode::kStopped);
      PlayEnded(NotifyResult::kAborted);
    }
    video->LeaveFullScreen();
    Redraw();
  }
}

void MpegVideoDevice::Impl::PlayEnded(NotifyResult result) {
  // The observer runs with `mutex` held, on the watcher thread or inside the public call that took
  // the reports in. It must not call a device method that locks, because the mutex is not
  // recursive; the play's number is passed along so it need not ask for it.
  if (on_play_end) on_play_end(result, play_number);
}

void MpegVideoDevice::Impl::EndOfPlay(GstClockTime at) {
  // `mutex` stays held to the end, so a call that locks it sees the new mode and position
  // together, although waits are ended and the observer told first.
  PlayChanged();
  PlayEnded(NotifyResult::kSuccessful);
  // Paused rather than stopped keeps the last picture on screen.
  pipeline->SetState(GST_STATE_PAUSED);
  mode = Mode::kStopped;
  position = at;
  segment.valid = false;
  if (video->FullScreen()) {
    video->LeaveFullScreen();
    Redraw();
  }
}

// ---- time -------------------------------------------------------------------------

GstClockTime MpegVideoDevice::Impl::end() {
  // A known duration is kept and not asked for again. Until then the end equals `start`, so the
  // length in milliseconds is 0.
  if (!duration) duration = pipeline->Duration();  // some streams learn it late
  return start + duration.value_or(0);
}

std::int64_t MpegVideoDevice::Impl::LengthUnits() {
  const GstClockTime total = end();
  if (format == TimeFormat::kFrames) return frames.FramesUntil(total);
  // Parts of a millisecond are cut off: 10.0409 s gives 10040.
  return static_cast<std::int64_t>((total - start) / GST_MSECOND);
}

std::int64_t MpegVideoDevice::Impl::ToUnits(GstClockTime time) const {
  // At or past the end the answer is the length itself, so a finished play reports exactly what
  // Length does. FrameAt could give one less, as the frame count is rounded and FrameAt is not.
  if (duration && time >= start + *duration) {
    return format == TimeFormat::kFrames ? frames.FramesUntil(start + *duration)
                                         : static_cast<std::int64_t>(*duration / GST_MSECOND);
  }
  if (format == TimeFormat::kFrames) return frames.FrameAt(time);
  // A time before `start` gives 0, which also keeps the unsigned subtraction from wrapping.
  return time <= start ? 0 : static_cast<std::int64_t>((time - start) / GST_MSECOND);
}

GstClockTime MpegVideoDevice::Impl::FromUnits(std::int64_t units) const {
  // The beginning is sought at 0 even where the media starts later: that seek is the
  // demuxer's own, which starts at the first time stamp (see Pipeline::Seek).
  if (units <= 0) return 0;
  // FrameStart already includes the first frame's time, while milliseconds need `start` added:
  // with a start of 1.4 s, 500 ms becomes 1.9 s, and ToUnits turns that back into 500.
  const GstClockTime time = format == TimeFormat::kFrames
                                ? frames.FrameStart(units)
                                : start + static_cast<GstClockTime>(units) * GST_MSECOND;
  // Targets past the end are pulled back to it; with an unknown duration they pass unchanged.
  return duration ? std::min(time, start + *duration) : time;
}

// Without video there is no sink to ask, and a null result makes CurrentTime ask playbin itself.
GstElement* MpegVideoDevice::Impl::ClockSink() const { return facts ? video->Sink() : nullptr; }

GstClockTime MpegVideoDevice::Impl::CurrentTime() {
  if (mode != Mode::kPlaying) return position;
  // The sink answers cheaply; when it cannot (a sink busy prerolling) playbin may.
  // Just after a seek neither has a position yet: the seek's target is the answer; a
  // moment later, when neither answers, the last position they gave.
  if (const auto at = pipeline->Position(ClockSink())) return known_time = *at;
  if (const auto at = pipeline->Position(nullptr)) return known_time = *at;
  return known_time;
}

// ---- public: lifecycle ------------------------------------------------------------

Code MpegVideoDevice::Open(const std::string& path, const WindowSpec& window,
                           std::unique_ptr<MpegVideoDevice>& device) {
  // GStreamer must be initialised before Impl makes its first element. Concurrent opens wait here
  // for the first one, and a host program that has already initialised it is left alone.
  static std::once_flag once;
  std::call_once(once, [] {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  });
  if (!ReadableFile(path)) return err::kFileNotFound;
  auto impl = std::make_unique<Impl>();
  // On failure `device` is left untouched, and the partly built Impl is torn down as `impl` goes
  // out of scope.
  if (const Code code = impl->Open(path, window); code != err::kOk) return code;
  device.reset(new MpegVideoDevice(std::move(impl)));
  return err::kOk;
}

MpegVideoDevice::MpegVideoDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MpegVideoDevice::~MpegVideoDevice() = default;

// ---- public: status items ---------------------------------------------------------

Mode MpegVideoDevice::CurrentMode() {
  std::lock_guard lock(impl_->mutex);
  // Taking the reports in first means the answer does not lag behind an end of stream that the
  // watcher has yet to handle.
  impl_->TakeReports();
  return impl_->mode;
}

std::uint64_t MpegVideoDevice::PlayNumber() {
  std::lock_guard lock(impl_->mutex);
  // No reports are taken in, so asking for the number does not itself end or restart a play.
  return impl_->play_number;
}

bool MpegVideoDevice::PlayDue() {
  // CurrentMode takes the lock itself, so the caller must not hold it. A paused play still counts
  // as due, since it can go on to its end.
  const Mode mode = CurrentMode();
  return mode == Mode::kPlaying || mode == Mode::kPaused;
}

void MpegVideoDevice::OnPlayEnd(std::function<void(NotifyResult, std::uint64_t)> report) {
  std::lock_guard lock(impl_->mutex);
  // The watcher thread reads the observer under the same lock.
  impl_->on_play_end = std::move(report);
}

bool MpegVideoDevice::Ready() { return CurrentMode() != Mode::kNotReady; }

std::int64_t MpegVideoDevice::Length() {
  std::lock_guard lock(impl_->mutex);
  return impl_->LengthUnits();
}

std::int64_t MpegVideoDevice::Position() {
  std::lock_guard lock(impl_->mutex);
  impl_->TakeReports();
  // The cap also covers a duration learned only during this call, when ToUnits may have run
  // without it.
  return std::min(impl_->ToUnits(impl_->CurrentTime()), impl_->LengthUnits());
}

Code MpegVideoDevice::SetTimeFormat(TimeFormat format) {
  std::lock_guard lock(impl_->mutex);
  // Positions are kept as stream times, so a change of format converts nothing; it only alters how
  // later numbers are read and given.
  impl_->format = format;
  return err::kOk;
}

TimeFormat MpegVideoDevice::CurrentTimeFormat() const { return impl_->format; }
std::int32_t MpegVideoDevice::Speed() const { return impl_->speed; }

Code MpegVideoDevice::SetVolume(Channel channel, std::int32_t volume) {
  if (volume < 0 || volume > 1000) return err::kOutOfRange;
  std::lock_guard lock(impl_->mutex);
  // The value is stored even without an audio output, so Volume returns what was set. Setting all
  // channels leaves the left and right entries as they are.
  impl_->volumes[Index(channel)] = volume;
  if (impl_->audio) impl_->audio->SetVolume(ToAudio(channel), volume);
  return err::kOk;
}

std::int32_t MpegVideoDevice::Volume(Channel channel) const {
  return impl_->volumes[Index(channel)];
}

Code MpegVideoDevice::SetAudio(Channel channel, bool on) {
  std::lock_guard lock(impl_->mutex);
  // Each test excludes only the opposite side, so kAll passes both and switches both, while kLeft
  // changes the left alone.
  if (channel != Channel::kRight) impl_->audio_on_left = on;
  if (channel != Channel::kLeft) impl_->audio_on_right = on;
  if (impl_->audio) impl_->audio->SetOn(ToAudio(channel), on);
  return err::kOk;
}

bool MpegVideoDevice::AudioOn() const { return impl_->audio_on_left || impl_->audio_on_right; }

Code MpegVideoDevice::SetVideo(bool on) {
  std::lock_guard lock(impl_->mutex);
  // An unchanged setting returns early and spares the redraw.
  if (impl_->video->VideoOn() == on) return err::kOk;
  impl_->video->SetVideoOn(on);
  return impl_->Redraw();
}

bool MpegVideoDevice::VideoOn() const { return impl_->video->VideoOn(); }

Code MpegVideoDevice::SetAspect(Aspect aspect) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  if (impl_->video->CurrentAspect() == aspect) return err::kOk;
  impl_->video->SetAspect(aspect);
  return impl_->Redraw();
}

Aspect MpegVideoDevice::CurrentAspect() const { return impl_->video->CurrentAspect(); }
bool MpegVideoDevice::HasVideo() const { return impl_->facts.has_value(); }

std::string MpegVideoDevice::Codec(bool video) const {
  return StreamTag(impl_->pipeline->Element(), video,
                   video ? GST_TAG_VIDEO_CODEC : GST_TAG_AUDIO_CODEC);
}

std::string MpegVideoDevice::Copyright() const {
  // The video stream's notice wins; the audio stream is asked only when the video has none.
  for (const bool video : {true, false}) {
    std::string text = StreamTag(impl_->pipeline->Element(), video, GST_TAG_COPYRIGHT);
    if (!text.empty()) return text;
  }
  return {};
}

std::int32_t MpegVideoDevice::AudioSamplesPerSec() const { return impl_->sound.samples_per_sec; }

std::int32_t MpegVideoDevice::AudioBitsPerSample() const { return impl_->sound.bits_per_sample; }

std::int32_t MpegVideoDevice::AudioAlignment() const {
  // Bytes in one sample of all channels: 2 channels of 16 bits give 4, and at 44100 samples per
  // second AudioBytesPerSec gives 176400.
  return impl_->sound.channels * impl_->sound.bits_per_sample / 8;
}

std::int32_t MpegVideoDevice::AudioBytesPerSec() const {
  return AudioAlignment() * impl_->sound.samples_per_sec;
}

std::int32_t MpegVideoDevice::AudioStream() const {
  gint current = -1;
  g_object_get(impl_->pipeline->Element(), "current-audio", &current, nullptr);
  // playbin counts streams from 0 with -1 for none, while the device counts from 1 with 0 for
  // none.
  return current >= 0 ? current + 1 : 0;
}

std::int32_t MpegVideoDevice::BitsPerPixel() const {
  return impl_->facts ? impl_->facts->bits_per_pixel : 0;
}

std::int32_t MpegVideoDevice::FrameRate() const { return NominalFrameRate(); }

std::int32_t MpegVideoDevice::NominalFrameRate() const {
  // Media without video gives 0, although `frames` would count 25 per second; video of unknown
  // rate gives 25000.
  return impl_->facts ? impl_->frames.RatePerThousand() : 0;
}

std::string MpegVideoDevice::MonitorInput() { return "file"; }
std::string MpegVideoDevice::MonitorOutput() { return "file"; }

// ---- public: window ---------------------------------------------------------------

Code MpegVideoDevice::WhereFrame(Rect& rect) const {
  // This takes no lock, which lets WhereSource and PutFrame call it; a lock here would deadlock
  // any caller already holding the mutex.
  if (!impl_->facts || !impl_->video->Displayed()) return err::kNoWindow;
  rect = {0, 0, impl_->facts->width, impl_->facts->height};
  return err::kOk;
}

Code MpegVideoDevice::WhereSource(Rect& rect) const {
  // WhereFrame serves only for its checks here; the rectangle it fills in is replaced.
  if (const Code code = WhereFrame(rect); code != err::kOk) return code;
  rect = impl_->video->Source();
  return err::kOk;
}

Code MpegVideoDevice::PutSource(const std::optional<Rect>& rect) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  // A rejected rectangle returns before the redraw, so the picture is redrawn only for one that
  // was accepted.
  if (const Code code = impl_->video->SetSource(rect); code != err::kOk) return code;
  return impl_->Redraw();
}

Code MpegVideoDevice::PutFrame(const std::optional<Rect>& rect) const {
  Rect whole;
  if (const Code code = WhereFrame(whole); code != err::kOk) return code;
  // Only the whole frame is accepted, given either by no rectangle or by one equal to it: for
  // 640x480 media, 0,0,640,480 succeeds and 0,0,320,240 is unsupported.
  const bool is_whole = !rect || (rect->x == 0 && rect->y == 0 && rect->width == whole.width &&
                                  rect->height == whole.height);
  return is_whole ? err::kOk : err::kUnsupportedFunction;
}

Code MpegVideoDevice::WhereDestination(bool max, Rect& rect) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  return impl_->video->Destination(max, rect);
}

Code MpegVideoDevice::PutWindow(const std::optional<Rect>& rect) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  if (const Code code = impl_->video->Put(rect); code != err::kOk) return code;
  return impl_->Redraw();
}

Code MpegVideoDevice::SetWindowState(WindowState state) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  if (const Code code = impl_->video->SetState(state); code != err::kOk) return code;
  // A window shown again, or resized, shows the current frame at once, paused too: the
  // sink does not redraw what the X server cleared.
  const bool hidden = state == WindowState::kHide || state == WindowState::kMinimize;
  return hidden ? err::kOk : impl_->Redraw();
}

Code MpegVideoDevice::SetWindowParent(std::uint64_t xid) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  if (const Code code = impl_->video->SetParent(xid); code != err::kOk) return code;
  return impl_->Redraw();
}

Code MpegVideoDevice::SetWindowHandle(std::uint64_t xid) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  if (const Code code = impl_->video->SetHandle(xid); code != err::kOk) return code;
  // A play already under way will not pass through its start again, so the new window is shown for
  // it here, before the current frame is drawn.
  if (impl_->mode == Mode::kPlaying) impl_->video->ShowForPlay();
  return impl_->Redraw();
}

Code MpegVideoDevice::SetWindowText(const std::string& text) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  return impl_->video->SetText(text);
}

Code MpegVideoDevice::WindowText(std::string& text) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  return impl_->video->Text(text);
}

Code MpegVideoDevice::WindowFacts(WindowInfo& info) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  return impl_->video->WindowFacts(info);
}

std::string MpegVideoDevice::Product() { return "Cinelark Media Engine"; }

std::string MpegVideoDevice::Version() {
  // GStreamer returns a newly allocated string, which Owned holds until its text has been copied
  // into the result.
  const gst::Owned<gchar> gstreamer{gst_version_string()};
  return std::string(CINELARK_VERSION) + " (" + gstreamer.get() + ")";
}

}  // namespace cinelark::mci
