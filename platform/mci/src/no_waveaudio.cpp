// Stands in for the waveaudio binding in builds without the GStreamer device.
#include "waveaudio_binding.h"

namespace cinelark::mci {

Code OpenWaveAudio(const OpenRequest&, std::unique_ptr<Device>&) { return err::kCannotLoadDriver; }

}  // namespace cinelark::mci
