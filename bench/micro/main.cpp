// cinelark-bench-micro: the in-process figures of every subject, printed as rows of
// "figure<TAB>subject<TAB>median<TAB>unit" on standard output (the table printer reads
// them) and as Google Benchmark's usual report on standard error.
// cinelark-bench-micro --calls KIND N: N calls of one kind only, for callgrind (calls.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "calls.h"
#include "figures.h"
#ifdef CINELARK_BENCH_HAVE_CONTROL
#include <QApplication>

#include "dispatch_subject.h"
#endif
#include "mpv_subject.h"
#include "playbin_subject.h"
#include "service_concurrency.h"
#include "service_subject.h"

namespace {

using namespace cinelark::bench;

// Prints the median of each benchmark's repetitions as one row.
class RowReporter final : public benchmark::ConsoleReporter {
 public:
  RowReporter() {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) PrintRow(run);
  }

 private:
  static void PrintRow(const Run& run) {
    if (run.aggregate_name != "median" && !run.error_occurred) return;
    if (run.error_occurred && run.repetition_index > 0) return;
    const std::string& name = run.run_name.function_name;
    const auto bar = name.find('|');
    const std::string figure = name.substr(0, bar), subject = name.substr(bar + 1);
    const char* unit = benchmark::GetTimeUnitString(run.time_unit);
    if (run.error_occurred) {
      std::printf("%s\t%s\tfailed\t%s\n", figure.c_str(), subject.c_str(), unit);
    } else {
      std::printf("%s\t%s\t%.3f\t%s\n", figure.c_str(), subject.c_str(), run.GetAdjustedRealTime(),
                  unit);
    }
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  SubjectFactory dispatch;
#ifdef CINELARK_BENCH_HAVE_CONTROL
  // The control is a widget: it needs an application on the X display.
  std::unique_ptr<QApplication> app;
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    static int qt_argc = 1;
    static char qt_name[] = "cinelark-bench-micro";
    static char* qt_argv[] = {qt_name, nullptr};
    app = std::make_unique<QApplication>(qt_argc, qt_argv);
    dispatch = [] { return std::make_unique<DispatchSubject>(); };
  }
#endif
  if (argc == 4 && std::string(argv[1]) == "--calls") {
    return RunCalls(argv[2], std::strtol(argv[3], nullptr, 10), dispatch);
  }
  RegisterFigures("playbin", [] { return std::make_unique<PlaybinSubject>(); });
  RegisterFigures("cinelark (mciSendStringA)", [] { return std::make_unique<ServiceSubject>(); });
  RegisterServiceConcurrency();
  if (MpvSubject::Installed()) {
    RegisterFigures(
        "mpv", [] { return std::make_unique<MpvSubject>(); }, FigureSet::kSeeksOnly);
  }
  if (dispatch) RegisterFigures("cinelark (dispatch)", dispatch, FigureSet::kRoundTripOnly);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  RowReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ReleaseSession();
  benchmark::Shutdown();
  return 0;
}
