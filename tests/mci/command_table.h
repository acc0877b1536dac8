// Runs tables of command strings through mciSendStringA, each with the code and reply
// it must give. `{name}` in a command stands for the quoted path of a generated media
// file (or, for names given to Run, of a file in the test's own folder).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "service_client.h"

namespace cinelark::testing {

// Takes whatever reply a successful command gives.
inline const std::string kAnyReply = "\x01";

struct Step {
  Step(std::string command_text, std::int32_t expected_code = 0, std::string expected_reply = {})
      : command(std::move(command_text)), code(expected_code), reply(std::move(expected_reply)) {}
  std::string command;
  std::int32_t code;
  std::string reply;  // a failed command's is always empty
};

inline std::string Expand(std::string command, const std::map<std::string, std::string>& files) {
  for (std::size_t open = command.find('{'); open != std::string::npos;
       open = command.find('{', open)) {
    const std::size_t close = command.find('}', open);
    const std::string name = command.substr(open + 1, close - open - 1);
    const auto own = files.find(name);
    const std::string path = Quoted(own != files.end() ? own->second : MediaPath(name));
    command.replace(open, close - open + 1, path);
    open += path.size();
  }
  return command;
}

inline void RunSteps(const std::vector<Step>& steps,
                     const std::map<std::string, std::string>& files = {}) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const Answer answer = Send(Expand(step.command, files));
    EXPECT_EQ(answer.code, step.code);
    if (step.reply != kAnyReply) {
      EXPECT_EQ(answer.reply, step.reply);
    }
  }
}

// Each test starts with the generated clip open as `v` and nothing else open.
class OpenClip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Send("close all").code, 0);
    ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias v").code, 0);
  }
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

}  // namespace cinelark::testing
