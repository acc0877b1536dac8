// The picture fills the window the caller put: for the child window, the device's own
// top-level window and the inner window `put` makes in `handle` mode, while paused and
// while playing, stretched to the rectangle asked for, and back at the natural size
// after a put without a rectangle. What is checked is what the X server shows: the
// scaled picture, sampled, is the natural picture of the same frame, over the whole
// window (a picture left at 320x240 in the corner shows black over three quarters).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "device_fixture.h"
#include "x_probe.h"

namespace cinelark::mci::test {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr std::int64_t kStartFrame = 50;
// Mean luma difference (0..255) between the scaled picture, sampled, and the natural
// one. Scaling and rounding differ by a few levels; a picture that is not scaled, or
// covers only part of the window, differs by tens.
constexpr double kSameDifference = 12.0;

enum class Form { kChild, kOwn, kHandle };

struct FitCase {
  const char* name;
  Form form;
  bool playing;  // put while playing (else while paused)
  int width, height;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
std::string CaseName(const ::testing::TestParamInfo<FitCase>& param) { return param.param.name; }

// Mean difference between `natural` (kWidth x kHeight) and `scaled` (width x height),
// comparing each natural pixel on an 8 px grid with the scaled pixel over its centre.
double Difference(const std::vector<double>& natural, const std::vector<double>& scaled, int width,
                  int height) {
  const double sx = static_cast<double>(width) / kWidth, sy = static_cast<double>(height) / kHeight;
  double sum = 0;
  int count = 0;
  for (int y = 4; y < kHeight; y += 8) {
    for (int x = 4; x < kWidth; x += 8) {
      const auto scaled_x = static_cast<std::size_t>((x + 0.5) * sx);
      const auto scaled_y = static_cast<std::size_t>((y + 0.5) * sy);
      const double a = natural[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
      sum += std::fabs(a - scaled[scaled_y * static_cast<std::size_t>(width) + scaled_x]);
      ++count;
    }
  }
  return sum / count;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    if (!x_.Ok()) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    device_.reset();  // before the host window, as a host does
    if (host_) x_.DestroyWindow(host_);
  }

  WindowSpec WindowFor(Form form) {
    if (form == Form::kOwn) return {};
    host_ = x_.MakeWindow(800, 600);
    return {form == Form::kChild ? WindowSpec::Kind::kChild : WindowSpec::Kind::kHandle, host_};
  }
  // The window the picture is drawn into: ours, or with `handle` the inner one once put
  // made it, else the host's.
  std::optional<std::uint64_t> PictureWindow(Form form) {
    if (form == Form::kOwn) return x_.FindTitled("clip320.mp4");
    return x_.FirstChild(host_).value_or(host_);
  }
  std::vector<double> Grid(std::uint64_t window, int width, int height) {
    return x_.LumaGrid(window, width, height, 1).value_or(std::vector<double>{});
  }

  XProbe x_;
  std::uint64_t host_ = 0;
  std::unique_ptr<MpegVideoDevice> device_;
};

TEST_P(WindowFit, PictureFillsThePutRectangleAndReturnsToTheNaturalSize) {
  const FitCase& c = GetParam();
  device_ = OpenOrFail("clip320.mp4", WindowFor(c.form));
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  ASSERT_EQ(device_->SeekTo(kStartFrame), err::kOk);
  if (c.form == Form::kOwn) {
    ASSERT_EQ(device_->SetWindowState(WindowState::kShow), err::kOk);
  }

  const int inset = c.form == Form::kHandle ? 16 : 0;  // `handle`: a rectangle inside H
  if (c.playing) {
    ASSERT_EQ(device_->Play(std::nullopt, std::nullopt, false, false), err::kOk);
    ASSERT_TRUE(Eventually([&] { return device_->Position() > kStartFrame + 5; }));
  }
  ASSERT_EQ(device_->PutWindow(Rect{inset, inset, c.width, c.height}), err::kOk);
  const auto window = PictureWindow(c.form);
  ASSERT_TRUE(window);
  const auto put = x_.GeometryOf(*window);
  ASSERT_TRUE(put);
  EXPECT_EQ(put->width, c.width);
  EXPECT_EQ(put->height, c.height);
  if (c.playing) {
    // A few frames at the new size, then hold one to compare.
    ASSERT_TRUE(Eventually([&] { return device_->Position() > kStartFrame + 15; }));
    ASSERT_EQ(device_->Pause(), err::kOk);
  }
  const std::int64_t frame = device_->Position();
  // At 640x480 the barcode is read at 40 px per bit in rows 0..39.
  const double sx = static_cast<double>(c.width) / kWidth,
               sy = static_cast<double>(c.height) / kHeight;
  std::optional<int> scaled_frame;
  Eventually([&] { return (scaled_frame = x_.FrameShown(*window, sx, sy)) == frame; }, 2000);
  ASSERT_EQ(scaled_frame, frame) << "the barcode at " << 20 * sx << " px per bit";
  const std::vector<double> scaled = Grid(*window, c.width, c.height);
  ASSERT_FALSE(scaled.empty());

  // Back to the natural size: the same frame, unscaled, is the reference. With `handle`
  // a put without a rectangle draws into the whole host window, at the natural size in
  // its middle; the reference is an inner window at the natural size.
  if (c.form == Form::kHandle) {
    ASSERT_EQ(device_->PutWindow(Rect{inset, inset, kWidth, kHeight}), err::kOk);
  } else {
    ASSERT_EQ(device_->PutWindow(std::nullopt), err::kOk);
  }
  const auto natural = PictureWindow(c.form);
  ASSERT_TRUE(natural);
  const auto back = x_.GeometryOf(*natural);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, kWidth);
  EXPECT_EQ(back->height, kHeight);
  std::optional<int> shown;
  Eventually([&] { return (shown = x_.FrameShown(*natural)) == frame; }, 2000);
  EXPECT_EQ(shown, frame) << "the barcode at 20 px per bit again";
  const std::vector<double> reference = Grid(*natural, kWidth, kHeight);
  ASSERT_FALSE(reference.empty());
  EXPECT_LT(Difference(reference, scaled, c.width, c.height), kSameDifference)
      << "the picture at " << c.width << "x" << c.height
      << " is not the frame scaled to the window";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowFit,
    ::testing::Values(FitCase{"ChildPaused", Form::kChild, false, 640, 480},
                      FitCase{"ChildPlaying", Form::kChild, true, 640, 480},
                      FitCase{"OwnPaused", Form::kOwn, false, 640, 480},
                      FitCase{"OwnPlaying", Form::kOwn, true, 640, 480},
                      FitCase{"HandleInnerPaused", Form::kHandle, false, 640, 480},
                      FitCase{"HandleInnerPlaying", Form::kHandle, true, 640, 480},
                      // Another shape: stretched to fill it, as asked, not letterboxed.
                      FitCase{"ChildStretchedWide", Form::kChild, false, 640, 240},
                      FitCase{"ChildShrunk", Form::kChild, false, 160, 120}),
    CaseName);

// Opened at a size other than the window's default, the picture covers its window at the
// natural size: every corner shows the test pattern (none of clip1080's corners is dark),
// not the black around a picture negotiated for the window's first size.
TEST(NaturalSize, PictureCoversTheWholeWindow) {
  XProbe x;
  if (!x.Ok()) GTEST_SKIP() << "no X display";
  constexpr int kW = 1920, kH = 1080, kStep = 8, kCorner = 120;
  std::unique_ptr<MpegVideoDevice> device = OpenOrFail("clip1080.mp4", {});
  ASSERT_TRUE(device);
  ASSERT_EQ(device->SetWindowState(WindowState::kShow), err::kOk);
  // A seek while paused draws the frame into the window, now shown.
  ASSERT_EQ(device->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  ASSERT_EQ(device->SeekTo(30), err::kOk);
  const auto window = x.FindTitled("clip1080.mp4");
  ASSERT_TRUE(window);
  const auto geometry = x.GeometryOf(*window);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, kW);
  EXPECT_EQ(geometry->height, kH);
  const auto darkest_corner = [&]() -> double {
    const auto grid = x.LumaGrid(*window, kW, kH, kStep);
    if (!grid) return -1;
    double darkest = 255;
    for (const auto& [left, top] :
         {std::pair{0, 0}, std::pair{kW - kCorner, 0}, std::pair{0, kH - kCorner},
          std::pair{kW - kCorner, kH - kCorner}}) {
      double sum = 0;
      int count = 0;
      for (int y = top; y < top + kCorner; y += kStep) {
        for (int x_at = left; x_at < left + kCorner; x_at += kStep) {
          const int cell = (y / kStep) * (kW / kStep) + x_at / kStep;
          sum += (*grid)[static_cast<std::size_t>(cell)];
          ++count;
        }
      }
      darkest = std::min(darkest, sum / count);
    }
    return darkest;
  };
  double darkest = -1;
  Eventually([&] { return (darkest = darkest_corner()) > 40; }, 2000);
  EXPECT_GT(darkest, 40) << "a corner of the window is black: the picture is smaller";
}

}  // namespace
}  // namespace cinelark::mci::test
