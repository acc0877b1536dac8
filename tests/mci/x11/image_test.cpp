// Images put into windows, read back through a second client. The same cases run on
// three servers: with MIT-SHM, without it, and with a 16-bit screen (no image at all).
#include "image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "window_fixture.h"

namespace cinelark::mci::x11 {
namespace {

using testing::RowName;

constexpr std::uint32_t kWhite = 0xffffff;  // the host's window background
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kPicture = 0x3366cc;
constexpr std::uint32_t kCorner = 0xff0000;  // the image's top left pixel

class ImageTest : public testing::VideoWindowTest {
 protected:
  void SetUp() override {
    VideoWindowTest::SetUp();
    if (IsSkipped()) return;
    if (!ScreenLayout()) GTEST_SKIP() << "the screen's pixels take no image";
  }

  // An image of `size` in kPicture, its top left pixel kCorner: pixel values, which the
  // server gives back as they were put, whichever byte holds red.
  static std::unique_ptr<Image> Painted(Size size) {
    std::unique_ptr<Image> image;
    EXPECT_EQ(Image::Create(size, image), Error::kNone);
    if (!image) return nullptr;
    for (std::int32_t y = 0; y < size.height; ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(image->Pixels() + y * image->Stride());
      for (std::int32_t x = 0; x < size.width; ++x) line[x] = kPicture;
    }
    std::memcpy(image->Pixels(), &kCorner, 4);
    return image;
  }
};

// A segment this process made that still exists (attached here or in the server).
int OurSegments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the header
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream row(line);
    long key = 0, id = 0, size = 0, creator = 0;
    std::string perms;
    row >> key >> id >> perms >> size >> creator;
    if (creator == getpid()) ++count;
  }
  return count;
}

struct Placement {
  const char* name;
  Size image;
  Size window;
  bool borders;
  Rect expected;  // where the picture shows in the window; black (or white) around it
  bool corner_shown;
};

void PrintTo(const Placement& row, std::ostream* os) { *os << row.name; }

class Places : public ImageTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(Places, ThePictureWhereTheWindowSays) {
  const Placement& c = GetParam();
  const std::unique_ptr<Image> image = Painted(c.image);
  ASSERT_NE(image, nullptr);
  const auto width = static_cast<std::uint16_t>(c.window.width);
  const auto height = static_cast<std::uint16_t>(c.window.height);
  const xcb_window_t window = host_.CreateWindow(0, 0, width, height);
  ASSERT_EQ(image->Put(window, c.window, c.borders), Error::kNone);
  const std::vector<std::uint32_t> pixels = host_.Pixels(window, width, height);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
  int wrong = 0;
  std::string first;
  for (std::int32_t y = 0; y < c.window.height; ++y) {
    for (std::int32_t x = 0; x < c.window.width; ++x) {
      const bool inside = x >= c.expected.x && x < c.expected.x + c.expected.width &&
                          y >= c.expected.y && y < c.expected.y + c.expected.height;
      std::uint32_t want = c.borders ? kBlack : kWhite;
      if (inside) {
        want = c.corner_shown && x == c.expected.x && y == c.expected.y ? kCorner : kPicture;
      }
      const std::uint32_t got =
          pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
      if (got != want && wrong++ == 0) {
        std::ostringstream at;
        at << std::hex << "at " << std::dec << x << "," << y << std::hex << ": 0x" << got
           << " for 0x" << want;
        first = at.str();
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first " << first;
  host_.DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Places,
    ::testing::Values(
        Placement{"SmallerInTheMiddle", {40, 20}, {100, 60}, true, {30, 20, 40, 20}, true},
        Placement{"SmallerWithoutBorders", {40, 20}, {100, 60}, false, {30, 20, 40, 20}, true},
        Placement{"SameSize", {64, 48}, {64, 48}, true, {0, 0, 64, 48}, true},
        Placement{"LargerCutRightAndBottom", {200, 100}, {80, 40}, true, {0, 0, 80, 40}, true},
        Placement{"WiderCutAndCentredDown", {200, 20}, {100, 60}, true, {0, 20, 100, 20}, true},
        // Every line goes in requests of its own where there is no shared memory.
        Placement{
            "TallerThanOneRequest", {1200, 1000}, {1200, 1000}, true, {0, 0, 1200, 1000}, true}),
    RowName<Placement>);

TEST_F(ImageTest, SharedExactlyWhereTheServerOffersIt) {
  const std::unique_ptr<Image> image = Painted({16, 16});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Shared(), host_.HasExtension("MIT-SHM"));
}

TEST_F(ImageTest, NoSegmentOutlivesItsImage) {
  {
    const std::unique_ptr<Image> first = Painted({320, 240});
    const std::unique_ptr<Image> second = Painted({640, 480});
    ASSERT_NE(second, nullptr);
    if (!second->Shared()) GTEST_SKIP() << "no shared memory here";
    EXPECT_EQ(OurSegments(), 2);
  }
  Size screen;
  ASSERT_EQ(ScreenSize(screen), Error::kNone);  // a round trip: the server let them go
  EXPECT_EQ(OurSegments(), 0);
}

TEST_F(ImageTest, AWindowThatWentFailsThePutAndTheImageStillWorks) {
  const std::unique_ptr<Image> image = Painted({20, 20});
  ASSERT_NE(image, nullptr);
  const xcb_window_t gone = host_.CreateWindow(0, 0, 20, 20);
  host_.DestroyWindow(gone);
  EXPECT_EQ(image->Put(gone, {20, 20}, true), Error::kBadWindow);
  const xcb_window_t window = host_.CreateWindow(0, 0, 20, 20);
  EXPECT_EQ(image->Put(window, {20, 20}, true), Error::kNone);
  const std::vector<std::uint32_t> pixels = host_.Pixels(window, 20, 20);
  ASSERT_EQ(pixels.size(), 400u);
  EXPECT_EQ(pixels[0], kCorner);
  EXPECT_EQ(pixels[399], kPicture);
  host_.DestroyWindow(window);
}

TEST_F(ImageTest, SizesOutsideTheProtocolAreRefused) {
  for (const Size size : {Size{0, 10}, Size{10, -1}, Size{32768, 10}, Size{10, 40000}}) {
    std::unique_ptr<Image> image;
    EXPECT_EQ(Image::Create(size, image), Error::kBadValue) << size.width << "x" << size.height;
    EXPECT_EQ(image, nullptr);
  }
}

// Runs on every server, the 16-bit one included.
TEST(ImageScreen, OnlyAScreenOf32BitPixelsTakesImages) {
  testing::XClient host;
  if (!DisplayAvailable() || !host.Ok()) GTEST_SKIP() << "no X display";
  std::unique_ptr<Image> image;
  const Error made = Image::Create({8, 8}, image);
  if (host.RootDepth() == 24) {
    EXPECT_EQ(ScreenLayout(), PixelLayout::kBgrx);  // Xvfb's, as on every PC
    EXPECT_EQ(made, Error::kNone);
  } else {
    EXPECT_EQ(ScreenLayout(), std::nullopt);
    EXPECT_EQ(made, Error::kFailed);
    EXPECT_EQ(image, nullptr);
  }
}

}  // namespace
}  // namespace cinelark::mci::x11
