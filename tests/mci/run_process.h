// Runs a program with arguments and standard input, collects its output, and kills it
// if it outlives a time limit, so no test can hang on it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace cinelark::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when killed or not started
  bool timed_out = false;
  std::string out;
  std::string err;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace cinelark::testing
