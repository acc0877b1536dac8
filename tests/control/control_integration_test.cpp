// The control with the real media service under an X server: created by its class name,
// sited in a window, a generated clip opened into its surface and driven by member ID.
// Shows that the control and the service agree on every command and reply.
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <cstdlib>

#include "test_host.h"

namespace cinelark::testing {
namespace {

using com::Result;
using com::Variant;
namespace id = member_id;

::testing::Environment* const kHost = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// A CINELARK_TEST_MEDIA folder set at run time wins over the one compiled in. Nothing checks that
// the file exists, which lets the bad-file test ask for "missing.mp4".
std::u16string Clip(const char* name) {
  const char* folder = std::getenv("CINELARK_TEST_MEDIA");
  const std::string path = std::string(folder ? folder : CINELARK_TEST_MEDIA_DIR) + "/" + name;
  return U(path);
}

// Waits up to `ms` for `ready`, keeping the event loop turning.
template <class F>
bool WaitFor(F ready, int ms = 5000) {
  // `ready` is tested before the clock, so a condition that already holds returns at once, and one
  // that turns true during the last sleep still counts. Events are processed on each round because
  // the sleep blocks this thread.
  QElapsedTimer timer;
  timer.start();
  while (!ready()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return true;
}

// Adds a real window around the hosted control. The window is a member, so it still exists while
// TearDown closes the movie playing inside it.
class ServiceTest : public HostedControl {
 protected:
  void SetUp() override {
    // Skipping returns before the base SetUp has run, and an empty DISPLAY counts as none.
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
      GTEST_SKIP() << "needs an X server (scripts/test-env.sh)";
    }
    HostedControl::SetUp();
    window_.resize(640, 480);
    // Sited before the show, so that showing the window shows the control with it.
    Widget()->setParent(&window_);
    Widget()->move(0, 0);
    Widget()->resize(400, 300);
    window_.show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // googletest runs TearDown after a skip too, when no control was created, hence the test for
    // null.
    if (control_) CallLong(id::CloseMovie);
    HostedControl::TearDown();
  }
  // Opens into the control's own surface: the second argument is False, where True (-1) asks for a
  // separate window. A failed ASSERT leaves only this helper, not the calling test, and prints the
  // text CheckError gives for the failure.
  void Open(const char* clip = "clip320.mp4") {
    ASSERT_EQ(
        CallLong(id::OpenMovieWindow, {Variant::FromString(Clip(clip)), Variant::FromBoolean(0)}),
        0)
        << A(CallString(id::CheckError));
    // Drops what opening raised, so a test's event list starts with its own first command.
    log_.events.clear();
  }
  bool Playing() { return Call(id::IsMoviePlaying, {}) == Variant::FromBoolean(-1); }

  QWidget window_;
};

TEST_F(ServiceTest, OpenIntoTheSurfaceAndReadTheMedia) {
  Open();
  // The order of the reads matters, because asking for a length also switches the time format. The
  // frame read leaves "frames", and the two reads after it leave "milliseconds". At 25 frames a
  // second, 5000 ms is 125 frames.
  EXPECT_EQ(CallLong(id::GetLengthInMS), 5000);
  EXPECT_EQ(CallLong(id::GetLengthInFrames), 125);
  EXPECT_EQ(CallString(id::GetTimeFormat), u"frames");
  EXPECT_EQ(CallLong(id::GetLengthInSec), 5);
  EXPECT_EQ(CallString(id::GetFormatLength), u"0:05");
  EXPECT_EQ(CallString(id::GetTimeFormat), u"milliseconds");
  EXPECT_EQ(CallString(id::GetStatus), u"Stopped");
  EXPECT_EQ(CallString(id::CheckDeviceReady), u"true");
  EXPECT_EQ(CallString(id::GetDefaultSize), u"0 0 320 240");
  std::int32_t width = 0;
  std::int32_t height = 0;
  CallLong(id::ExtractDefaultMovieSize, {Variant::RefLong(&width), Variant::RefLong(&height)});
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(CallString(id::GetDeviceName), u"Cinelark Media Engine");
  EXPECT_FALSE(CallString(id::GetDeviceVersion).empty());
  EXPECT_EQ(CallString(id::GetMovieInput), u"file");
  EXPECT_EQ(CallString(id::GetMovieOutput), u"file");
  EXPECT_EQ(CallLong(id::GetFramePerSecRate), 25);
  // The nominal rate is in thousandths of a frame per second, so 25 reads as 25000.
  EXPECT_EQ(CallLong(id::GetNominalFrameRate), 25000);
  EXPECT_GT(CallLong(id::GetBitsPerPixel), 0);
  EXPECT_EQ(CallLong(id::GetRate), 1000);
  EXPECT_EQ(ErrorProperty(), 0);
}

TEST_F(ServiceTest, PlayPauseResumeStopRaiseTheirEvents) {
  Open();
  EXPECT_EQ(CallLong(id::PlayMovie), 0);
  EXPECT_TRUE(WaitFor([this] { return Playing(); }));
  EXPECT_TRUE(WaitFor([this] { return CallLong(id::GetPositionInMS) > 200; }));
  EXPECT_EQ(CallLong(id::PauseMovie), 0);
  EXPECT_EQ(Call(id::IsMoviePaused, {}), Variant::FromBoolean(-1));
  const std::int32_t paused_at = CallLong(id::GetPositionInMS);
  QThread::msleep(200);
  EXPECT_EQ(CallLong(id::GetPositionInMS), paused_at);
  EXPECT_EQ(CallLong(id::ResumeMovie), 0);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(CallLong(id::StopMovie), 0);
  EXPECT_EQ(CallString(id::GetStatus), u"Stopped");
  // The whole list is compared, so an event raised twice or by one of the queries would fail here.
  EXPECT_EQ(log_.events, (std::vector<com::MemberId>{event_id::Play, event_id::Pause,
                                                     event_id::UnPause, event_id::StopPlay}));
}

TEST_F(ServiceTest, PositionInEveryUnit) {
  Open();
  // 50 frames at 25 a second is 2000 ms, which the other units give as 2 and "0:02".
  CallLong(id::StepFrames, {Variant::FromLong(50)});
  EXPECT_EQ(CallLong(id::GetPositionInFrames), 50);
  EXPECT_EQ(CallLong(id::GetPositionInMS), 2000);
  EXPECT_EQ(CallLong(id::GetPositionInSec), 2);
  EXPECT_EQ(CallString(id::GetFormatPosition), u"0:02");
  EXPECT_EQ(CallString(id::GetTimeFormat), u"milliseconds");
}

TEST_F(ServiceTest, SetPositionToWhilePausedAndWhilePlaying) {
  Open();
  CallLong(id::GetLengthInMS);  // milliseconds, so SetPositionTo's target is in ms
  EXPECT_EQ(CallLong(id::PauseMovie), 0);
  // The argument is in seconds and is scaled to the current time format: 2 becomes 2000 ms.
  // Seeking keeps the paused state here and the playing state below.
  EXPECT_EQ(CallLong(id::SetPositionTo, {Variant::FromLong(2)}), 0);
  EXPECT_EQ(CallLong(id::GetPositionInMS), 2000);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(CallLong(id::PlayMovie), 0);
  EXPECT_TRUE(WaitFor([this] { return Playing(); }));
  EXPECT_EQ(CallLong(id::SetPositionTo, {Variant::FromLong(3)}), 0);
  EXPECT_TRUE(Playing());
  const std::int32_t position = CallLong(id::GetPositionInMS);
  // Playback goes on between the seek and the read, so the position gets a range and no exact
  // value.
  EXPECT_GE(position, 3000);
  EXPECT_LT(position, 4000);
}

TEST_F(ServiceTest, RelativeMovesAndSteps) {
  Open();
  CallLong(id::StepFrames, {Variant::FromLong(10)});
  EXPECT_EQ(CallLong(id::GetPositionInFrames), 10);
  CallLong(id::StepFrames, {Variant::FromLong(-4)});
  EXPECT_EQ(CallLong(id::GetPositionInFrames), 6);
  // From frame 6, 19 more is frame 25, which is 1000 ms. The move starts playback, so that is only
  // a lower bound.
  EXPECT_EQ(CallLong(id::ForwardByFrames, {Variant::FromLong(19)}), 0);
  EXPECT_TRUE(Playing());
  EXPECT_GE(CallLong(id::GetPositionInMS), 1000);
  CallLong(id::PauseMovie);
  EXPECT_EQ(CallLong(id::ForwardBySeconds, {Variant::FromLong(1)}), 0);
  EXPECT_EQ(ErrorProperty(), 0);
  EXPECT_TRUE(Playing());
  CallLong(id::PauseMovie);
  // Read while paused, so it is a fixed start, at least 2000 ms in. The rewind also starts
  // playback, so `after` may lie up to 500 ms past the exact target.
  const std::int32_t before = CallLong(id::GetPositionInMS);
  EXPECT_EQ(CallLong(id::RewindByMS, {Variant::FromLong(1500)}), 0);
  const std::int32_t after = CallLong(id::GetPositionInMS);
  EXPECT_GE(after, before - 1500);
  EXPECT_LT(after, before - 1000);
  EXPECT_EQ(CallLong(id::RewindBySeconds, {Variant::FromLong(60)}), 282);  // before the start
  // The moves start playback without Play or UnPause; only the two pauses were told.
  EXPECT_EQ(log_.events, (std::vector<com::MemberId>{event_id::Pause, event_id::Pause}));
}

TEST_F(ServiceTest, SpeedVolumeAndChannels) {
  Open();
  EXPECT_EQ(CallLong(id::SetSpeed, {Variant::FromLong(2000)}), 0);
  EXPECT_EQ(CallLong(id::GetRate), 2000);
  EXPECT_EQ(CallLong(id::SetVolume, {Variant::FromLong(500)}), 0);
  EXPECT_EQ(CallLong(id::GetVolume), 500);
  EXPECT_EQ(CallLong(id::SetLeftVolume, {Variant::FromLong(300)}), 0);
  EXPECT_EQ(CallLong(id::GetLeftVolume), 300);
  EXPECT_EQ(CallLong(id::SetRightVolume, {Variant::FromLong(200)}), 0);
  EXPECT_EQ(ErrorProperty(), 0);
  EXPECT_EQ(CallLong(id::GetRightVolume), 200);
  // An out-of-range volume still returns 0; the failure shows only in the Error property.
  EXPECT_EQ(CallLong(id::SetRightVolume, {Variant::FromLong(5000)}), 0);
  EXPECT_NE(ErrorProperty(), 0);
  const com::MemberId switches[] = {id::SetAudioOff, id::SetAudioOn,  id::SetLeftOff,
                                    id::SetLeftOn,   id::SetRightOff, id::SetRightOn};
  for (const com::MemberId member : switches) EXPECT_EQ(CallLong(member), 0) << std::hex << member;
  EXPECT_EQ(CallString(id::GetAudioStatus), u"on");
}

TEST_F(ServiceTest, SizeLocateAndTheTwoSizes) {
  Open();
  EXPECT_EQ(CallLong(id::SizeLocateMovie, {Variant::FromLong(0), Variant::FromLong(0),
                                           Variant::FromLong(200), Variant::FromLong(150)}),
            0);
  EXPECT_EQ(CallString(id::GetCurrentSize), u"0 0 200 150");
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Left and top are passed by value, so only width and height come back.
  EXPECT_EQ(
      CallLong(id::ExtractCurrentMovieSize, {Variant::FromLong(0), Variant::FromLong(0),
                                             Variant::RefLong(&width), Variant::RefLong(&height)}),
      0);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 150);
  EXPECT_EQ(CallLong(id::RestoreSizeDefault), 0);
  EXPECT_EQ(CallString(id::GetCurrentSize), u"0 0 320 240");
  // The default size is the media's own and does not follow the resize.
  EXPECT_EQ(CallString(id::GetDefaultSize), u"0 0 320 240");
  for (const com::MemberId member :
       {id::HideMovie, id::ShowMovie, id::MinimizeMovie, id::RestoreMovie}) {
    EXPECT_EQ(CallLong(member), 0) << std::hex << member;
  }
}

TEST_F(ServiceTest, VideoOffAndOn) {
  Open();
  EXPECT_EQ(CallLong(id::SetVideoOff), 0);
  EXPECT_EQ(CallString(id::GetVideoStatus), u"off");
  EXPECT_EQ(CallLong(id::SetVideoOn), 0);
  EXPECT_EQ(CallString(id::GetVideoStatus), u"on");
}

TEST_F(ServiceTest, ClosedDeviceAndBadFilesGiveCodesAndNoEvents) {
  Open();
  EXPECT_EQ(CallLong(id::CloseMovie), 0);
  const std::int32_t code = CallLong(id::PlayMovie);
  EXPECT_NE(code, 0);
  EXPECT_FALSE(CallString(id::CheckError, {Variant::FromLong(code)}).empty());
  EXPECT_NE(CallLong(id::OpenMovieWindow,
                     {Variant::FromString(Clip("notmedia.txt")), Variant::FromBoolean(0)}),
            0);
  EXPECT_NE(CallLong(id::OpenMovieWindow,
                     {Variant::FromString(Clip("missing.mp4")), Variant::FromBoolean(0)}),
            0);
  // The quote inside the name would end the quoted file name in the open command and add a second
  // alias, so the open has to fail.
  EXPECT_NE(
      CallLong(id::OpenMovieWindow, {Variant::FromString(Clip("clip320.mp4\" alias other \"")),
                                     Variant::FromBoolean(0)}),
      0);
  EXPECT_TRUE(log_.events.empty());
}

TEST_F(ServiceTest, OpenInAWindowOfItsOwn) {
  ASSERT_EQ(CallLong(id::OpenMovieWindow,
                     {Variant::FromString(Clip("clip320.mp4")), Variant::FromBoolean(-1)}),
            0);
  EXPECT_EQ(CallString(id::GetDefaultSize), u"0 0 320 240");
  EXPECT_EQ(CallLong(id::PlayMovie), 0);
  EXPECT_TRUE(WaitFor([this] { return Playing(); }));
}

}  // namespace
}  // namespace cinelark::testing
