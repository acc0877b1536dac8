// A VideoPlayerMembers on the scripted service, with a site that records events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cinelark/runtime_error.h"
#include "scripted_service.h"
#include "service_binding.h"
#include "video_player_members.h"

namespace cinelark::testing {

// The number of the run-time error that `call` throws, 0 when it returns.
inline int RuntimeErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.Code();
  }
  return 0;
}

class RecordingSite final : public VideoPlayerMembers::Site {
 public:
  std::int32_t handle = 12345;
  std::vector<std::int32_t> events;
  std::function<void(std::int32_t, std::u16string*)> handler;

  std::int32_t SurfaceHandle() override { return handle; }
  void Raise(std::int32_t event_id, std::u16string* text) override {
    events.push_back(event_id);
    if (handler) handler(event_id, text);
  }
};

// A scripted answer: the command, its code and the reply written for it.
struct Rule {
  Rule(const char* c, int k = 0, std::string r = "", int w = kScriptedWrite)
      : command(c), code(k), reply(std::move(r)), write(w) {}
  std::string command;
  int code;
  std::string reply;
  int write;
};

// `Error` is set to this before each call, so "not touched" is visible.
inline constexpr std::int32_t kUntouched = 4242;

class MembersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scripted::Reset();
    members_.SetError(kUntouched);
  }
  static void Script(const std::vector<Rule>& rules) {
    for (const Rule& r : rules) Scripted::On(r.command, r.code, r.reply, r.write, 1);
  }
  RecordingSite site_;
  VideoPlayerMembers members_{ServiceBinding::Default(), site_};
};

}  // namespace cinelark::testing
