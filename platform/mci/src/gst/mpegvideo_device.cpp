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

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A regular file that this process may read.
bool readableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), R_OK) == 0;
}

audio::Channel toAudio(Channel channel) {
  switch (channel) {
    case Channel::Left: return audio::Channel::kLeft;
    case Channel::Right: return audio::Channel::kRight;
    case Channel::All: break;
  }
  return audio::Channel::kAll;
}

std::size_t index(Channel channel) { return static_cast<std::size_t>(channel); }

}  // namespace

// ---- lifecycle --------------------------------------------------------------------

Code MpegVideoDevice::Impl::open(const std::string& path, const WindowSpec& window) {
  const std::string uri = gst::fileUri(path);
  if (uri.empty()) return err::kFileNotFound;
  video = std::make_unique<gst::VideoOutput>(window, baseName(path), events);
  GstElement* videoSink = video->makeSink();
  if (const Code code = video->checkHost(); code != err::kOk) return code;
  std::string audioError;
  audio = audio::AudioSink::create(audioError);
  gst::VideoOutput* output = video.get();
  pipeline = gst::Pipeline::create(uri, videoSink, audio ? audio->bin() : nullptr, events,
                                   [output](GstElement* sink) { output->windowRequested(sink); });
  if (!pipeline) return err::kCannotLoadDriver;
  video->watch(pipeline->element());
  if (const Code code = preroll(); code != err::kOk) return code;
  readFacts();
  if (facts && video->displayed() && video->windowError() != err::kOk) return err::kCreateWindow;
  taken = events.snapshot();
  startWatcher();
  return err::kOk;
}

Code MpegVideoDevice::Impl::preroll() {
  if (!pipeline->setState(GST_STATE_PAUSED)) return err::kInvalidFile;
  // An error aborts the wait at once; only a stream that neither prerolls nor fails
  // takes the whole bound.
  if (!pipeline->waitSettled(kOpenBound)) return err::kInvalidFile;
  if (events.snapshot().errors != 0) return err::kInvalidFile;
  return err::kOk;
}

void MpegVideoDevice::Impl::readFacts() {
  facts = gst::readVideoFacts(pipeline->element());
  GstClockTime origin = 0;
  if (facts) {
    origin = gst::shownFrameTime(video->sink()).value_or(0);
    frames = gst::FrameClock(origin, facts->fpsN, facts->fpsD);
    video->setNaturalSize(facts->width, facts->height);
  }
  duration = pipeline->duration();
}

void MpegVideoDevice::Impl::startWatcher() {
  watcher = std::thread([this] {
    gst::Reports seen = events.snapshot();
    for (;;) {
      events.waitUntil(
          [&](const gst::Reports& now) {
            return now.closing || now.eos != seen.eos || now.errors != seen.errors ||
                   now.input != seen.input;
          },
          gst::EventBox::Clock::now() + 1h);
      seen = events.snapshot();
      if (seen.closing) return;
      std::lock_guard lock(mutex);
      takeReports();
    }
  });
}

MpegVideoDevice::Impl::~Impl() {
  events.post([](gst::Reports& r) { r.closing = true; });
  if (watcher.joinable()) watcher.join();
  // The pipeline stops before the windows go, so the sink never draws into a window
  // that no longer exists; the windows go before the host's, which may follow at once.
  pipeline.reset();
  video.reset();
  audio.reset();
}

// ---- reports ----------------------------------------------------------------------

void MpegVideoDevice::Impl::takeReports() {
  const gst::Reports now = events.snapshot();
  const gst::Reports before = taken;
  taken = now;
  if (now.errors != before.errors && mode == Mode::Playing) {
    position = currentTime();
    pipeline->setState(GST_STATE_PAUSED);
    mode = Mode::Stopped;
    segment.valid = false;
    video->leaveFullScreen();
  }
  if (now.eos != before.eos && mode == Mode::Playing) endOfPlay(playEnd);
  if (now.input != before.input && video->fullScreen()) {
    // Escape or a click: leave full screen and stop.
    if (mode == Mode::Playing) halt(Mode::Stopped);
    video->leaveFullScreen();
    redraw();
  }
}

void MpegVideoDevice::Impl::endOfPlay(GstClockTime at) {
  pipeline->setState(GST_STATE_PAUSED);
  mode = Mode::Stopped;
  position = at;
  segment.valid = false;
  if (video->fullScreen()) {
    video->leaveFullScreen();
    redraw();
  }
}

// ---- time -------------------------------------------------------------------------

GstClockTime MpegVideoDevice::Impl::end() {
  if (!duration) duration = pipeline->duration();  // some streams learn it late
  return duration.value_or(0);
}

std::int64_t MpegVideoDevice::Impl::lengthUnits() {
  const GstClockTime total = end();
  if (format == TimeFormat::Frames) return frames.framesUntil(total);
  return static_cast<std::int64_t>(total / GST_MSECOND);
}

std::int64_t MpegVideoDevice::Impl::toUnits(GstClockTime time) const {
  if (duration && time >= *duration) {
    return format == TimeFormat::Frames ? frames.framesUntil(*duration)
                                        : static_cast<std::int64_t>(*duration / GST_MSECOND);
  }
  if (format == TimeFormat::Frames) return frames.frameAt(time);
  return static_cast<std::int64_t>(time / GST_MSECOND);
}

