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

// The whole picture placed so that a part of it fills the shown rectangle.
TEST(PlaceWholePicture, ThePartFillsTheRectangle) {
  const Rect whole = PlaceWholePicture(640, 360, {0, 0, 320, 240}, 320, 240);
  EXPECT_EQ(whole.x, 0);
  EXPECT_EQ(whole.y, 0);
  EXPECT_EQ(whole.width, 640);
  EXPECT_EQ(whole.height, 360);
  const Rect inside = PlaceWholePicture(480, 360, {40, 30, 240, 180}, 320, 240);
  EXPECT_EQ(inside.x, -80);
  EXPECT_EQ(inside.y, -60);
  EXPECT_EQ(inside.width, 640);
  EXPECT_EQ(inside.height, 480);
}

// A zoom into one pixel would scale every frame past any memory: it is held at the
// limit, with the picture's shape and the part in the middle.
TEST(PlaceWholePicture, AZoomPastTheLimitIsHeldThere) {
  const Rect zoom = PlaceWholePicture(4096, 4096, {0, 0, 1, 1}, 320, 240);
  EXPECT_LE(std::int64_t{zoom.width} * zoom.height, kMaxPicturePixels + 8192);
  EXPECT_GT(std::int64_t{zoom.width} * zoom.height, kMaxPicturePixels * 9 / 10);
  EXPECT_NEAR(zoom.width * 240.0 / (zoom.height * 320.0), 1.0, 0.01);
  const double scale = zoom.width / 320.0;
  EXPECT_NEAR(zoom.x + 0.5 * scale, 2048, 1);  // the part's centre in the middle
}

}  // namespace
}  // namespace cinelark::mci::gst
