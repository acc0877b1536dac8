// Where the picture goes inside the rectangle it is put into, by aspect mode.
#pragma once

#include <cstdint>

#include "../media_types.h"

namespace cinelark::mci::gst {

// The picture's rectangle, relative to a destination of `width` x `height`, for a picture
// of natural size `natural_width` x `natural_height`. Stretch: the whole destination.
// Keep: the largest rectangle of the picture's shape inside it, centred. Crop: the
// smallest of the picture's shape that covers it, centred (so x or y is negative). Sizes
// are rounded to the nearest pixel and at least 1; without a natural size (0) the
// answer is the whole destination.
Rect FitPicture(Aspect aspect, std::int32_t width, std::int32_t height, std::int32_t natural_width,
                std::int32_t natural_height);

}  // namespace cinelark::mci::gst
