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

// The most pixels the scaled whole picture may have (the sink scales every frame to it):
// a zoom into a small part of a large destination is held there.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;

// Where the whole picture (natural size `natural_width` x `natural_height`) goes,
// relative to a rectangle of `shown` size, so that its part `source` (in natural pixels)
// fills that rectangle: scaled by shown / source, source's corner on the rectangle's
// corner. Beyond kMaxPicturePixels the scale is lowered, the source's centre kept in the
// middle. Sizes at least 1.
Rect PlaceWholePicture(std::int32_t shown_width, std::int32_t shown_height, const Rect& source,
                       std::int32_t natural_width, std::int32_t natural_height);

}  // namespace cinelark::mci::gst
