// The service end to end on the generated media, through mciSendStringA: open and close,
// lengths and positions in both time formats, modes, play from/to, the end of media,
// bad files and the `all` switches. No window is asked for, so these run with or
// without an X display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "service_client.h"

namespace cinelark::testing {
namespace {

// 125 is also the highest position in frames: the frames themselves are numbered 0 to 124, and the
// end of the media lies one past the last.
constexpr std::int64_t kClipFrames = 125;  // 5 s at 25 fps
// Divided by kClipFrames this gives 40 ms a frame, the factor behind the conversions and the
// tolerance below.
constexpr std::int64_t kClipMs = 5000;

// Gives each test a freshly opened clip under the alias movie. The tests share one service, so
// whatever a test leaves open or changes would otherwise reach the next one.
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing first frees the alias, in case an earlier test left it taken. If either ASSERT
    // fails, GoogleTest skips the test body but still runs TearDown.
    ASSERT_EQ(Send("close all").code, 0);
    ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " type mpegvideo alias movie").code,
              0);
  }
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

// These are the values before any set, play or seek. Other tests rely on them, for example on the
// position starting at 0 and the format being milliseconds.
TEST_F(Playback, OpenLeavesTheDeviceStoppedAtTheStart) {
  EXPECT_EQ(Ask("status movie mode"), "stopped");
  EXPECT_EQ(Ask("status movie ready"), "true");
  EXPECT_EQ(Ask("status movie position"), "0");
  EXPECT_EQ(Ask("status movie time format"), "milliseconds");
  EXPECT_EQ(Ask("status movie speed"), "1000");
  EXPECT_EQ(Ask("status movie volume"), "1000");
  EXPECT_EQ(Ask("status movie audio"), "on");
  EXPECT_EQ(Ask("status movie video"), "on");
  EXPECT_EQ(Ask("status movie monitor input"), "file");
  EXPECT_EQ(Ask("info movie product"), "Cinelark Media Engine");
  EXPECT_EQ(Ask("info movie file"), MediaPath("clip320.mp4"));
}

TEST_F(Playback, LengthAndPositionInBothTimeFormats) {
  // The length in milliseconds may be off by one frame, 40 ms; the length in frames must be exact.
  EXPECT_LE(std::llabs(AskNumber("status movie length") - kClipMs), 40);
  ASSERT_EQ(Send("set movie time format frames wait").code, 0);
  EXPECT_EQ(Ask("status movie time format"), "frames");
  EXPECT_EQ(AskNumber("status movie length"), kClipFrames);
  ASSERT_EQ(Send("seek movie to 50").code, 0);
  EXPECT_EQ(Ask("status movie position"), "50");
  ASSERT_EQ(Send("set movie time format ms").code, 0);
  // Changing the format converts the position without moving it: frame 50 at 40 ms a frame is 2000
  // ms.
  EXPECT_EQ(AskNumber("status movie position wait"), 2000);
  ASSERT_EQ(Send("set movie time format milliseconds").code, 0);
  EXPECT_EQ(Send("set movie time format smpte").code, 293);
  // The refused format leaves the one set before it in force.
  EXPECT_EQ(Ask("status movie time format"), "milliseconds");
}

TEST_F(Playback, PlayFromToEndsAtTheTarget) {
  ASSERT_EQ(Send("set movie time format frames").code, 0);
  // With wait, Send returns only once the play has ended, so the position read next is final and
  // needs no polling.
  ASSERT_EQ(Send("play movie from 10 to 20 wait").code, 0);
  EXPECT_EQ(Ask("status movie position"), "20");
  // Any mode but playing will do here; the test does not fix which one a play to a target ends in.
  EXPECT_NE(Ask("status movie mode"), "playing");
}

TEST_F(Playback, EndOfMediaLeavesTheDeviceStoppedAtTheLength) {
  ASSERT_EQ(Send("set movie time format frames").code, 0);
  // Starting at frame 110 leaves 15 frames, about 600 ms, so the end is reached without playing
  // the whole clip.
  ASSERT_EQ(Send("play movie from 110 wait").code, 0);
  EXPECT_EQ(Ask("status movie mode"), "stopped");
  EXPECT_EQ(AskNumber("status movie position"), kClipFrames);
}

