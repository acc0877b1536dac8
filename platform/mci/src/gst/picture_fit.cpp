#include "picture_fit.h"

#include <algorithm>
#include <cmath>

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

Rect PlaceWholePicture(std::int32_t shown_width, std::int32_t shown_height, const Rect& source,
                       std::int32_t natural_width, std::int32_t natural_height) {
  if (source.width <= 0 || source.height <= 0) return {0, 0, shown_width, shown_height};
  double sx = static_cast<double>(shown_width) / source.width;
  double sy = static_cast<double>(shown_height) / source.height;
  const double pixels = sx * natural_width * sy * natural_height;
  if (pixels > static_cast<double>(kMaxPicturePixels)) {
    const double lower = std::sqrt(static_cast<double>(kMaxPicturePixels) / pixels);
    sx *= lower;
    sy *= lower;
  }
  const auto round = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  const std::int32_t width = std::max(round(sx * natural_width), 1);
  const std::int32_t height = std::max(round(sy * natural_height), 1);
  // The source's centre, scaled, in the middle of the shown rectangle.
  const double centre_x = (source.x + source.width / 2.0) * sx;
  const double centre_y = (source.y + source.height / 2.0) * sy;
  return {round(shown_width / 2.0 - centre_x), round(shown_height / 2.0 - centre_y), width, height};
}

}  // namespace cinelark::mci::gst
