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

// Each test opens a generated clip through the device, moves it with seeks, steps or plays, and
// reads the frame number back from the pixels of a real X window. The position the device reports
// and the frame on screen are checked separately, so that neither can hide a mistake in the other.
// The fixture holds the X connection, the host windows and one device, and the device has to go
// before the windows it draws into. The clips run at 25 frames a second, so a frame lasts 40 ms,
// and the expected frame is the time divided by 40, rounded down.
constexpr int kWidth = 320, kHeight = 240;

// Members are destroyed in reverse order of declaration, so the device goes first and the X
// connection last, even where a test leaves the work to the destructor.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests below use the connection
    // without asking again.
    if (!x_.Ok()) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    // A test that failed to open leaves a null pointer here, and reset does nothing then.
    device_.reset();  // before the host window, as a host does
    for (std::uint64_t window : windows_) x_.DestroyWindow(window);
  }
  // The id is kept so that TearDown can destroy the window; a test that destroys one itself has to
  // take it off the list.
  std::uint64_t HostWindow(int width = kWidth, int height = kHeight) {
    windows_.push_back(x_.MakeWindow(width, height));
    return windows_.back();
  }
  // The frame `window` shows once it settles (the X server draws asynchronously).
  std::optional<int> Shown(std::uint64_t window, int expected) {
    std::optional<int> frame;
    // The result of the wait is dropped on purpose: after a timeout the caller still gets the last
    // frame read, and its EXPECT_EQ prints that number instead of a bare failure.
    Eventually(
        [&] {
          frame = x_.FrameShown(window);
          return frame == expected;
        },
        1000);
    return frame;
  }
  // The full-screen window that a play in full screen over `host` brings up: it holds the
  // keyboard focus and covers the screen.
  std::optional<std::uint64_t> FullScreenOver(std::uint64_t host) {
    std::optional<std::uint64_t> full;
    // The focus may still be on another window, or on none, for a while after the play starts, so
    // the whole set of conditions is polled. The test against 1920 ties these tests to a screen of
    // that width.
    const bool up = Eventually([&] {
      full = x_.FocusWindow();
      const auto g = full ? x_.GeometryOf(*full) : std::nullopt;
      return g && g->viewable && g->width == 1920 && *full != host;
    });
    // After a timeout `full` may hold some window that merely had the focus, so it is not passed
    // on.
    return up ? full : std::nullopt;
  }
  // Opens the clip into a host window and plays it full screen: the full-screen window.
  std::optional<std::uint64_t> PlayFullScreen() {
    const std::uint64_t host = HostWindow();
    device_ = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kHandle, host});
    // The play has no end and does not wait, so the caller gets the window while the clip is still
    // running.
    if (!device_ || device_->Play(0, std::nullopt, true, false) != err::kOk) return std::nullopt;
    return FullScreenOver(host);
  }

  XProbe x_;
  std::vector<std::uint64_t> windows_;
  std::unique_ptr<MpegVideoDevice> device_;
};

// The same checks run on three containers, whose demuxers seek and stamp their frames differently.
class FramesTest : public PictureTest, public ::testing::WithParamInterface<const char*> {};

struct StepCase {
  std::int64_t by, expected;
};

TEST_P(FramesTest, StepsLandOnExactFramesBothWaysAndClampAtTheEnds) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail(GetParam(), {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  EXPECT_EQ(Shown(host, 0), 0);
  // From here on positions and steps count frames, so they compare directly with the barcode.
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  ASSERT_EQ(device_->SeekTo(50), err::kOk);
  EXPECT_EQ(Shown(host, 50), 50);
  // Each row starts where the one before it ended, so the order matters: 50 + 1 = 51, 51 + 5 = 56,
  // 56 - 3 = 53, 53 - 1 = 52. Then 52 - 200 is held at 0 and 3 + 500 at the last frame, where one
  // more step still succeeds and stays put.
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
    ASSERT_EQ(device_->Step(s.by), err::kOk);
    // The device was stopped after the seek; a step leaves it paused, also when it is held at an
    // end.
    EXPECT_EQ(device_->CurrentMode(), Mode::kPaused);
    EXPECT_EQ(device_->Position(), s.expected) << "step by " << s.by;
    EXPECT_EQ(Shown(host, static_cast<int>(s.expected)), s.expected) << "step by " << s.by;
  }
}