// Each step starts from the mode the previous one left, so the order of the rows matters. It
// covers a pause from stopped as well as from playing, and shows that a seek ends in stopped from
// both paused and playing, after which resume plays again.
TEST_F(Playback, ModesFollowTheTransport) {
  struct Step {
    const char* command;
    const char* mode;
  };
  for (const Step& step : {Step{"play movie", "playing"}, Step{"pause movie", "paused"},
                           Step{"resume movie", "playing"}, Step{"stop movie", "stopped"},
                           Step{"pause movie", "paused"}, Step{"seek movie to start", "stopped"},
                           Step{"resume movie", "playing"}, Step{"seek movie to end", "stopped"}}) {
    ASSERT_EQ(Send(step.command).code, 0) << step.command;
    EXPECT_EQ(Ask("status movie mode"), step.mode) << step.command;
  }
  // The last step was a seek to the end, and the position there equals the length.
  EXPECT_EQ(AskNumber("status movie position"), AskNumber("status movie length"));
}

// 126 is one past the clip's 125 frames, while 99999999999 does not even fit 32 bits; both must
// give the same range error. Starting from frame 30 instead of 0 makes it visible if a refused
// command resets the position or starts to play.
TEST_F(Playback, PositionsOutsideTheMediaChangeNothing) {
  ASSERT_EQ(Send("set movie time format frames").code, 0);
  ASSERT_EQ(Send("seek movie to 30").code, 0);
  for (const char* command : {"play movie from -1", "play movie to 126", "seek movie to 126",
                              "seek movie to -5", "play movie from 99999999999"}) {
    EXPECT_EQ(Send(command).code, 282) << command;
    EXPECT_EQ(Ask("status movie position"), "30") << command;
    EXPECT_EQ(Ask("status movie mode"), "stopped") << command;
  }
}

// Each setting reads back through its status item, as the device was told.
TEST_F(Playback, SettingsReadBackThroughStatus) {
  struct Row {
    const char* command;
    const char* query;
    const char* reply;
  };
  // The rows run on one device and their effects add up; the checks after the loop read the speed
  // and volume set here.
  for (const Row& row :
       {Row{"set movie speed 500", "status movie speed", "500"},
        Row{"setaudio movie volume to 250", "status movie volume", "250"},
        Row{"setaudio movie left volume to 100", "status movie left volume", "100"},
        Row{"setaudio movie right volume to 900", "status movie right volume", "900"},
        Row{"set movie audio all off", "status movie audio", "off"},
        Row{"set movie audio all on", "status movie audio", "on"},
        Row{"set movie video off", "status movie video", "off"},
        Row{"set movie video on", "status movie video", "on"}}) {
    ASSERT_EQ(Send(row.command).code, 0) << row.command;
    EXPECT_EQ(Ask(row.query), row.reply) << row.command;
  }
  // Values just outside the limits at either end, which must be refused and must leave the earlier
  // setting alone.
  for (const char* command : {"set movie speed 0", "set movie speed 16001",
                              "setaudio movie volume to 1001", "setaudio movie volume to -1"}) {
    EXPECT_EQ(Send(command).code, 282) << command;
  }
  EXPECT_EQ(Ask("status movie speed"), "500");
  // Still 250 although the left and right volumes were set to 100 and 900 afterwards: a channel's
  // volume does not change the overall one.
  EXPECT_EQ(Ask("status movie volume"), "250");
  // The door item belongs to the set command, as "set cdaudio door" shows, so this parses and is
  // refused for this device.
  EXPECT_EQ(Send("set movie door open").code, 274);
}

TEST_F(Playback, StepsAreWholeFramesAndLeaveTheDevicePaused) {
  struct Row {
    const char* command;
    const char* position;
  };
  // Positions are compared in frames, so the format has to be set before the first step.
  ASSERT_EQ(Send("set movie time format frames").code, 0);
  // Each row continues from the position before it: 0+5=5, +1=6, -1=5, then -10 and -3 both stop
  // at 0. Stepping by 500 stops at 124, the last frame, and not at 125, where a seek to the end
  // goes.
  for (const Row& row : {Row{"step movie by 5", "5"}, Row{"step movie", "6"},
                         Row{"step movie reverse", "5"}, Row{"step movie by -10", "0"},
                         Row{"step movie by 3 reverse", "0"}, Row{"step movie by 500", "124"}}) {
    ASSERT_EQ(Send(row.command).code, 0) << row.command;
    EXPECT_EQ(Ask("status movie position"), row.position) << row.command;
    EXPECT_EQ(Ask("status movie mode"), "paused") << row.command;
  }
  // A negative count already means backwards, so combining it with reverse is refused and does not
  // turn the direction round again.
  EXPECT_EQ(Send("step movie by -2 reverse").code, 284);
}

