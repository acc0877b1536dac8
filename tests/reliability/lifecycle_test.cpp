// Ending a process while the service plays: returning from main, exit() with a child
// window inside a window of the host's, unloading the library while a pipeline runs, and
// a host destroying the control (or its window) while it plays. Each runs in its own
// process; it must end normally with no crash and no X error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "child_process.h"
#include "support/service_calls.h"

namespace cinelark::reliability {
namespace {

struct Scenario {
  const char* name;
  const char* helper;  // null when this build has no such helper
  const char* argument;
};

#ifdef CINELARK_CONTROL_HELPER
constexpr const char* kControlHelper = CINELARK_CONTROL_HELPER;
#else
constexpr const char* kControlHelper = nullptr;
#endif

void PrintTo(const Scenario& row, std::ostream* os) { *os << row.name; }

class ProcessEnd : public ::testing::TestWithParam<Scenario> {};

TEST_P(ProcessEnd, EndsCleanlyWithoutXErrors) {
  if (!GetParam().helper) GTEST_SKIP() << "the control is not part of this build";
  bench::RunSpec run;
  run.argv = {GetParam().helper, GetParam().argument, MediaFile("clip320.webm")};
  run.timeout = std::chrono::seconds(20 * kSlowdown);
  // Qt's keyboard setup (libxkbcommon) hands strndup a buffer that is not NUL-ended,
  // with its length; strict string checks would report that correct call.
  const char* asan = std::getenv("ASAN_OPTIONS");
  run.environment = {"ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":strict_string_checks=0"};
  const bench::RunResult r = bench::RunOnce(run);
  EXPECT_TRUE(r.ok) << r.failure << "\n" << r.output;
  for (const char* sign : {"X Error", "BadWindow", "BadDrawable", "BadMatch", "X IO error",
                           "XCB error", "XIO:", "AddressSanitizer", "runtime error"}) {
    EXPECT_EQ(r.output.find(sign), std::string::npos) << sign << " in:\n" << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ProcessEnd,
    ::testing::Values(
        Scenario{"ReturnFromMainWhilePlaying", CINELARK_LIFECYCLE_HELPER, "exit-while-playing"},
        Scenario{"ExitWhilePlayingInAHostWindow", CINELARK_LIFECYCLE_HELPER,
                 "exit-while-playing-in-child"},
        Scenario{"UnloadTheLibraryWhilePlaying", CINELARK_LIFECYCLE_HELPER, "unload-while-playing"},
        Scenario{"ControlReleasedWhilePlaying", kControlHelper, "release-control"},
        Scenario{"HostWindowClosedWhilePlaying", kControlHelper, "close-window"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace cinelark::reliability
