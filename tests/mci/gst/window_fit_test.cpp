// The picture fills the window the caller put: for the child window, the device's own
// top-level window and the inner window `put` makes in `handle` mode, while paused and
// while playing, stretched to the rectangle asked for, and back at the natural size
// after a put without a rectangle. What is checked is what the X server shows: the
// scaled picture, sampled, is the natural picture of the same frame, over the whole
// window (a picture left at 320x240 in the corner shows black over three quarters).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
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

enum class Form { Child, Own, Handle };

struct FitCase {
  const char* name;
  Form form;
  bool playing;  // put while playing (else while paused)
  int width, height;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
std::string caseName(const ::testing::TestParamInfo<FitCase>& param) { return param.param.name; }

// Mean difference between `natural` (kWidth x kHeight) and `scaled` (width x height),
// comparing each natural pixel on an 8 px grid with the scaled pixel over its centre.
double difference(const std::vector<double>& natural, const std::vector<double>& scaled, int width,
                  int height) {
  const double sx = static_cast<double>(width) / kWidth, sy = static_cast<double>(height) / kHeight;
  double sum = 0;
  int count = 0;
  for (int y = 4; y < kHeight; y += 8) {
    for (int x = 4; x < kWidth; x += 8) {
      const auto X = static_cast<std::size_t>((x + 0.5) * sx);
      const auto Y = static_cast<std::size_t>((y + 0.5) * sy);
      const double a = natural[static_cast<std::size_t>(y * kWidth + x)];
      sum += std::fabs(a - scaled[Y * static_cast<std::size_t>(width) + X]);
      ++count;
    }
  }
  return sum / count;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    if (!x.ok()) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    device.reset();  // before the host window, as a host does
    if (host) x.destroyWindow(host);
  }

  WindowSpec windowFor(Form form) {
    if (form == Form::Own) return {};
    host = x.makeWindow(800, 600);
    return {form == Form::Child ? WindowSpec::Kind::Child : WindowSpec::Kind::Handle, host};
  }
  // The window the picture is drawn into: ours, or with `handle` the inner one once put
  // made it, else the host's.
  std::optional<std::uint64_t> pictureWindow(Form form) {
    if (form == Form::Own) return x.findTitled("clip320.mp4");
    return x.firstChild(host).value_or(host);
  }
  std::vector<double> grid(std::uint64_t window, int width, int height) {
    return x.lumaGrid(window, width, height, 1).value_or(std::vector<double>{});
  }

  XProbe x;
  std::uint64_t host = 0;
  std::unique_ptr<MpegVideoDevice> device;
};

TEST_P(WindowFit, PictureFillsThePutRectangleAndReturnsToTheNaturalSize) {
  const FitCase& c = GetParam();
  device = openOrFail("clip320.mp4", windowFor(c.form));
  ASSERT_TRUE(device);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  ASSERT_EQ(device->seekTo(kStartFrame), err::kOk);
  if (c.form == Form::Own) {
    ASSERT_EQ(device->setWindowState(WindowState::Show), err::kOk);
  }

  const int inset = c.form == Form::Handle ? 16 : 0;  // `handle`: a rectangle inside H
  if (c.playing) {
    ASSERT_EQ(device->play(std::nullopt, std::nullopt, false, false), err::kOk);
    ASSERT_TRUE(eventually([&] { return device->position() > kStartFrame + 5; }));
  }
  ASSERT_EQ(device->putWindow(Rect{inset, inset, c.width, c.height}), err::kOk);
  const auto window = pictureWindow(c.form);
  ASSERT_TRUE(window);
  const auto put = x.geometry(*window);
  ASSERT_TRUE(put);
  EXPECT_EQ(put->width, c.width);
  EXPECT_EQ(put->height, c.height);
  if (c.playing) {
    // A few frames at the new size, then hold one to compare.
    ASSERT_TRUE(eventually([&] { return device->position() > kStartFrame + 15; }));
    ASSERT_EQ(device->pause(), err::kOk);
  }
  const std::int64_t frame = device->position();
  // At 640x480 the barcode is read at 40 px per bit in rows 0..39.
  const double sx = static_cast<double>(c.width) / kWidth,
               sy = static_cast<double>(c.height) / kHeight;
  std::optional<int> scaledFrame;
  eventually([&] { return (scaledFrame = x.frameShown(*window, sx, sy)) == frame; }, 2000);
  ASSERT_EQ(scaledFrame, frame) << "the barcode at " << 20 * sx << " px per bit";
  const std::vector<double> scaled = grid(*window, c.width, c.height);
  ASSERT_FALSE(scaled.empty());

  // Back to the natural size: the same frame, unscaled, is the reference. With `handle`
  // a put without a rectangle draws into the whole host window, at the natural size in
  // its middle; the reference is an inner window at the natural size.
  if (c.form == Form::Handle) {
    ASSERT_EQ(device->putWindow(Rect{inset, inset, kWidth, kHeight}), err::kOk);
  } else {
    ASSERT_EQ(device->putWindow(std::nullopt), err::kOk);
  }
  const auto natural = pictureWindow(c.form);
  ASSERT_TRUE(natural);
  const auto back = x.geometry(*natural);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, kWidth);
  EXPECT_EQ(back->height, kHeight);
  std::optional<int> shown;
  eventually([&] { return (shown = x.frameShown(*natural)) == frame; }, 2000);
  EXPECT_EQ(shown, frame) << "the barcode at 20 px per bit again";
  const std::vector<double> reference = grid(*natural, kWidth, kHeight);
  ASSERT_FALSE(reference.empty());
  EXPECT_LT(difference(reference, scaled, c.width, c.height), kSameDifference)
      << "the picture at " << c.width << "x" << c.height
      << " is not the frame scaled to the window";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowFit,
    ::testing::Values(FitCase{"ChildPaused", Form::Child, false, 640, 480},
                      FitCase{"ChildPlaying", Form::Child, true, 640, 480},
                      FitCase{"OwnPaused", Form::Own, false, 640, 480},
                      FitCase{"OwnPlaying", Form::Own, true, 640, 480},
                      FitCase{"HandleInnerPaused", Form::Handle, false, 640, 480},
                      FitCase{"HandleInnerPlaying", Form::Handle, true, 640, 480},
                      // Another shape: stretched to fill it, as asked, not letterboxed.
                      FitCase{"ChildStretchedWide", Form::Child, false, 640, 240},
                      FitCase{"ChildShrunk", Form::Child, false, 160, 120}),
    caseName);

}  // namespace
}  // namespace cinelark::mci::test
