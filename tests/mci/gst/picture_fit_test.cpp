// Where the picture goes inside its destination, by aspect mode: a table of
// destinations, natural sizes and the rectangle each mode gives.
#include "picture_fit.h"

#include <gtest/gtest.h>

namespace cinelark::mci::gst {
namespace {

struct FitRow {
  Aspect aspect;
  std::int32_t width, height, natural_width, natural_height;
  Rect expected;
};

TEST(FitPicture, EachModeInEachShape) {
  const FitRow rows[] = {
      {Aspect::kStretch, 640, 360, 320, 240, {0, 0, 640, 360}},
      {Aspect::kKeep, 640, 360, 320, 240, {80, 0, 480, 360}},     // pillarbox
      {Aspect::kCrop, 640, 360, 320, 240, {0, -60, 640, 480}},    // top and bottom cut
      {Aspect::kKeep, 640, 360, 180, 320, {218, 0, 203, 360}},    // 202.5 rounds up
      {Aspect::kCrop, 640, 360, 180, 320, {0, -389, 640, 1138}},  // 1137.8
      {Aspect::kKeep, 300, 400, 320, 240, {0, 87, 300, 225}},     // letterbox
      {Aspect::kCrop, 300, 400, 320, 240, {-116, 0, 533, 400}},   // sides cut
      {Aspect::kKeep, 640, 480, 320, 240, {0, 0, 640, 480}},      // same shape
      {Aspect::kCrop, 640, 480, 320, 240, {0, 0, 640, 480}},
      {Aspect::kKeep, 640, 1, 320, 240, {319, 0, 1, 1}},  // never below 1 pixel
      {Aspect::kKeep, 640, 360, 0, 0, {0, 0, 640, 360}},  // natural size unknown
      {Aspect::kCrop, 0, 360, 320, 240, {0, 0, 0, 360}},  // no destination
  };
  for (const FitRow& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(row.aspect) << " " << row.width << "x" << row.height << " of "
                 << row.natural_width << "x" << row.natural_height);
    const Rect fit =
        FitPicture(row.aspect, row.width, row.height, row.natural_width, row.natural_height);
    EXPECT_EQ(fit.x, row.expected.x);
    EXPECT_EQ(fit.y, row.expected.y);
    EXPECT_EQ(fit.width, row.expected.width);
    EXPECT_EQ(fit.height, row.expected.height);
  }
}

}  // namespace
}  // namespace cinelark::mci::gst