TEST_P(FramesTest, StepsAreWholeFramesInMilliseconds) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail(GetParam(), {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  // 1010 / 40 = 25.25, so the time lies inside frame 25 and not on its edge. Two steps lead to
  // frame 27 at 27 x 40 = 1080 ms, not to 1010 + 80 = 1090 ms, which is why the upper bound below
  // excludes 1090.
  ASSERT_EQ(device_->SeekTo(1010), err::kOk);
  EXPECT_EQ(Shown(host, 25), 25) << "1010 ms lies in frame 25";
  ASSERT_EQ(device_->Step(2), err::kOk);
  // Frame 27 starts 1080 ms after the first frame (WebM's first is a few ms in).
  EXPECT_GE(device_->Position(), 1080);
  EXPECT_LT(device_->Position(), 1090);
  EXPECT_EQ(Shown(host, 27), 27);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  EXPECT_EQ(device_->Position(), 27);
}

TEST_P(FramesTest, PauseShowsTheFrameItReports) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail(GetParam(), {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  ASSERT_EQ(device_->Play(10, std::nullopt, false, false), err::kOk);
  // Waiting until the position is past 12 makes sure that frames are really flowing before the
  // pause.
  ASSERT_TRUE(Eventually([&] { return device_->Position() > 12; }, 10000)) << "plays on";
  ASSERT_EQ(device_->Pause(), err::kOk);
  // Read after the pause, since the position moves on while the device plays.
  const std::int64_t at = device_->Position();
  EXPECT_EQ(Shown(host, static_cast<int>(at)), at);
  // A step back from a paused play must count from the frame on screen; a device that counted from
  // a decoded but unshown frame would be one off here.
  ASSERT_EQ(device_->Step(-1), err::kOk);
  EXPECT_EQ(Shown(host, static_cast<int>(at - 1)), at - 1);
}

// Test names may not contain a dot, so the first 8 characters, "clip320.", are cut off and the
// extension is left.
INSTANTIATE_TEST_SUITE_P(Clips, FramesTest,
                         ::testing::Values("clip320.mp4", "clip320.webm", "clip320.mpg"),
                         [](const auto& param) { return std::string(param.param).substr(8); });

// A seek to a frame and a play from it show that frame, on an MPEG program stream (its
// demuxer seeks by the mux clock, which runs a second or more ahead of the pictures) as
// on MP4.
class SeekTargetTest : public PictureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SeekTargetTest, SeekToAndPlayFromShowTheFrameAsked) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail(GetParam(), {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  // At 1 % speed a frame lasts 4 s: a play paused at once stops where it began.
  ASSERT_EQ(device_->SetSpeed(10), err::kOk);
  struct Case {
    std::int64_t frame;
    bool play;
  };
  // The targets jump forwards and backwards, and frames 30 and 5 are asked for twice in a row,
  // once by seek and once by play, so a seek to the place where the device already stands is
  // covered too.
  const Case cases[] = {{30, false}, {30, true},  {5, true}, {5, false},   {61, false},
                        {100, true}, {13, false}, {1, true}, {124, false}, {12, true}};
  for (const Case& c : cases) {
    const std::string what = (c.play ? "play from " : "seek to ") + std::to_string(c.frame);
    if (c.play) {
      ASSERT_EQ(device_->Play(c.frame, std::nullopt, false, false), err::kOk) << what;
      ASSERT_EQ(device_->Pause(), err::kOk) << what;
    } else {
      ASSERT_EQ(device_->SeekTo(c.frame), err::kOk) << what;
    }
    // A pause while playing may preroll on the frame after the one shown first.
    const std::int64_t at = device_->Position();
    EXPECT_GE(at, c.frame) << what;
    EXPECT_LE(at, c.frame + (c.play ? 1 : 0)) << what;
    // Compared with the position reported, not with the frame asked for, because a play may have
    // ended up one frame further.
    EXPECT_EQ(Shown(host, static_cast<int>(at)), at) << what;
  }
}

// A seek in milliseconds shows the frame the time falls in (25 frames a second: frame n
// from 40n to 40n + 39 ms), its last millisecond and the first of the next included, after
// the frames before it have been decoded and dropped.
TEST_P(SeekTargetTest, SeekToATimeShowsTheFrameItFallsIn) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail(GetParam(), {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kMilliseconds), err::kOk);
  struct Case {
    std::int64_t ms;
    int frame;
  };
  // 1239 / 40 = 30.975 gives frame 30 and 1240 / 40 = 31 gives frame 31, so rounding to the
  // nearest frame would fail on the first. The pair 2999 and 3000 does the same around frame 75.
  const Case cases[] = {{1239, 30}, {1240, 31}, {4021, 100}, {41, 1}, {2999, 74}, {3000, 75}};
  for (const Case& c : cases) {
    const std::string what = "seek to " + std::to_string(c.ms) + " ms";
    ASSERT_EQ(device_->SeekTo(c.ms), err::kOk) << what;
    EXPECT_EQ(Shown(host, c.frame), c.frame) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, SeekTargetTest, ::testing::Values("clip320.mp4", "clip320.mpg"),
                         [](const auto& param) { return std::string(param.param).substr(8); });

TEST_F(PictureTest, HandleRendersIntoTheHostWindow) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  EXPECT_EQ(Shown(host, 0), 0);
  // The last argument makes Play return only when the range is done. 1000 / 40 = 25, so the frame
  // that starts at the end of the range is the one left on screen.
  ASSERT_EQ(device_->Play(0, 1000, false, true), err::kOk);
  EXPECT_EQ(Shown(host, 25), 25) << "the to frame is shown";
  Rect rect;
  ASSERT_EQ(device_->WhereSource(rect), err::kOk);
  EXPECT_EQ(rect.width, kWidth);
  EXPECT_EQ(rect.height, kHeight);
  // With true the answer is the whole window, with false the place of the video in it. The host
  // window was made at the clip's size, so the two sizes agree here.
  ASSERT_EQ(device_->WhereDestination(true, rect), err::kOk);
  EXPECT_EQ(rect.width, kWidth);
  EXPECT_EQ(rect.height, kHeight);
}

TEST_F(PictureTest, VideoOffShowsBlackAndOnBringsThePictureBack) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->SeekTo(2000), err::kOk);
  // The picture has to be seen bright first; otherwise the dark reading below could come from a
  // window that had not been drawn yet.
  ASSERT_TRUE(
      Eventually([&] { return x_.PictureBrightness(host, kWidth, kHeight)->mean > 40; }, 1000));
  ASSERT_EQ(device_->SetVideo(false), err::kOk);
  EXPECT_FALSE(device_->VideoOn());
  EXPECT_TRUE(
      Eventually([&] { return x_.PictureBrightness(host, kWidth, kHeight)->mean < 2; }, 1000));
  EXPECT_EQ(device_->Position(), 2000);
  // Without a start the play goes on from 2000 ms. It ends at 2400 ms, which is frame 60.
  ASSERT_EQ(device_->Play(std::nullopt, 2400, false, true), err::kOk);
  EXPECT_LT(x_.PictureBrightness(host, kWidth, kHeight)->mean, 2) << "stays black while playing";
  ASSERT_EQ(device_->SetVideo(true), err::kOk);
  // No seek comes in between: turning the video on has to show the frame reached while it was off,
  // not the one from before.
  EXPECT_EQ(Shown(host, 60), 60);
}

