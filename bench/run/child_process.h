// One measured run of a whole program.
//
// The program starts with its standard output and error joined into one pipe, is given
// `stdin_text` (then end of file), and runs until it exits, until `marker` starts a line
// of its output (with `stop_at_marker`, it is then sent SIGTERM), or until `timeout`
// passes (SIGKILL; the run counts as failed). CPU time and peak resident size come from
// the kernel's accounting of the child (wait4), so they cover exactly that process.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace cinelark::bench {

struct RunSpec {
  std::vector<std::string> argv;
  std::string stdin_text;
  std::string marker;  // empty: no marker
  bool stop_at_marker = false;
  std::chrono::milliseconds timeout{60000};
  // NAME=VALUE entries that replace (or add to) this process's environment for the child.
  std::vector<std::string> environment;
};

struct RunResult {
  bool ok = false;
  std::string failure;              // why the run failed, when !ok
  std::optional<double> marker_ms;  // from start to the marker line
  double wall_seconds = 0;
  double cpu_seconds = 0;  // user + system
  double peak_rss_megabytes = 0;
  std::string last_line;  // the last line of output, for diagnostics
  std::string output;     // everything it printed, cut at 64 kB
  int exit_status = -1;   // its exit status when it exited by itself, else -1
};

RunResult RunOnce(const RunSpec& run);

}  // namespace cinelark::bench
