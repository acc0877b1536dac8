// Placeholder until the GStreamer pipeline lands: every call reports that it is not
// supported, and open refuses every file.
#include "mpegvideo_device.h"

namespace cinelark::mci {

struct MpegVideoDevice::Impl {};

MpegVideoDevice::MpegVideoDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MpegVideoDevice::~MpegVideoDevice() = default;

Code MpegVideoDevice::open(const std::string&, const WindowSpec&,
                           std::unique_ptr<MpegVideoDevice>&) {
  return err::kInvalidFile;
}
Code MpegVideoDevice::play(std::optional<std::int64_t>, std::optional<std::int64_t>, bool,
                           bool) {
  return err::kUnsupportedFunction;
}
Code MpegVideoDevice::pause() { return err::kUnsupportedFunction; }
Code MpegVideoDevice::resume() { return err::kUnsupportedFunction; }
Code MpegVideoDevice::stop() { return err::kUnsupportedFunction; }
Code MpegVideoDevice::seekToStart() { return err::kUnsupportedFunction; }
Code MpegVideoDevice::seekToEnd() { return err::kUnsupportedFunction; }
Code MpegVideoDevice::seekTo(std::int64_t) { return err::kUnsupportedFunction; }
Code MpegVideoDevice::step(std::int64_t) { return err::kUnsupportedFunction; }
Mode MpegVideoDevice::mode() { return Mode::NotReady; }
std::int64_t MpegVideoDevice::length() { return 0; }
std::int64_t MpegVideoDevice::position() { return 0; }
Code MpegVideoDevice::setTimeFormat(TimeFormat) { return err::kUnsupportedFunction; }
TimeFormat MpegVideoDevice::timeFormat() const { return TimeFormat::Milliseconds; }
Code MpegVideoDevice::setSpeed(std::int32_t) { return err::kUnsupportedFunction; }
std::int32_t MpegVideoDevice::speed() const { return 1000; }
Code MpegVideoDevice::setVolume(Channel, std::int32_t) { return err::kUnsupportedFunction; }
std::int32_t MpegVideoDevice::volume(Channel) const { return 1000; }
Code MpegVideoDevice::setAudio(Channel, bool) { return err::kUnsupportedFunction; }
bool MpegVideoDevice::audioOn() const { return true; }
Code MpegVideoDevice::setVideo(bool) { return err::kUnsupportedFunction; }
bool MpegVideoDevice::videoOn() const { return true; }
bool MpegVideoDevice::hasVideo() const { return false; }
std::int32_t MpegVideoDevice::bitsPerPixel() const { return 0; }
std::int32_t MpegVideoDevice::frameRate() const { return 0; }
std::int32_t MpegVideoDevice::nominalFrameRate() const { return 0; }
Code MpegVideoDevice::whereSource(Rect&) const { return err::kUnsupportedFunction; }
Code MpegVideoDevice::whereDestination(bool, Rect&) { return err::kUnsupportedFunction; }
Code MpegVideoDevice::putWindow(const std::optional<Rect>&) {
  return err::kUnsupportedFunction;
}
Code MpegVideoDevice::setWindowState(WindowState) { return err::kUnsupportedFunction; }
std::string MpegVideoDevice::product() { return "Cinelark Media Engine"; }
std::string MpegVideoDevice::version() { return CINELARK_VERSION; }

}  // namespace cinelark::mci
