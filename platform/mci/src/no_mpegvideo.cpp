// Stands in for the mpegvideo binding in builds without the GStreamer device.
#include "mpegvideo_binding.h"

namespace cinelark::mci {

Code OpenMpegVideo(const OpenRequest&, std::unique_ptr<Device>&) { return err::kCannotLoadDriver; }

}  // namespace cinelark::mci
