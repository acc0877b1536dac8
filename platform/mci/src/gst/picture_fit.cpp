#include "picture_fit.h"

#include <algorithm>

namespace cinelark::mci::gst {
namespace {

// `a * b / c` rounded to the nearest integer, at least 1; c > 0.
std::int32_t Scaled(std::int64_t a, std::int64_t b, std::int64_t c) {
  return static_cast<std::int32_t>(std::max<std::int64_t>((a * b + c / 2) / c, 1));
}

}  // namespace

Rect FitPicture(Aspect aspect, std::int32_t width, std::int32_t height, std::int32_t natural_width,
                std::int32_t natural_height) {
  const Rect whole{0, 0, width, height};
  if (aspect == Aspect::kStretch || width <= 0 || height <= 0 || natural_width <= 0 ||
      natural_height <= 0) {
    return whole;
  }
  // The destination is wider than the picture when width / height > natural_width /
  // natural_height. Keep then fits the height (bars left and right), crop the width.
  const bool wider = std::int64_t{width} * natural_height > std::int64_t{height} * natural_width;
  const bool by_height = wider == (aspect == Aspect::kKeep);
  Rect fit = whole;
  if (by_height) {
    fit.width = Scaled(height, natural_width, natural_height);
  } else {
    fit.height = Scaled(width, natural_height, natural_width);
  }
  fit.x = (width - fit.width) / 2;
  fit.y = (height - fit.height) / 2;
  return fit;
}

}  // namespace cinelark::mci::gst
