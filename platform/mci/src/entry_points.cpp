// The C entry points of libcinelark-mci.so.1.
#include <cinelark/mci.h>

#include "cdaudio.h"
#include "error_text.h"
#include "interpreter.h"
#include "mpegvideo_binding.h"
#include "waveaudio_binding.h"
#include "x_notify.h"

namespace {

// avivideo: the mpegvideo device under the digital-video type name, counting frames
// from the start as the digital-video default.
cinelark::mci::Code OpenAviVideo(const cinelark::mci::OpenRequest& request,
                                 std::unique_ptr<cinelark::mci::Device>& device) {
  using namespace cinelark::mci;
  const Code code = OpenMpegVideo(request, device);
  if (code != err::kOk) return code;
  static const Command kFrames = Parse("set avivideo time format frames").command;
  std::string ignored;
  return device->Execute(kFrames, ignored);
}

// Made at the first call and never destroyed: devices still open when the process ends
// are not torn down while other libraries (GStreamer, X) are being unloaded.
cinelark::mci::Interpreter& Service() {
  static auto* interpreter = [] {
    auto* made = new cinelark::mci::Interpreter(cinelark::mci::OpenMpegVideo,
                                                std::make_unique<cinelark::mci::CdAudioDevice>());
    made->AddDeviceType("waveaudio", cinelark::mci::OpenWaveAudio);
    made->AddDeviceType("avivideo", OpenAviVideo);
    made->SetNotifyFallback(cinelark::mci::SendXNotify);
    return made;
  }();
  return *interpreter;
}

}  // namespace

extern "C" int32_t mciSendStringA(const char* command, char* reply, uint32_t capacity,
                                  uintptr_t callback) {
  return Service().Send(command, reply, capacity, callback);
}

extern "C" uint32_t mciGetDeviceIDA(const char* name) {
  return name != nullptr ? Service().DeviceId(name) : 0;
}

extern "C" void mciSetNotifyFunction(void (*function)(uintptr_t callback, uint32_t result,
                                                      uint32_t device_id, void* user),
                                     void* user) {
  Service().SetNotifyFunction(function, user);
}

extern "C" int32_t mciGetErrorStringA(int32_t code, char* text, uint32_t capacity) {
  return cinelark::mci::CopyErrorText(code, text, capacity);
}