GstClockTime MpegVideoDevice::Impl::fromUnits(std::int64_t units) const {
  if (units <= 0) return 0;
  const GstClockTime time = format == TimeFormat::Frames
                                ? frames.frameStart(units)
                                : static_cast<GstClockTime>(units) * GST_MSECOND;
  return duration ? std::min(time, *duration) : time;
}

GstElement* MpegVideoDevice::Impl::clockSink() const {
  return facts ? video->sink() : nullptr;
}

GstClockTime MpegVideoDevice::Impl::currentTime() {
  if (mode != Mode::Playing) return position;
  // The sink answers cheaply; when it cannot (a sink busy prerolling) playbin may.
  // Just after a seek neither has a position yet: the seek's target is the answer.
  if (const auto at = pipeline->position(clockSink())) return *at;
  return pipeline->position(nullptr).value_or(seekTarget);
}

// ---- public: lifecycle ------------------------------------------------------------

Code MpegVideoDevice::open(const std::string& path, const WindowSpec& window,
                           std::unique_ptr<MpegVideoDevice>& device) {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  });
  if (!readableFile(path)) return err::kFileNotFound;
  auto impl = std::make_unique<Impl>();
  if (const Code code = impl->open(path, window); code != err::kOk) return code;
  device.reset(new MpegVideoDevice(std::move(impl)));
  return err::kOk;
}

MpegVideoDevice::MpegVideoDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MpegVideoDevice::~MpegVideoDevice() = default;

// ---- public: status items ---------------------------------------------------------

Mode MpegVideoDevice::mode() {
  std::lock_guard lock(impl_->mutex);
  impl_->takeReports();
  return impl_->mode;
}

std::int64_t MpegVideoDevice::length() {
  std::lock_guard lock(impl_->mutex);
  return impl_->lengthUnits();
}

std::int64_t MpegVideoDevice::position() {
  std::lock_guard lock(impl_->mutex);
  impl_->takeReports();
  return std::min(impl_->toUnits(impl_->currentTime()), impl_->lengthUnits());
}

Code MpegVideoDevice::setTimeFormat(TimeFormat format) {
  std::lock_guard lock(impl_->mutex);
  impl_->format = format;
  return err::kOk;
}

TimeFormat MpegVideoDevice::timeFormat() const { return impl_->format; }
std::int32_t MpegVideoDevice::speed() const { return impl_->speed; }

Code MpegVideoDevice::setVolume(Channel channel, std::int32_t volume) {
  if (volume < 0 || volume > 1000) return err::kOutOfRange;
  std::lock_guard lock(impl_->mutex);
  impl_->volumes[index(channel)] = volume;
  if (impl_->audio) impl_->audio->setVolume(toAudio(channel), volume);
  return err::kOk;
}

std::int32_t MpegVideoDevice::volume(Channel channel) const {
  return impl_->volumes[index(channel)];
}

Code MpegVideoDevice::setAudio(Channel channel, bool on) {
  std::lock_guard lock(impl_->mutex);
  if (channel != Channel::Right) impl_->audioOnLeft = on;
  if (channel != Channel::Left) impl_->audioOnRight = on;
  if (impl_->audio) impl_->audio->setOn(toAudio(channel), on);
  return err::kOk;
}

bool MpegVideoDevice::audioOn() const { return impl_->audioOnLeft || impl_->audioOnRight; }

Code MpegVideoDevice::setVideo(bool on) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->video->videoOn() == on) return err::kOk;
  impl_->video->setVideoOn(on);
  return impl_->redraw();
}

bool MpegVideoDevice::videoOn() const { return impl_->video->videoOn(); }
bool MpegVideoDevice::hasVideo() const { return impl_->facts.has_value(); }

std::int32_t MpegVideoDevice::bitsPerPixel() const {
  return impl_->facts ? impl_->facts->bitsPerPixel : 0;
}

std::int32_t MpegVideoDevice::frameRate() const { return nominalFrameRate(); }

std::int32_t MpegVideoDevice::nominalFrameRate() const {
  return impl_->facts ? impl_->frames.ratePerThousand() : 0;
}

// ---- public: window ---------------------------------------------------------------

Code MpegVideoDevice::whereSource(Rect& rect) const {
  if (!impl_->facts || !impl_->video->displayed()) return err::kNoWindow;
  rect = {0, 0, impl_->facts->width, impl_->facts->height};
  return err::kOk;
}

Code MpegVideoDevice::whereDestination(bool max, Rect& rect) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  return impl_->video->destination(max, rect);
}

Code MpegVideoDevice::putWindow(const std::optional<Rect>& rect) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  if (const Code code = impl_->video->put(rect); code != err::kOk) return code;
  return impl_->redraw();
}

Code MpegVideoDevice::setWindowState(WindowState state) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->facts) return err::kNoWindow;
  return impl_->video->setState(state);
}

std::string MpegVideoDevice::product() { return "Cinelark Media Engine"; }

std::string MpegVideoDevice::version() {
  gchar* gstreamer = gst_version_string();
  std::string text = std::string(CINELARK_VERSION) + " (" + gstreamer + ")";
  g_free(gstreamer);
  return text;
}

}  // namespace cinelark::mci
