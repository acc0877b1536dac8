// What the mpegvideo device shows: the frame-number barcode of the test clips read back
// from the X window after seeks and steps, the three window forms, video off and on,
// window placement and full screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "device_fixture.h"
#include "x_probe.h"

namespace cinelark::mci::test {
namespace {

constexpr int kWidth = 320, kHeight = 240;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    device.reset();  // before the host window, as a host does
    for (std::uint64_t window : windows) x.destroyWindow(window);
  }
  std::uint64_t hostWindow(int width = kWidth, int height = kHeight) {
    windows.push_back(x.makeWindow(width, height));
    return windows.back();
  }
  // The frame `window` shows once it settles (the X server draws asynchronously).
  std::optional<int> shown(std::uint64_t window, int expected) {
    std::optional<int> frame;
    eventually(
        [&] {
          frame = x.frameShown(window);
          return frame == expected;
        },
        1000);
    return frame;
  }
  // The full-screen window that a play in full screen over `host` brings up: it holds the
  // keyboard focus and covers the screen.
  std::optional<std::uint64_t> fullScreenOver(std::uint64_t host) {
    std::optional<std::uint64_t> full;
    const bool up = eventually([&] {
      full = x.focusWindow();
      const auto g = full ? x.geometry(*full) : std::nullopt;
      return g && g->viewable && g->width == 1920 && *full != host;
    });
    return up ? full : std::nullopt;
  }
  // Opens the clip into a host window and plays it full screen: the full-screen window.
  std::optional<std::uint64_t> playFullScreen() {
    const std::uint64_t host = hostWindow();
    device = openOrFail("clip320.mp4", {WindowSpec::Kind::Handle, host});
    if (!device || device->play(0, std::nullopt, true, false) != err::kOk) return std::nullopt;
    return fullScreenOver(host);
  }

  XProbe x;
  std::vector<std::uint64_t> windows;
  std::unique_ptr<MpegVideoDevice> device;
};

class FramesTest : public PictureTest, public ::testing::WithParamInterface<const char*> {};

struct StepCase {
  std::int64_t by, expected;
};

