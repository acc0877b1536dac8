// 1000 open, play, close cycles in a process of their own: no file descriptor is left
// behind, the resident size stays flat (in the plain build; the sanitizers' quarantine
// inflates it), and under LeakSanitizer the leaked allocations do not grow with the
// cycles: a run of 1000 leaks no more than a run of 10, whose leaks are the one-time
// allocations of GLib, GStreamer and the X libraries. (Debian's libraries lack frame
// pointers, so their leak stacks are too shallow to tell a one-time allocation from a
// per-cycle one by suppressions alone.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "support/service_calls.h"

namespace cinelark::reliability {
namespace {

namespace fs = std::filesystem;
constexpr long kFlatKilobytes = 8 * 1024;  // growth allowed from the warm-up to the end

struct CycleRun {
  bool ok = false;
  long rss_warm = 0, rss_end = 0;
  int fds_warm = 0, fds_end = 0;
  long leaked_allocations = 0;  // from LeakSanitizer's summary; 0 without one
  std::string report;           // what went wrong, for the failure message
};

// Sums LeakSanitizer's summary lines in the log files under `dir`. Fails on any other
// sanitizer report.
bool ReadLeakLogs(const fs::path& dir, CycleRun& run) {
  static const std::regex kSummary(R"(SUMMARY: AddressSanitizer: \d+ byte\(s\) leaked in (\d+))");
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    const std::string log = text.str();
    if (log.find("ERROR: AddressSanitizer") != std::string::npos ||
        log.find("runtime error") != std::string::npos) {
      run.report += log.substr(0, 4000);
      return false;
    }
    std::smatch m;
    if (std::regex_search(log, m, kSummary)) run.leaked_allocations += std::stol(m[1]);
  }
  return true;
}

CycleRun RunCycles(int n) {
  CycleRun run;
  std::string dir = (fs::temp_directory_path() / "cinelark-cycles-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return run;
  const char* inherited = std::getenv("ASAN_OPTIONS");
  bench::RunSpec helper;
  helper.environment = {"ASAN_OPTIONS=" + std::string(inherited ? inherited : "") +
                        ":log_path=" + dir + "/lsan"};
  helper.argv = {CINELARK_LIFECYCLE_HELPER, "cycles", std::to_string(n), MediaFile("clip320.webm")};
  helper.timeout = std::chrono::seconds(240 * kSlowdown);
  const bench::RunResult r = bench::RunOnce(helper);
  // LeakSanitizer ends a leaking process with status 1 after the helper's last line; any
  // other sanitizer report fails the run in ReadLeakLogs.
  const bool exited = r.exit_status == 0 || (kSanitized && r.exit_status == 1);
  const int fields = std::sscanf(r.last_line.c_str(), "cycles %*d rss-kb %ld %ld fds %d %d",
                                 &run.rss_warm, &run.rss_end, &run.fds_warm, &run.fds_end);
  run.report = r.failure + "\n" + r.output.substr(0, 4000);
  const bool clean = ReadLeakLogs(dir, run);
  run.ok = clean && exited && fields == 4;
  fs::remove_all(dir);
  return run;
}

TEST(OpenPlayClose, ThousandCyclesLeakNothingAndStayFlat) {
  const CycleRun few = RunCycles(10);
  ASSERT_TRUE(few.ok) << few.report;
  const CycleRun many = RunCycles(1000);
  ASSERT_TRUE(many.ok) << many.report;
  std::printf(
      "1000 cycles: resident %ld kB after 100, %ld kB at the end; leaked allocations: "
      "%ld after 10 cycles, %ld after 1000\n",
      many.rss_warm, many.rss_end, few.leaked_allocations, many.leaked_allocations);
  EXPECT_LE(many.fds_end, many.fds_warm) << "file descriptors were left open\n" << many.report;
  EXPECT_LE(many.leaked_allocations, few.leaked_allocations + 2) << "leaks grow with the cycles";
  if (!kSanitized) {
    EXPECT_LT(many.rss_end - many.rss_warm, kFlatKilobytes) << "the resident size grew";
  }
}

}  // namespace
}  // namespace cinelark::reliability
