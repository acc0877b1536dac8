// Small helpers over the service's two C entry points for the reliability tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace cinelark::reliability {

struct Result {
  std::int32_t code = 0;
  std::string reply;  // the reply on success
  std::chrono::milliseconds took{0};
};

// Sends one command with the classic 128-byte reply area.
Result Send(const std::string& command);
// The service's message for `code`; empty when it does not know the code.
std::string ErrorText(std::int32_t code);
// Text for assertion messages: "CODE (message)".
std::string Describe(const Result& result);

// A file of the generated test media ($CINELARK_TEST_MEDIA).
std::string MediaFile(const std::string& name);
// A file name in double quotes, as commands take it.
std::string Quoted(const std::string& path);

}  // namespace cinelark::reliability

namespace cinelark::reliability {

// Time bounds stretch under the sanitizers, which slow every call down several times.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSlowdown = 3;
inline constexpr bool kSanitized = true;
#else
inline constexpr int kSlowdown = 1;
inline constexpr bool kSanitized = false;
#endif

}  // namespace cinelark::reliability
