#include "service_concurrency.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "service_subject.h"
#include "session.h"

// A stalled read without root or FUSE: this program exports its own read(), which
// GStreamer's file source binds to, and blocks for good every read of a file whose name
// holds ".stall." (the service bounds the open that meets it).
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const auto kReal = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::array<char, PATH_MAX> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path.data(), path.size() - 1);
    if (n > 0 && std::string(path.data(), static_cast<std::size_t>(n)).find(".stall.") !=
                     std::string::npos) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
  }
  return kReal(fd, buffer, count);
}

namespace cinelark::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDevices = 8;

std::int32_t Send(const std::string& command, std::string* reply = nullptr) {
  const ServiceEntryPoints& entry = ServiceEntryPoints::Get();
  if (!entry.send) return -1;
  std::array<char, 64> area{};
  const std::int32_t code = entry.send(command.c_str(), area.data(), area.size(), 0);
  if (reply != nullptr) *reply = area.data();
  return code;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Opens bench1..bench8 on the small clip once for the whole run.
bool OpenDevices() {
  static const bool kOpened = [] {
    for (int i = 1; i <= kDevices; ++i) {
      const std::string alias = "bench" + std::to_string(i);
      Send("close " + alias);
      if (Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias " + alias) != 0) return false;
    }
    return true;
  }();
  return kOpened;
}

// Each thread sends `verb benchN rest` to its own device; with one thread, time per
// call of one caller, with 8 the wall time per call of all of them together (lower is
// more calls per second).
void RoundTrip(benchmark::State& state, const std::string& verb, const std::string& rest) {
  if (!OpenDevices()) {
    state.SkipWithError("the service cannot open clip320.mp4");
    return;
  }
  const std::string command = verb + " bench" + std::to_string(state.thread_index() + 1) + rest;
  std::string reply;
  for (auto _ : state) {
    if (Send(command, &reply) != 0) {
      state.SkipWithError((command + " failed").c_str());
      break;
    }
  }
}

// A copy of the clip named so that its reads stall, or cut after its first 512 bytes.
std::string MakeCopy(const std::string& name, std::size_t bytes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("cinelark-bench-" + std::to_string(getpid()) + name);
  std::ifstream in(MediaPath("clip320.mp4"), std::ios::binary);
  std::string data(bytes, '\0');
  in.read(data.data(), static_cast<std::streamsize>(bytes));
  std::ofstream(path, std::ios::binary).write(data.data(), in.gcount());
  return path.string();
}

// Status round trips to one device while another device's open waits on a read that
// never returns; each repetition starts a stalled open of its own.
void StatusWhileAnOpenStalls(benchmark::State& state) {
  if (!OpenDevices()) {
    state.SkipWithError("the service cannot open clip320.mp4");
    return;
  }
  static const std::string kStalled = MakeCopy(".stall.mp4", 1 << 20);
  static std::atomic<int> serial{0};
  const std::string alias = "stalled" + std::to_string(++serial);
  std::future<std::int32_t> open = std::async(
      std::launch::async, [&] { return Send("open " + Quoted(kStalled) + " alias " + alias); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the open is under way
  for (auto _ : state) {
    if (open.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      state.SkipWithError("the stalled open returned before the figure was taken");
      break;
    }
    const auto start = Clock::now();
    Send("status bench1 mode");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  open.wait();
}

void TruncatedOpenFails(benchmark::State& state) {
  static const std::string kTruncated = MakeCopy(".cut512.mp4", 512);
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::int32_t code = Send("open " + Quoted(kTruncated) + " alias cut");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (code == 0) {
      Send("close cut");
      state.SkipWithError("a file cut after 512 bytes opened");
      break;
    }
  }
}

}  // namespace

void RegisterServiceConcurrency() {
  const std::string subject = "|cinelark (mciSendStringA)";
  struct Figure {
    const char* name;
    int threads;
    const char* verb;
    const char* rest;
  };
  // The devices count in milliseconds from their open: `set ... ms` changes nothing.
  for (const Figure& figure :
       {Figure{"status round trip, 1 thread on 1 device", 1, "status", " mode"},
        Figure{"status round trip, 8 threads on 8 devices, wall time per call", kDevices, "status",
               " mode"},
        Figure{"set time format that changes nothing, 1 thread on 1 device", 1, "set",
               " time format ms"}}) {
    benchmark::RegisterBenchmark((figure.name + subject).c_str(), RoundTrip, figure.verb,
                                 figure.rest)
        ->Threads(figure.threads)
        ->UseRealTime()
        ->MinTime(0.3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(
      ("status call while another device's open is stalled" + subject).c_str(),
      StatusWhileAnOpenStalls)
      ->UseManualTime()
      ->Iterations(200)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(
      ("open of a file cut after 512 bytes, to its error" + subject).c_str(), TruncatedOpenFails)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace cinelark::bench