TEST_P(FramesTest, StepsLandOnExactFramesBothWaysAndClampAtTheEnds) {
  const std::uint64_t host = hostWindow();
  device = openOrFail(GetParam(), {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  EXPECT_EQ(shown(host, 0), 0);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  ASSERT_EQ(device->seekTo(50), err::kOk);
  EXPECT_EQ(shown(host, 50), 50);
  const StepCase steps[] = {{1, 51},
                            {5, 56},
                            {-3, 53},
                            {-1, 52},
                            {-200, 0},
                            {3, 3},
                            {500, kClipFrames - 1},
                            {1, kClipFrames - 1},
                            {-2, kClipFrames - 3}};
  for (const StepCase& s : steps) {
    ASSERT_EQ(device->step(s.by), err::kOk);
    EXPECT_EQ(device->mode(), Mode::Paused);
    EXPECT_EQ(device->position(), s.expected) << "step by " << s.by;
    EXPECT_EQ(shown(host, static_cast<int>(s.expected)), s.expected) << "step by " << s.by;
  }
}

TEST_P(FramesTest, StepsAreWholeFramesInMilliseconds) {
  const std::uint64_t host = hostWindow();
  device = openOrFail(GetParam(), {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  ASSERT_EQ(device->seekTo(1010), err::kOk);
  EXPECT_EQ(shown(host, 25), 25) << "1010 ms lies in frame 25";
  ASSERT_EQ(device->step(2), err::kOk);
  // Frame 27 starts 1080 ms after the first frame (WebM's first is a few ms in).
  EXPECT_GE(device->position(), 1080);
  EXPECT_LT(device->position(), 1090);
  EXPECT_EQ(shown(host, 27), 27);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  EXPECT_EQ(device->position(), 27);
}

TEST_P(FramesTest, PauseShowsTheFrameItReports) {
  const std::uint64_t host = hostWindow();
  device = openOrFail(GetParam(), {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  ASSERT_EQ(device->play(10, std::nullopt, false, false), err::kOk);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(device->pause(), err::kOk);
  const std::int64_t at = device->position();
  EXPECT_EQ(shown(host, static_cast<int>(at)), at);
  ASSERT_EQ(device->step(-1), err::kOk);
  EXPECT_EQ(shown(host, static_cast<int>(at - 1)), at - 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, FramesTest, ::testing::Values("clip320.mp4", "clip320.webm"),
                         [](const auto& param) { return std::string(param.param).substr(8); });

TEST_F(PictureTest, HandleRendersIntoTheHostWindow) {
  const std::uint64_t host = hostWindow();
  device = openOrFail("clip320.mp4", {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  EXPECT_EQ(shown(host, 0), 0);
  ASSERT_EQ(device->play(0, 1000, false, true), err::kOk);
  EXPECT_EQ(shown(host, 25), 25) << "the to frame is shown";
  Rect rect;
  ASSERT_EQ(device->whereSource(rect), err::kOk);
  EXPECT_EQ(rect.width, kWidth);
  EXPECT_EQ(rect.height, kHeight);
  ASSERT_EQ(device->whereDestination(true, rect), err::kOk);
  EXPECT_EQ(rect.width, kWidth);
  EXPECT_EQ(rect.height, kHeight);
}

TEST_F(PictureTest, VideoOffShowsBlackAndOnBringsThePictureBack) {
  const std::uint64_t host = hostWindow();
  device = openOrFail("clip320.mp4", {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  ASSERT_EQ(device->seekTo(2000), err::kOk);
  ASSERT_TRUE(
      eventually([&] { return x.pictureBrightness(host, kWidth, kHeight)->mean > 40; }, 1000));
  ASSERT_EQ(device->setVideo(false), err::kOk);
  EXPECT_FALSE(device->videoOn());
  EXPECT_TRUE(
      eventually([&] { return x.pictureBrightness(host, kWidth, kHeight)->mean < 2; }, 1000));
  EXPECT_EQ(device->position(), 2000);
  ASSERT_EQ(device->play(std::nullopt, 2400, false, true), err::kOk);
  EXPECT_LT(x.pictureBrightness(host, kWidth, kHeight)->mean, 2) << "stays black while playing";
  ASSERT_EQ(device->setVideo(true), err::kOk);
  EXPECT_EQ(shown(host, 60), 60);
}

TEST_F(PictureTest, AWindowThatDoesNotExistIsRefused) {
  const std::uint64_t gone = hostWindow();
  x.destroyWindow(gone);
  windows.clear();
  for (WindowSpec::Kind kind : {WindowSpec::Kind::Child, WindowSpec::Kind::Handle}) {
    EXPECT_EQ(MpegVideoDevice::open(media("clip320.mp4"), {kind, gone}, device),
              err::kCreateWindow);
    EXPECT_FALSE(device);
  }
}

TEST_F(PictureTest, ChildWindowOfTheHostAtTheNaturalSize) {
  const std::uint64_t host = hostWindow(640, 480);
  device = openOrFail("clip320.mp4", {WindowSpec::Kind::Child, host});
  ASSERT_TRUE(device);
  const auto child = x.firstChild(host);
  ASSERT_TRUE(child);
  auto geometry = x.geometry(*child);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->x, 0);
  EXPECT_EQ(geometry->y, 0);
  EXPECT_EQ(geometry->width, kWidth);
  EXPECT_EQ(geometry->height, kHeight);
  EXPECT_EQ(shown(*child, 0), 0);

  struct PutCase {
    std::optional<Rect> rect;
    Rect expected;
  };
  const PutCase puts[] = {{Rect{10, 20, 200, 150}, {10, 20, 200, 150}},
                          {Rect{30, 40, 0, 0}, {30, 40, 200, 150}},
                          {std::nullopt, {0, 0, kWidth, kHeight}}};
  for (const PutCase& p : puts) {
    ASSERT_EQ(device->putWindow(p.rect), err::kOk);
    geometry = x.geometry(*child);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->x, p.expected.x);
    EXPECT_EQ(geometry->y, p.expected.y);
    EXPECT_EQ(geometry->width, p.expected.width);
    EXPECT_EQ(geometry->height, p.expected.height);
    Rect rect;
    ASSERT_EQ(device->whereDestination(false, rect), err::kOk);
    EXPECT_EQ(rect.width, p.expected.width);
    EXPECT_EQ(rect.height, p.expected.height);
  }
  ASSERT_EQ(device->setWindowState(WindowState::Hide), err::kOk);
  EXPECT_FALSE(x.geometry(*child)->viewable);
  ASSERT_EQ(device->setWindowState(WindowState::Show), err::kOk);
  EXPECT_TRUE(x.geometry(*child)->viewable);
}

TEST_F(PictureTest, OwnWindowTitledWithTheFileNameShownOnPlay) {
  device = openOrFail("clip320.webm");
  ASSERT_TRUE(device);
  ASSERT_EQ(device->play(0, 500, false, true), err::kOk);
  const auto own = x.findTitled("clip320.webm");
  ASSERT_TRUE(own);
  EXPECT_TRUE(x.geometry(*own)->viewable);
  EXPECT_EQ(shown(*own, 12), 12);
}

TEST_F(PictureTest, HandlePutPlacesTheVideoInsideWithoutMovingTheHost) {
  const std::uint64_t host = hostWindow(640, 480);
  device = openOrFail("clip320.mp4", {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  const auto before = x.geometry(host);
  ASSERT_EQ(device->putWindow(Rect{16, 8, 320, 240}), err::kOk);
  Rect rect;
  ASSERT_EQ(device->whereDestination(false, rect), err::kOk);
  EXPECT_EQ(rect.x, 16);
  EXPECT_EQ(rect.width, 320);
  ASSERT_EQ(device->whereDestination(true, rect), err::kOk);
  EXPECT_EQ(rect.width, 640);
  const auto after = x.geometry(host);
  EXPECT_EQ(after->width, before->width);
  EXPECT_EQ(after->x, before->x);
}

TEST_F(PictureTest, FullScreenIsLeftByEscapeWhichStopsPlayback) {
  const std::optional<std::uint64_t> full = playFullScreen();
  ASSERT_TRUE(full) << "open, play in full screen and the full-screen window";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  x.sendEscape(*full);
  EXPECT_TRUE(eventually([&] { return device->mode() == Mode::Stopped; }, 3000));
  EXPECT_FALSE(
      eventually([&] { return x.geometry(*full).has_value() && x.geometry(*full)->viewable; }, 200))
      << "the full-screen window is gone";
  const std::int64_t at = device->position();
  EXPECT_GT(at, 0);
  EXPECT_LT(at, 3000);
}

TEST_F(PictureTest, FullScreenGrowsThePictureToTheScreenKeepingItsShape) {
  const std::optional<std::uint64_t> full = playFullScreen();
  ASSERT_TRUE(full) << "open, play in full screen and the full-screen window";
  // 320x240 on 1920x1080: 1440x1080 in the middle, black bars of 240 px left and right.
  // Black reads as frame 0, so wait for a later frame.
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<int> frame = x.frameShown(*full, 4.5, 4.5, 240);
        return frame && *frame > 0;
      },
      3000))
      << "the barcode is read at 90 px per bit from x = 240";
  const auto bar = x.lumaGrid(*full, 200, 1080, 50);
  ASSERT_TRUE(bar);
  for (double level : *bar) EXPECT_LT(level, 16) << "the bar beside the picture is black";
}

TEST_F(PictureTest, FullScreenEndsWithThePlay) {
  const std::uint64_t host = hostWindow();
  device = openOrFail("clip320.mp4", {WindowSpec::Kind::Handle, host});
  ASSERT_TRUE(device);
  ASSERT_EQ(device->play(0, 300, true, true), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Stopped);
  EXPECT_EQ(shown(host, 7), 7) << "the picture is back in the normal window";
}

}  // namespace
}  // namespace cinelark::mci::test
