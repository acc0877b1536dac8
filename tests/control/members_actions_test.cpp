// The members that send one command and return its code, and the table test every
// group's members run through.
#include <gtest/gtest.h>

#include "member_cases.h"

namespace cinelark::testing {
namespace {

// The script goes in first and the call runs inside the first comparison, so the three checks
// after it see what that one call left: its commands in order, Error, and the events raised. SetUp
// has put 4242 in Error beforehand.
TEST_P(MemberCommandTest, SendsRecordsAndReturns) {
  const MemberCase& c = GetParam();
  Script(c.script);
  EXPECT_EQ(c.call(members_), c.result);
  EXPECT_EQ(Scripted::Commands(), c.commands);
  EXPECT_EQ(members_.Error(), c.error);
  EXPECT_EQ(site_.events, c.events);
}

// Members that send one command and return its code, leaving Error alone.
std::vector<MemberCase> ActionCases() {
  struct Action {
    const char* name;
    std::int32_t (M::*member)();
    const char* command;
  };
  const Action actions[] = {
      {"PlayFullScreen", &M::PlayFullScreen, "play movie fullscreen"},
      {"RestoreSizeDefault", &M::RestoreSizeDefault, "put movie window"},
      {"MinimizeMovie", &M::MinimizeMovie, "window movie state minimized"},
      {"HideMovie", &M::HideMovie, "window movie state hide"},
      {"ShowMovie", &M::ShowMovie, "window movie state show"},
      {"RestoreMovie", &M::RestoreMovie, "window movie state restore"},
      {"SetAudioOn", &M::SetAudioOn, "set movie audio all on"},
      {"SetAudioOff", &M::SetAudioOff, "set movie audio all off"},
      {"SetLeftOn", &M::SetLeftOn, "set movie audio left on"},
      {"SetLeftOff", &M::SetLeftOff, "set movie audio left off"},
      {"SetRightOn", &M::SetRightOn, "set movie audio right on"},
      {"SetRightOff", &M::SetRightOff, "set movie audio right off"},
      {"SetVideoOn", &M::SetVideoOn, "set all video on"},
      {"SetVideoOff", &M::SetVideoOff, "set all video off"},
      {"SetDoorOpen", &M::SetDoorOpen, "set cdaudio door open"},
      {"SetDoorClosed", &M::SetDoorClosed, "set cdaudio door closed"},
      {"CloseMovie", &M::CloseMovie, "close movie"},
  };
  std::vector<MemberCase> cases;
  for (const Action& a : actions) {
    // Copied out because the Call outlives this function, while `a` refers into the local array.
    auto member = a.member;
    // The scripted 263 is nonzero to tell it from the 0 that an unscripted command gets: it must
    // come back as the text "263", Error must stay at 4242, and the events, left out here, must be
    // empty.
    cases.push_back({a.name,
                     Returns([member](M& m) { return (m.*member)(); }),
                     {{a.command, 263}},
                     {a.command},
                     kUntouched,
                     "263"});
  }
  return cases;
}

// With no name generator the tests are numbered, PlayFullScreen being 0; PrintTo supplies the
// row's name in the output.
INSTANTIATE_TEST_SUITE_P(Actions, MemberCommandTest, ::testing::ValuesIn(ActionCases()));

}  // namespace
}  // namespace cinelark::testing