TEST_F(Playback, MediaFactsOfTheClip) {
  // Frame rates are reported in thousandths: 25 frames a second reads 25000.
  EXPECT_EQ(Ask("status movie frame rate"), "25000");
  EXPECT_EQ(Ask("status movie nominal frame rate wait"), "25000");
  EXPECT_GT(AskNumber("status movie bitsperpel"), 0);
  EXPECT_EQ(Ask("status movie monitor output"), "file");
  EXPECT_NE(Ask("info movie version").find("GStreamer"), std::string::npos);
}

TEST_F(Playback, SetAllVideoSwitchesEveryOpenDevice) {
  // A second device is needed here: with only one open, a switch that reached just the first
  // device would pass too.
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.webm")) + " alias second").code, 0);
  EXPECT_EQ(Send("set all video off").code, 0);
  EXPECT_EQ(Ask("status movie video"), "off");
  EXPECT_EQ(Ask("status second video"), "off");
  EXPECT_EQ(Send("set all video on").code, 0);
  EXPECT_EQ(Ask("status movie video"), "on");
  EXPECT_EQ(Ask("status second video"), "on");
  EXPECT_EQ(Send("where all source").code, 279);  // play all runs on every device
}

TEST_F(Playback, AliasStaysTakenUntilClosed) {
  // Upper case on purpose: aliases are compared without regard to case, so MOVIE collides with the
  // movie opened by SetUp, and "close Movie" frees it. The same command must then succeed, which
  // shows that the alias was the only obstacle.
  const std::string open = "open " + Quoted(MediaPath("clip320.mp4")) + " alias MOVIE";
  EXPECT_EQ(Send(open).code, 289);
  ASSERT_EQ(Send("close Movie").code, 0);
  EXPECT_EQ(Send("status movie mode").code, 263);
  EXPECT_EQ(Send(open).code, 0);
}

struct BadFile {
  const char* name;
  std::int32_t code;
};

// Names the case by its file in the test output, where GoogleTest would otherwise have no readable
// form for the struct.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

// A table of cases, each leaving nothing open behind it.
template <typename Case>
class ClosingAll : public ::testing::TestWithParam<Case> {
 protected:
  // Runs after a failed ASSERT too, so the next case finds its alias free. The result is not
  // checked, as the case itself has already judged its commands.
  void TearDown() override { Send("close all"); }
};

class BadFiles : public ClosingAll<BadFile> {};

TEST_P(BadFiles, AreRefusedWithTheirCode) {
  const std::string command =
      "open " + Quoted(MediaPath(GetParam().name)) + " type mpegvideo alias bad";
  EXPECT_EQ(Send(command).code, GetParam().code);
  // A refused open must not leave the alias behind, hence the unknown device here.
  EXPECT_EQ(Send("status bad mode").code, 263);
}

// A file that is not there gives 275; files that exist but cannot be opened as media give 296.
INSTANTIATE_TEST_SUITE_P(Media, BadFiles,
                         ::testing::Values(BadFile{"does-not-exist.mp4", 275},
                                           BadFile{"notmedia.txt", 296},
                                           BadFile{"headless.mp4", 296}));

