// cinelark-bench-run: runs a whole program several times and prints the medians of its
// figures as rows of "figure<TAB>subject<TAB>value<TAB>unit" for the table printer.
//
//   cinelark-bench-run --figure F --subject S [--runs N] [--timeout-s T]
//                      [--marker TEXT [--stop-at-marker]] [--stdin TEXT]
//                      [--report marker|usage] -- PROGRAM ARGS...
//
// --report marker: the time from start to the first output line that starts with TEXT.
// --report usage: CPU seconds (user + system) and peak resident size over the whole run.
// Failed runs are left out of the medians and told on standard error; when every run
// fails the value is "failed".
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "child_process.h"

namespace {

using cinelark::bench::RunResult;
using cinelark::bench::RunSpec;

struct Options {
  RunSpec run;
  std::string figure, subject, report = "marker";
  int runs = 5;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using Setter = std::function<void(Options&, const std::string&)>;

const std::map<std::string, Setter>& ValueOptions() {
  static const std::map<std::string, Setter> kTable{
      {"--figure", [](Options& o, const std::string& v) { o.figure = v; }},
      {"--subject", [](Options& o, const std::string& v) { o.subject = v; }},
      {"--runs", [](Options& o, const std::string& v) { o.runs = std::max(1, std::stoi(v)); }},
      {"--timeout-s",
       [](Options& o, const std::string& v) {
         o.run.timeout = std::chrono::seconds(std::stoi(v));
       }},
      {"--marker", [](Options& o, const std::string& v) { o.run.marker = v; }},
      {"--stdin", [](Options& o, const std::string& v) { o.run.stdin_text = v; }},
      {"--report", [](Options& o, const std::string& v) { o.report = v; }},
  };
  return kTable;
}

bool Parse(int argc, char** argv, Options& o) {
  int i = 1;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) {
    const std::string name = argv[i];
    if (name == "--stop-at-marker") {
      o.run.stop_at_marker = true;
      continue;
    }
    const auto it = ValueOptions().find(name);
    if (it == ValueOptions().end() || i + 1 >= argc) return false;
    it->second(o, argv[++i]);
  }
  for (++i; i < argc; ++i) o.run.argv.emplace_back(argv[i]);
  const bool report_ok = o.report == "usage" || (o.report == "marker" && !o.run.marker.empty());
  return report_ok && !o.run.argv.empty() && !o.figure.empty() && !o.subject.empty();
}

void PrintRow(const Options& o, const std::string& figure, const std::vector<double>& values,
              const char* unit) {
  if (values.empty()) {
    std::printf("%s\t%s\tfailed\t%s\n", figure.c_str(), o.subject.c_str(), unit);
  } else {
    std::printf("%s\t%s\t%.3f\t%s\n", figure.c_str(), o.subject.c_str(), Median(values), unit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  try {
    if (!Parse(argc, argv, o)) throw std::invalid_argument("usage");
  } catch (const std::exception&) {
    std::fprintf(stderr,
                 "usage: cinelark-bench-run --figure F --subject S [--runs N] [--timeout-s T]\n"
                 "       [--marker TEXT [--stop-at-marker]] [--stdin TEXT]\n"
                 "       [--report marker|usage] -- PROGRAM ARGS...\n");
    return 2;
  }
  std::vector<double> marker_ms, cpu, rss;
  for (int run = 0; run < o.runs; ++run) {
    const RunResult r = cinelark::bench::RunOnce(o.run);
    if (!r.ok) {
      std::fprintf(stderr, "%s / %s: run %d failed: %s\n", o.figure.c_str(), o.subject.c_str(),
                   run + 1, r.failure.c_str());
      continue;
    }
    if (r.marker_ms) marker_ms.push_back(*r.marker_ms);
    cpu.push_back(r.cpu_seconds);
    rss.push_back(r.peak_rss_megabytes);
  }
  if (o.report == "marker") {
    PrintRow(o, o.figure, marker_ms, "ms");
  } else {
    PrintRow(o, o.figure + ": CPU", cpu, "s");
    PrintRow(o, o.figure + ": peak RSS", rss, "MB");
  }
  return 0;
}
