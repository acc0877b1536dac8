// The table test the members' groups share: a member's call, the script it runs against,
// the commands it must send, `Error` afterwards, its result and its events, with the
// commands the tables name often. SendsRecordsAndReturns is defined once, in
// members_actions_test.cpp; each group's file instantiates it with its own table.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "members_fixture.h"

namespace cinelark::testing {

using Call = std::function<std::string(VideoPlayerMembers&)>;

template <typename F>
Call Returns(F f) {
  return [f](VideoPlayerMembers& m) {
    const auto result = f(m);
    if constexpr (std::is_same_v<decltype(result), const std::u16string>) {
      return A(result);
    } else {
      return std::to_string(result);
    }
  };
}

struct MemberCase {
  const char* name;
  Call call;
  std::vector<Rule> script;
  std::vector<std::string> commands;
  std::int32_t error;  // Error afterwards; kUntouched when the member must not touch it
  std::string result;
  std::vector<std::int32_t> events = {};
  friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
};

class MemberCommandTest : public MembersTest, public ::testing::WithParamInterface<MemberCase> {};

using M = VideoPlayerMembers;
inline constexpr const char* kMode = "status movie mode";
inline constexpr const char* kMs = "set movie time format ms";
inline constexpr const char* kFrames = "set movie time format frames";
inline constexpr const char* kFramesWait = "set movie time format frames wait";
inline constexpr const char* kPosWait = "status movie position wait";
inline constexpr const char* kPos = "status movie position";
inline constexpr const char* kLength = "status movie length";

}  // namespace cinelark::testing