// A close in each state of the transport. The teardown stops the video sink first and
// closes it last: a decoder still running, or one waiting to hand a paused sink its
// frame, must neither hold the close up nor allocate from a sink already closed (which
// AddressSanitizer reports). A few rounds each, since the decoder's timing varies.
struct CloseCase {
  // Becomes part of the test's name, so it must be unique within the suite and consist of letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> commands;  // after the open
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseIn : public ClosingAll<CloseCase> {};

TEST_P(CloseIn, ReturnsAndTheAliasOpensAgain) {
  const std::string open =
      "open " + Quoted(MediaPath("clip1080.mp4")) + " type mpegvideo alias movie";
  for (int round = 0; round < 4; ++round) {
    // From the second round on, this also proves that the close before it really released the
    // alias.
    ASSERT_EQ(Send(open).code, 0);
    for (const std::string& command : GetParam().commands) {
      ASSERT_EQ(Send(command).code, 0) << command;
    }
    ASSERT_EQ(Send("close movie").code, 0);
  }
}

// The Opened case has no commands, so its close follows the open directly. The lambda names each
// test after its row instead of its index.
INSTANTIATE_TEST_SUITE_P(
    States, CloseIn,
    ::testing::Values(CloseCase{"Opened", {}}, CloseCase{"Playing", {"play movie"}},
                      CloseCase{"Paused", {"play movie", "pause movie"}},
                      CloseCase{"Stopped", {"play movie", "stop movie"}},
                      CloseCase{"Stepped", {"step movie by 3"}},
                      CloseCase{"SeekingWhilePlaying", {"play movie", "seek movie to 2000"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A file cut short is not treated as a bad file: it opens, and a play with wait ends normally
// instead of failing or hanging. Without the fixture, the tests in this group close what they open
// themselves.
TEST(PlaybackFiles, TruncatedFileOpensAndPlaysToItsEnd) {
  ASSERT_EQ(Send("open " + Quoted(MediaPath("truncated.mp4")) + " alias t").code, 0);
  EXPECT_EQ(Send("play t wait").code, 0);
  EXPECT_EQ(Ask("status t mode"), "stopped");
  EXPECT_EQ(Send("close t").code, 0);
}

TEST(PlaybackFiles, UnreadableFileIsNotFound) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  // The process id keeps two test runs on one machine out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cinelark-mci-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "locked.mp4";
  std::filesystem::copy_file(MediaPath("clip320.mp4"), file,
                             std::filesystem::copy_options::overwrite_existing);
  // The permissions go only after the copy is complete. Removing the directory later still works,
  // because deleting a file needs rights on its directory and not on the file.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  EXPECT_EQ(Send("open " + Quoted(file.string()) + " alias locked").code, 275);
  std::filesystem::remove_all(dir);
}

// The name is made at test time; it carries blanks, doubled quotes and non-ASCII text.
TEST(PlaybackFiles, NamesWithBlanksQuotesAndNonAscii) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cinelark-mci-names-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The two blanks in a row would show any folding of blanks inside quotes. A hex escape runs on
  // for as long as hex digits follow, so a letter from a to f directly after one would be
  // swallowed; the t here is not a hex digit.
  const std::string name = "clip with  blanks \"q\" \xC3\xA9t\xC3\xA9 \xE5\x8B\x95\xE7\x94\xBB.mp4";
  const std::filesystem::path file = dir / name;
  std::filesystem::copy_file(MediaPath("clip320.mp4"), file,
                             std::filesystem::copy_options::overwrite_existing);
  std::string escaped;
  // Doubles each quote, so "q" in the name is sent as ""q"", and everything else is copied byte by
  // byte.
  for (const char c : file.string()) escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
  EXPECT_EQ(Send("open \"" + escaped + "\" type mpegvideo alias named").code, 0);
  // The reply carries the real name, with single quotes, and not the doubled form that was sent.
  EXPECT_EQ(Ask("info named file"), file.string());
  EXPECT_EQ(Ask("status named mode"), "stopped");
  EXPECT_EQ(Send("close named").code, 0);
  // Written the way the control writes it (no doubling), the same name must not open.
  EXPECT_NE(Send("open \"" + file.string() + "\" type mpegvideo alias named").code, 0);
  // The quote before q closes the text early and q follows it without a blank, so the command is
  // refused and the alias stays unknown.
  EXPECT_EQ(Send("status named mode").code, 263);
  std::filesystem::remove_all(dir);
}

// The open succeeds, as sound alone is valid media; what fails is each command that needs a
// picture or a window, with the same code.
TEST(PlaybackFiles, AudioOnlyMediaHasNoWindow) {
  ASSERT_EQ(Send("open " + Quoted(MediaPath("audio.ogg")) + " alias a").code, 0);
  for (const char* command : {"where a source", "where a destination max", "put a window",
                              "put a window at 0 0 100 100", "window a state hide"}) {
    EXPECT_EQ(Send(command).code, 346) << command;
  }
  EXPECT_EQ(Send("close a").code, 0);
}

// With an X display the device's own window answers the window commands.
TEST(PlaybackWindow, OwnWindowTakesPlacementAndReportsSizes) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias w").code, 0);
  EXPECT_EQ(Ask("where w source"), "0 0 320 240");
  EXPECT_EQ(Send("put w window at 10 20 200 150").code, 0);
  // The window was placed at 10 20, but the destination is measured inside the window, so it
  // starts at 0 0 and only the size 200 by 150 carries over.
  EXPECT_EQ(Ask("where w destination"), "0 0 200 150");
  EXPECT_EQ(Ask("where w destination max"), "0 0 200 150");
  EXPECT_EQ(Send("put w window").code, 0);
  // Putting the window without a rectangle brings back the clip's natural size.
  EXPECT_EQ(Ask("where w destination max"), "0 0 320 240");
  // Only acceptance is checked here, including both spellings of minimize; the resulting window
  // state is not read back.
  for (const char* state : {"hide", "show", "minimized", "minimize", "restore"}) {
    EXPECT_EQ(Send(std::string("window w state ") + state).code, 0) << state;
  }
  EXPECT_EQ(Send("close w").code, 0);
}

}  // namespace
}  // namespace cinelark::testing
