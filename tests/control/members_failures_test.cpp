// Members that fail with a run-time error, and what a failed or earlier query leaves for
// the next one: the Error value and the reply text.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "member_cases.h"

namespace cinelark::testing {
namespace {

// Members that fail with a run-time error: the commands sent up to the failure and the
// Error value the caller finds.
struct FailureCase {
  const char* name;
  std::function<void(VideoPlayerMembers&)> call;
  std::vector<Rule> script;
  // The whole list in order. A move that overflows ends at its position query, so no `play movie
  // from` may appear here.
  std::vector<std::string> commands;
  // The code of the recorded query, stored before its reply is examined: IsMoviePausedNoNul finds
  // 263 here though the call ends in error 5. The row that fails before sending anything expects
  // kUntouched.
  std::int32_t error;
  // What RuntimeError::Code() must give: in this table 5 for a reply scripted with kScriptedFill,
  // 6 for a number outside 32 bits, 13 for text that GetRightVolume cannot read as a number.
  // RuntimeErrorOf gives 0 for a call that returns, so a missing error fails the row.
  int number;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class MemberFailureTest : public MembersTest, public ::testing::WithParamInterface<FailureCase> {};

// The call has to end in a RuntimeError; the checks after it then show how far it got. An
// exception of another type is not caught by RuntimeErrorOf and fails the test by itself.
TEST_P(MemberFailureTest, FailsAfterRecording) {
  const FailureCase& c = GetParam();
  Script(c.script);
  EXPECT_EQ(RuntimeErrorOf([&] { c.call(members_); }), c.number);
  EXPECT_EQ(Scripted::Commands(), c.commands);
  EXPECT_EQ(members_.Error(), c.error);
  EXPECT_TRUE(site_.events.empty());
}

// One more than 2147483647, the largest signed 32-bit value, so reading it must give error 6.
constexpr const char* kHuge = "2147483648";

// Overflow can come from the reply or from the arithmetic. RewindBySeconds(3000000) needs
// 3000000000 ms, ForwardByMS(1) adds to 2147483647, and ForwardBySeconds(-2147483) gives
// -2147483000, which fits until the position of -1000 takes it to -2147484000. These moves send
// the time format twice, once for the move and once for its position query. SetPositionTo(2147484)
// makes 2147484000, 353 too many, before it sends a command, so its script and command list are
// empty.
INSTANTIATE_TEST_SUITE_P(
    RuntimeErrors, MemberFailureTest,
    ::testing::Values(FailureCase{"GetStatusNoNul",
                                  [](M& m) { m.GetStatus(); },
                                  {{kMode, 0, "paused", kScriptedFill}},
                                  {kMode},
                                  0,
                                  5},
                      FailureCase{"IsMoviePausedNoNul",
                                  [](M& m) { m.IsMoviePaused(); },
                                  {{kMode, 263, "paused", kScriptedFill}},
                                  {kMode},
                                  263,
                                  5},
                      FailureCase{"CheckDeviceReadyNoNul",
                                  [](M& m) { m.CheckDeviceReady(); },
                                  {{"status movie ready", 0, "x", kScriptedFill}},
                                  {"status movie ready"},
                                  0,
                                  5},
                      FailureCase{"GetTimeFormatNoNul",
                                  [](M& m) { m.GetTimeFormat(); },
                                  {{"status movie time format", 0, "x", kScriptedFill}},
                                  {"status movie time format"},
                                  0,
                                  5},
                      FailureCase{"GetDeviceNameNoNul",
                                  [](M& m) { m.GetDeviceName(); },
                                  {{"info movie product", 0, "x", kScriptedFill}},
                                  {"info movie product"},
                                  0,
                                  5},
                      FailureCase{"GetCurrentSizeNoNul",
                                  [](M& m) { m.GetCurrentSize(); },
                                  {{"where movie destination max", 0, "x", kScriptedFill}},
                                  {"where movie destination max"},
                                  0,
                                  5},
                      FailureCase{"GetVolumeOverflow",
                                  [](M& m) { m.GetVolume(); },
                                  {{"status movie volume", 0, kHuge}},
                                  {"status movie volume"},
                                  0,
                                  6},
                      FailureCase{"GetLengthInMSOverflow",
                                  [](M& m) { m.GetLengthInMS(); },
                                  {{kLength, 0, "99999999999"}},
                                  {kMs, kLength},
                                  0,
                                  6},
                      FailureCase{"GetFormatPositionOverflow",
                                  [](M& m) { m.GetFormatPosition(); },
                                  {{kPosWait, 0, kHuge}},
                                  {kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"GetRightVolumeEmpty",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 282, ""}},
                                  {"status movie right volume"},
                                  282,
                                  13},
                      FailureCase{"GetRightVolumeInnerBlank",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "5 00"}},
                                  {"status movie right volume"},
                                  0,
                                  13},
                      FailureCase{"GetRightVolumeLetters",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "500x"}},
                                  {"status movie right volume"},
                                  0,
                                  13},
                      FailureCase{"GetRightVolumeOverflow",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "3000000000"}},
                                  {"status movie right volume"},
                                  0,
                                  6},
                      FailureCase{"GetRightVolumeNoNul",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "5", kScriptedFill}},
                                  {"status movie right volume"},
                                  0,
                                  5},
                      FailureCase{"RewindBySecondsOverflow",
                                  [](M& m) { m.RewindBySeconds(3000000); },
                                  {{kPosWait, 0, "1000"}},
                                  {kMs, kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"ForwardByMSOverflow",
                                  [](M& m) { m.ForwardByMS(1); },
                                  {{kPosWait, 0, "2147483647"}},
                                  {kMs, kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"ForwardBySecondsOverflow",
                                  [](M& m) { m.ForwardBySeconds(-2147483); },
                                  {{kPosWait, 0, "-1000"}},
                                  {kMs, kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"RewindByFramesPositionOverflow",
                                  [](M& m) { m.RewindByFrames(1); },
                                  {{kPos, 0, kHuge}},
                                  {kFrames, kFramesWait, kPos},
                                  0,
                                  6},
                      FailureCase{"SetPositionToOverflow",
                                  [](M& m) { m.SetPositionTo(2147484); },
                                  {},
                                  {},
                                  kUntouched,
                                  6}));

// GetBitsPerPixel does not record its code. Its own query succeeds with 0, yet Error still holds
// the 263 of the volume query before it, so a caller cannot use Error to judge this member.
TEST_F(MembersTest, BitsPerPixelAfterFailedVolumeKeepsTheVolumeCode) {
  Script(
      {{"status movie volume", 263, "", kScriptedNothing}, {"status movie bitsperpel", 0, "24"}});
  // Called for what it leaves behind: it replaces the 4242 from SetUp with 263.
  members_.GetVolume();
  EXPECT_EQ(members_.GetBitsPerPixel(), 24);
  EXPECT_EQ(members_.Error(), 263);
}

// Numeric queries read a reply area that outlives the call. The left volume query fails and writes
// nothing, so the 750 of the earlier query is read again; only Error tells the caller that the
// answer is old.
TEST_F(MembersTest, FailedQueryAnswersFromTheEarlierReply) {
  Script(
      {{"status movie volume", 0, "750"}, {"status movie left volume", 263, "", kScriptedNothing}});
  members_.GetVolume();
  EXPECT_EQ(members_.GetLeftVolume(), 750);
  EXPECT_EQ(members_.Error(), 263);
}

// Three replies of falling length share the reply area. A text result stops at the first NUL, so
// the tails of the longer replies stay out of it.
TEST_F(MembersTest, TextQueryReturnsOnlyTheNewestReply) {
  Script({{"info movie version", 0, "Cinelark 0.1.0 with GStreamer 1.22.0"},
          {"info movie product", 0, "Cinelark"},
          {"status movie ready", 0, "true"}});
  members_.GetDeviceVersion();
  EXPECT_EQ(members_.GetDeviceName(), u"Cinelark");
  EXPECT_EQ(members_.CheckDeviceReady(), u"true");
  // The area itself is not cleared between queries. "true" and its NUL cover places 0 to 4, "ark"
  // and a NUL remain from "Cinelark", and the 0 at place 9 remains from "0.1.0". The length 10 is
  // passed because the text holds NULs, and the literal is split so that the last 0 is not read as
  // part of the octal escape.
  EXPECT_EQ(members_.Reply().substr(0, 10), std::u16string(u"true\0ark\0"
                                                           u"0",
                                                           10));
}

}  // namespace
}  // namespace cinelark::testing
