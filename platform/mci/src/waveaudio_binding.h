// The mapping of parsed commands onto the waveaudio device (waveaudio/wave_device.h).
//
// OpenWaveAudio() is the interpreter's factory for the type "waveaudio": a WAV file, or
// with OpenRequest::create_new an empty sound to record into. Replies: numbers in
// decimal, modes as "stopped", "paused", "playing", "recording", time formats as
// "milliseconds", "bytes", "samples", the format tag as "pcm" or its number.
#pragma once

#include "device.h"

namespace cinelark::mci {

Code OpenWaveAudio(const OpenRequest& request, std::unique_ptr<Device>& device);

}  // namespace cinelark::mci
