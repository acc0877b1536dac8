// A small client of the service's C entry points for end-to-end tests.
#pragma once

#include <cinelark/mci.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace cinelark::testing {

struct Answer {
  std::int32_t code = -1;
  std::string reply;
};

inline Answer Send(const std::string& command) {
  std::array<char, 512> reply{};
  Answer answer;
  answer.code = mciSendStringA(command.c_str(), reply.data(), reply.size(), 0);
  answer.reply = reply.data();
  return answer;
}

// The reply of a command that must succeed, or "error N" so a failure reads clearly.
inline std::string Ask(const std::string& command) {
  const Answer answer = Send(command);
  return answer.code == 0 ? answer.reply : "error " + std::to_string(answer.code);
}

inline std::int64_t AskNumber(const std::string& command) {
  return std::strtoll(Ask(command).c_str(), nullptr, 10);
}

inline std::string MediaPath(const std::string& name) {
  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  return std::string(dir != nullptr ? dir : CINELARK_TEST_MEDIA_DIR) + "/" + name;
}

inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace cinelark::testing
