/*
 * Wraps the command and error-text calls in C++ strings and times each command, so tests can check
 * code, reply and duration together.
 */
#include "service_calls.h"

#include <cinelark/mci.h>

#include <cstdlib>

namespace cinelark::reliability {

Result Send(const std::string& command) {
  char reply[128] = "";
  const auto start = std::chrono::steady_clock::now();
  Result r;
  r.code = mciSendStringA(command.c_str(), reply, sizeof reply, 0);
  // Whole milliseconds, rounded down: a call of 0.9 ms counts as 0.
  r.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  // On failure the reply stays empty, whatever the buffer holds.
  if (r.code == 0) r.reply = reply;
  return r;
}

std::string ErrorText(std::int32_t code) {
  char text[256] = "";
  return mciGetErrorStringA(code, text, sizeof text) == 1 ? std::string(text) : std::string();
}

std::string Describe(const Result& result) {
  return std::to_string(result.code) + " (" + ErrorText(result.code) + ")";
}

std::string MediaFile(const std::string& name) {
  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  // The environment variable takes precedence over the folder compiled in.
  return std::string(dir ? dir : CINELARK_TEST_MEDIA_DIR) + "/" + name;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace cinelark::reliability