TEST_F(PictureTest, AWindowThatDoesNotExistIsRefused) {
  const std::uint64_t gone = HostWindow();
  x_.DestroyWindow(gone);
  // The id names no window any more, so TearDown must not destroy it a second time.
  windows_.clear();
  for (WindowSpec::Kind kind : {WindowSpec::Kind::kChild, WindowSpec::Kind::kHandle}) {
    EXPECT_EQ(MpegVideoDevice::Open(Media("clip320.mp4"), {kind, gone}, device_),
              err::kCreateWindow);
    // A refused open leaves the caller's pointer empty.
    EXPECT_FALSE(device_);
  }
}

TEST_F(PictureTest, ChildWindowOfTheHostAtTheNaturalSize) {
  // Larger than the clip, so that a child at the natural size can be told from one stretched to
  // fill the host.
  const std::uint64_t host = HostWindow(640, 480);
  device_ = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kChild, host});
  ASSERT_TRUE(device_);
  const auto child = x_.FirstChild(host);
  ASSERT_TRUE(child);
  auto geometry = x_.GeometryOf(*child);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->x, 0);
  EXPECT_EQ(geometry->y, 0);
  EXPECT_EQ(geometry->width, kWidth);
  EXPECT_EQ(geometry->height, kHeight);
  EXPECT_EQ(Shown(*child, 0), 0);

  struct PutCase {
    std::optional<Rect> rect;
    Rect expected;
  };
  // The rows build on each other: the second has a size of 0 by 0, which moves the window and
  // keeps the 200x150 of the first. No rectangle at all puts it back at the origin in the clip's
  // own size.
  const PutCase puts[] = {{Rect{10, 20, 200, 150}, {10, 20, 200, 150}},
                          {Rect{30, 40, 0, 0}, {30, 40, 200, 150}},
                          {std::nullopt, {0, 0, kWidth, kHeight}}};
  for (const PutCase& p : puts) {
    ASSERT_EQ(device_->PutWindow(p.rect), err::kOk);
    // Read without polling, so the new geometry has to be in force by the time PutWindow returns.
    geometry = x_.GeometryOf(*child);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->x, p.expected.x);
    EXPECT_EQ(geometry->y, p.expected.y);
    EXPECT_EQ(geometry->width, p.expected.width);
    EXPECT_EQ(geometry->height, p.expected.height);
    Rect rect;
    ASSERT_EQ(device_->WhereDestination(false, rect), err::kOk);
    EXPECT_EQ(rect.width, p.expected.width);
    EXPECT_EQ(rect.height, p.expected.height);
  }
  ASSERT_EQ(device_->SetWindowState(WindowState::kHide), err::kOk);
  EXPECT_FALSE(x_.GeometryOf(*child)->viewable);
  ASSERT_EQ(device_->SetWindowState(WindowState::kShow), err::kOk);
  EXPECT_TRUE(x_.GeometryOf(*child)->viewable);
}

