// Opening and closing media, the OpenMedia event with Filename by reference, messages,
// and the size extractors.
#include <gtest/gtest.h>

#include "cinelark/video_player_ids.h"
#include "members_fixture.h"

namespace cinelark::testing {
namespace {

constexpr const char* kClose = "close movie";

struct OpenCase {
  const char* name;
  std::u16string file;
  // 0 opens into the surface; the rows try both -1 and 1 for a window of its own.
  std::int16_t new_window;
  // What the site reports as its surface. It is written as signed decimal after `parent`, and must
  // not show up in the command when new_window is nonzero.
  std::int32_t handle;
  // Compared exactly, so the blank after `child` in the surface rows counts.
  std::string open_command;
  friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

class OpenMovieWindowTest : public MembersTest, public ::testing::WithParamInterface<OpenCase> {};

// The close goes out before the open because both use the alias `movie`. Filename ends up as the
// given name in one more pair of quotes, and the code comes back as the result, not through Error.
TEST_P(OpenMovieWindowTest, ClosesThenOpensAndRaisesOpenMedia) {
  const OpenCase& c = GetParam();
  site_.handle = c.handle;
  EXPECT_EQ(members_.OpenMovieWindow(c.file, c.new_window), 0);
  EXPECT_EQ(Scripted::Commands(), (std::vector<std::string>{kClose, c.open_command}));
  EXPECT_EQ(members_.Filename(), u"\"" + c.file + u"\"");
  EXPECT_EQ(site_.events, std::vector<std::int32_t>{event_id::OpenMedia});
  EXPECT_EQ(members_.Error(), kUntouched);
}

// The smallest 32-bit handle is written as -2147483647 - 1 because 2147483648 does not fit an int
// before the minus is applied. In the last row the name already has quotes: each is doubled and
// the whole is quoted again, which makes three on either side in the command, while Filename gets
// just one extra pair.
INSTANTIATE_TEST_SUITE_P(
    Commands, OpenMovieWindowTest,
    ::testing::Values(
        OpenCase{"IntoSurface", u"/media/a b.mp4", 0, 12345,
                 "open \"/media/a b.mp4\" type mpegvideo alias movie parent 12345 style child "},
        OpenCase{"NegativeHandle", u"x.mp4", 0, -2147483647 - 1,
                 "open \"x.mp4\" type mpegvideo alias movie parent -2147483648 style child "},
        OpenCase{"NewWindowTrue", u"x.mp4", -1, 7, "open \"x.mp4\" type mpegvideo alias movie"},
        OpenCase{"NewWindowOne", u"x.mp4", 1, 7, "open \"x.mp4\" type mpegvideo alias movie"},
        OpenCase{"QuotesInTheNameAreDoubledForTheService", u"\"x.mp4\"", 0, 7,
                 "open \"\"\"x.mp4\"\"\" type mpegvideo alias movie parent 7 style child "}));

// An empty name is turned down with -1 before the close is sent, so a movie that is already open
// stays open and Filename keeps its value.
TEST_F(MembersTest, OpenMovieWindowWithEmptyNameDoesNothing) {
  members_.SetFilename(u"kept");
  for (const std::int16_t new_window : {std::int16_t{0}, std::int16_t{-1}}) {
    EXPECT_EQ(members_.OpenMovieWindow(u"", new_window), -1);
  }
  EXPECT_TRUE(Scripted::Commands().empty());
  EXPECT_TRUE(site_.events.empty());
  EXPECT_EQ(members_.Filename(), u"kept");
}

// The name is passed plain both times and replaces Filename, so the quotes do not pile up as they
// do with OpenMovie.
TEST_F(MembersTest, OpenMovieWindowTwiceSendsTheSameCommand) {
  members_.OpenMovieWindow(u"a.mp4", 0);
  members_.OpenMovieWindow(u"a.mp4", 0);
  const auto commands = Scripted::Commands();
  // Close, open, close, open. The assertion stops the test before places 1 and 3 are read from a
  // shorter list.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[1], commands[3]);
  EXPECT_EQ(members_.Filename(), u"\"a.mp4\"");
}

// The refused close, 263, neither stops the open nor reaches the caller; the result is the open's
// 275. Filename has been changed by then and is not put back.
TEST_F(MembersTest, FailedOpenReturnsCodeAndRaisesNothing) {
  Scripted::On(kClose, 263);
  Scripted::On("open \"gone.mp4\" type mpegvideo alias movie", 275);
  EXPECT_EQ(members_.OpenMovieWindow(u"gone.mp4", -1), 275);
  EXPECT_TRUE(site_.events.empty());
  EXPECT_EQ(members_.Filename(), u"\"gone.mp4\"");
}

// OpenMovie quotes the stored Filename and stores it again, so the second call sends two pairs.
// Unlike OpenMovieWindow it does not double inner quotes, and it passes the surface with `handle`
// instead of `parent`.
TEST_F(MembersTest, OpenMovieAddsAPairOfQuotesEachCall) {
  site_.handle = 99;
  members_.SetFilename(u"clip.mp4");
  members_.OpenMovie();
  members_.OpenMovie();
  EXPECT_EQ(Scripted::Commands(),
            (std::vector<std::string>{
                kClose, "open \"clip.mp4\" type mpegvideo alias movie handle 99", kClose,
                "open \"\"clip.mp4\"\" type mpegvideo alias movie handle 99"}));
  EXPECT_EQ(site_.events, (std::vector<std::int32_t>{event_id::OpenMedia, event_id::OpenMedia}));
}

TEST_F(MembersTest, OpenMovieWithEmptyFilenameSendsEmptyQuotes) {
  site_.handle = 5;
  members_.OpenMovie();
  EXPECT_EQ(Scripted::Commands().back(), "open \"\" type mpegvideo alias movie handle 5");
}

// The handler gets a pointer to the text and may write through it. It sees the name already
// quoted, and what it writes becomes Filename, but the movie is not opened again: the commands
// stay at one close and one open.
TEST_F(MembersTest, OpenMediaHandlerChangesFilenameByReference) {
  site_.handler = [](std::int32_t id, std::u16string* text) {
    ASSERT_EQ(id, event_id::OpenMedia);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, u"\"a.mp4\"");
    *text = u"renamed";
  };
  EXPECT_EQ(members_.OpenMovieWindow(u"a.mp4", 0), 0);
  EXPECT_EQ(members_.Filename(), u"renamed");
  EXPECT_EQ(Scripted::Commands().size(), 2u);
}

TEST_F(MembersTest, CloseMovieReturnsTheServiceCodeAndChangesNothing) {
  members_.SetFilename(u"\"a\"");
  Scripted::On(kClose, 263);
  EXPECT_EQ(members_.CloseMovie(), 263);
  EXPECT_EQ(members_.Filename(), u"\"a\"");
  EXPECT_EQ(members_.Error(), kUntouched);
  EXPECT_TRUE(site_.events.empty());
}

struct CheckErrorCase {
  const char* name;
  bool omitted;
  std::int32_t argument;
  std::int32_t error;
  // The code the service must be asked about: the argument, or Error when the argument is omitted
  // or 0.
  std::int32_t asked;
  friend void PrintTo(const CheckErrorCase& c, std::ostream* os) { *os << c.name; }
};

class CheckErrorTest : public MembersTest, public ::testing::WithParamInterface<CheckErrorCase> {};

// The message is scripted for the expected code alone. Asking must leave the caller's argument and
// Error as they were and send no command.
TEST_P(CheckErrorTest, AsksForTheChosenCode) {
  const CheckErrorCase& c = GetParam();
  ScriptedSetMessage(c.asked, "the message", kScriptedWrite);
  members_.SetError(c.error);
  std::int32_t argument = c.argument;
  EXPECT_EQ(members_.CheckError(c.omitted ? nullptr : &argument), u"the message");
  // Must hold before place 0 is read below.
  ASSERT_EQ(ScriptedMessageCount(), 1u);
  EXPECT_EQ(ScriptedMessageCode(0), c.asked);
  EXPECT_EQ(ScriptedMessageCapacity(0), 255u);
  EXPECT_EQ(argument, c.argument);
  EXPECT_EQ(members_.Error(), c.error);
  EXPECT_TRUE(Scripted::Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, CheckErrorTest,
                         ::testing::Values(CheckErrorCase{"Omitted", true, 0, 263, 263},
                                           CheckErrorCase{"Zero", false, 0, 263, 263},
                                           CheckErrorCase{"Argument", false, 275, 263, 275},
                                           CheckErrorCase{"ArgumentWithErrorZero", false, 296, 0,
                                                          296}));

// With nothing written there is no message to return, and the call ends in run-time error 5, not
// in an empty text.
TEST_F(MembersTest, CheckErrorFailsWhenTheServiceWritesNothing) {
  ScriptedSetMessage(263, "", kScriptedNothing);
  members_.SetError(263);
  EXPECT_EQ(RuntimeErrorOf([&] { members_.CheckError(nullptr); }), 5);
}

struct SizeCase {
  const char* name;
  std::string reply;
  int write;
  int code;
  std::int32_t width;
  std::int32_t height;
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

// Preset values no reply here contains. They differ from each other, so an output left alone can
// be told from one that was written or swapped.
constexpr std::int32_t kCallerWidth = -7;
constexpr std::int32_t kCallerHeight = -9;

class ExtractSizeTest : public MembersTest, public ::testing::WithParamInterface<SizeCase> {
 protected:
  // The extractor returns 0 even when the query fails; the query's code is found in Error only.
  // Both outputs start at the preset values, which shows for each whether it was written.
  void Check(const char* command,
             const std::function<std::int32_t(std::int32_t*, std::int32_t*)>& call) {
    const SizeCase& c = GetParam();
    Scripted::On(command, c.code, c.reply, c.write);
    std::int32_t width = kCallerWidth;
    std::int32_t height = kCallerHeight;
    EXPECT_EQ(call(&width, &height), 0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(members_.Error(), c.code);
    EXPECT_EQ(Scripted::Commands(), std::vector<std::string>{command});
  }
};

// The 123 and 456 passed in must leave no trace in the command or the outputs.
TEST_P(ExtractSizeTest, Current) {
  Check("where movie destination max", [this](std::int32_t* w, std::int32_t* h) {
    return members_.ExtractCurrentMovieSize(123, 456, w, h);
  });
}

TEST_P(ExtractSizeTest, Default) {
  Check("where movie source", [this](std::int32_t* w, std::int32_t* h) {
    return members_.ExtractDefaultMovieSize(w, h);
  });
}

// Width and height are written independently: an overflowing one keeps the caller's value while
// the other is still set. A reply of fewer than four numbers may give width 0 and leave height
// alone. In MoreWords the text after the third blank is read as one number with its blank dropped,
// 2889. Halves go to the even neighbour, so 352.5 gives 352 and 287.5 gives 288.
INSTANTIATE_TEST_SUITE_P(
    Replies, ExtractSizeTest,
    ::testing::Values(
        SizeCase{"FourNumbers", "0 0 352 288", kScriptedWrite, 0, 352, 288},
        SizeCase{"FailedQueryStillSplit", "0 0 352 288", kScriptedWrite, 346, 352, 288},
        SizeCase{"Empty", "", kScriptedWrite, 0, 0, kCallerHeight},
        SizeCase{"Unwritten", "", kScriptedNothing, 346, 0, kCallerHeight},
        SizeCase{"OneBlank", "352 288", kScriptedWrite, 0, 352, 288},
        SizeCase{"TwoBlanks", "0 0 352", kScriptedWrite, 0, 0, kCallerHeight},
        SizeCase{"NoNul", "0 0 352 288", kScriptedFill, 0, 0, kCallerHeight},
        SizeCase{"WidthOverflows", "0 0 99999999999 288", kScriptedWrite, 0, kCallerWidth, 288},
        SizeCase{"HeightOverflows", "0 0 352 99999999999", kScriptedWrite, 0, 352, kCallerHeight},
        SizeCase{"MoreWords", "0 0 352 288 9", kScriptedWrite, 0, 352, 2889},
        SizeCase{"Decimals", "0 0 352.5 287.5", kScriptedWrite, 0, 352, 288}));

}  // namespace
}  // namespace cinelark::testing
