// The mapping of parsed commands onto the GStreamer mpegvideo device.
//
// OpenMpegVideo() is the interpreter's factory for the type "mpegvideo". The device it
// hands back turns each command into calls of MpegVideoDevice (gst/mpegvideo_device.h)
// and each answer into the reply text: numbers in decimal, modes as "not ready",
// "stopped", "paused", "playing", switches as "on"/"off", `ready` as "true"/"false",
// rectangles as "left top width height".
#pragma once

#include "device.h"

namespace cinelark::mci {

Code OpenMpegVideo(const OpenRequest& request, std::unique_ptr<Device>& device);

}  // namespace cinelark::mci