TEST_F(PictureTest, OwnWindowTitledWithTheFileNameShownOnPlay) {
  device_ = OpenOrFail("clip320.webm");
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->Play(0, 500, false, true), err::kOk);
  const auto own = x_.FindTitled("clip320.webm");
  ASSERT_TRUE(own);
  EXPECT_TRUE(x_.GeometryOf(*own)->viewable);
  // 500 / 40 = 12.5, so the play ends inside frame 12. WebM's first frame starts a few ms late,
  // which does not move 500 ms out of that frame.
  EXPECT_EQ(Shown(*own, 12), 12);
}

TEST_F(PictureTest, HandlePutPlacesTheVideoInsideWithoutMovingTheHost) {
  const std::uint64_t host = HostWindow(640, 480);
  device_ = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  const auto before = x_.GeometryOf(host);
  // For a host's own window the rectangle places the video inside it; for a child window the same
  // call moves the window itself.
  ASSERT_EQ(device_->PutWindow(Rect{16, 8, 320, 240}), err::kOk);
  Rect rect;
  ASSERT_EQ(device_->WhereDestination(false, rect), err::kOk);
  EXPECT_EQ(rect.x, 16);
  EXPECT_EQ(rect.width, 320);
  // The whole window still measures 640, although the video in it is now 320 wide.
  ASSERT_EQ(device_->WhereDestination(true, rect), err::kOk);
  EXPECT_EQ(rect.width, 640);
  const auto after = x_.GeometryOf(host);
  EXPECT_EQ(after->width, before->width);
  EXPECT_EQ(after->x, before->x);
}

TEST_F(PictureTest, FullScreenIsLeftByEscapeWhichStopsPlayback) {
  const std::optional<std::uint64_t> full = PlayFullScreen();
  ASSERT_TRUE(full) << "open, play in full screen and the full-screen window";
  // Escape has to arrive during playback; sent earlier, it could leave the position at 0 and fail
  // the check at the end.
  ASSERT_TRUE(Eventually([&] { return device_->Position() > 0; }, 10000)) << "plays";
  x_.SendEscape(*full);
  EXPECT_TRUE(Eventually([&] { return device_->CurrentMode() == Mode::kStopped; }, 3000));
  // Expecting false means that the window was not seen viewable at any poll within the 200 ms, so
  // one that comes back shortly after the stop fails as well.
  EXPECT_FALSE(Eventually(
      [&] { return x_.GeometryOf(*full).has_value() && x_.GeometryOf(*full)->viewable; }, 200))
      << "the full-screen window is gone";
  const std::int64_t at = device_->Position();
  // Above 0 shows that the stop kept the position, and below 3000 that Escape ended the play and
  // not the end of the clip.
  EXPECT_GT(at, 0);
  EXPECT_LT(at, 3000);
}

TEST_F(PictureTest, FullScreenGrowsThePictureToTheScreenKeepingItsShape) {
  const std::optional<std::uint64_t> full = PlayFullScreen();
  ASSERT_TRUE(full) << "open, play in full screen and the full-screen window";
  // 320x240 on 1920x1080: 1440x1080 in the middle, black bars of 240 px left and right.
  // Black reads as frame 0, so wait for a later frame.
  EXPECT_TRUE(Eventually(
      [&] {
        // 1080 / 240 = 4.5 is the scale in both directions, and the left edge is (1920 - 320 x
        // 4.5) / 2 = 240.
        const std::optional<int> frame = x_.FrameShown(*full, 4.5, 4.5, 240);
        return frame && *frame > 0;
      },
      3000))
      << "the barcode is read at 90 px per bit from x = 240";
  // The grid is 200 px wide and the bar 240, so the samples stay clear of the picture's edge.
  const auto bar = x_.LumaGrid(*full, 200, 1080, 50);
  ASSERT_TRUE(bar);
  for (double level : *bar) EXPECT_LT(level, 16) << "the bar beside the picture is black";
}

TEST_F(PictureTest, FullScreenEndsWithThePlay) {
  const std::uint64_t host = HostWindow();
  device_ = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kHandle, host});
  ASSERT_TRUE(device_);
  // 300 / 40 = 7.5, so the play ends in frame 7. Because the call waits, full screen has to be
  // over without any further command.
  ASSERT_EQ(device_->Play(0, 300, true, true), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
  EXPECT_EQ(Shown(host, 7), 7) << "the picture is back in the normal window";
}

}  // namespace
}  // namespace cinelark::mci::test
