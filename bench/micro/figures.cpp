// The micro figures, each registered once per subject so that every subject runs the same
// code on the same file: open to first frame, accurate seek latency (paused and playing)
// and the position round trip while playing.
#include "figures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <thread>

#include "session.h"

namespace cinelark::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollBound = std::chrono::seconds(5);
constexpr std::int64_t kFrameMs = 34;  // one frame at 30 fps, rounded up

// Off the key frames (one a second), so an accurate seek has frames to decode.
constexpr std::array<std::int64_t, 8> kSeekTargets{2345, 7123, 4567, 8901, 1234, 5678, 3456, 6789};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void OpenToFirstFrame(benchmark::State& state, const SubjectFactory& make,
                      const std::string& file) {
  ReleaseSession();
  auto subject = make();
  for (auto _ : state) {
    std::string error;
    const auto start = Clock::now();
    const bool ok = subject->Open(MediaPath(file), error);
    state.SetIterationTime(SecondsSince(start));
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
    subject->Close();
  }
}

// Paused: the position reads back the target (within a frame). Playing: it has moved on
// past the target, so playback really resumed there.
bool ReachedTarget(std::optional<std::int64_t> pos, std::int64_t target, bool playing) {
  if (!pos) return false;
  if (playing) return *pos > target && *pos < target + 1000;
  return *pos >= target - kFrameMs && *pos <= target + kFrameMs;
}

bool PrepareSeek(Subject& subject, bool playing, std::string& error) {
  return playing ? subject.Play(error) : subject.Pause(error);
}

void SeekLatency(benchmark::State& state, const SubjectFactory& make, const std::string& key,
                 bool playing) {
  std::string error;
  Subject* subject = AcquireSession(key, make, "clip1080.mp4", error);
  if (!subject || !PrepareSeek(*subject, playing, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  static size_t next = 0;
  for (auto _ : state) {
    const std::int64_t target = kSeekTargets[next++ % kSeekTargets.size()];
    const auto start = Clock::now();
    bool ok = subject->Seek(target, playing, error);
    while (ok && !ReachedTarget(subject->PositionMs(), target, playing)) {
      if (Clock::now() - start > kPollBound) {
        ok = false;
        error = "the position never read back " + std::to_string(target);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.SetIterationTime(SecondsSince(start));
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}

void PositionRoundTrip(benchmark::State& state, const SubjectFactory& make,
                       const std::string& key) {
  std::string error;
  Subject* subject = AcquireSession(key, make, "clip320.mp4", error);
  // Each repetition plays on from the start, so the file never ends while measuring.
  if (!subject || !subject->Play(error) || !subject->Seek(0, true, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto _ : state) {
    benchmark::DoNotOptimize(subject->PositionMs());
  }
}

std::string Name(const std::string& figure, const std::string& subject) {
  return figure + "|" + subject;
}

}  // namespace

void RegisterFigures(const std::string& subject, const SubjectFactory& make, FigureSet set) {
  if (set != FigureSet::kSeeksOnly) {
    const std::string round_trip = "status position round trip, playing";
    benchmark::RegisterBenchmark(Name(round_trip, subject).c_str(), PositionRoundTrip, make,
                                 Name(round_trip, subject))
        ->Repetitions(5)
        ->MinTime(0.3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
  }
  if (set == FigureSet::kRoundTripOnly) return;
  for (const char* file : {"clip1080.mp4", "clip320.webm"}) {
    if (set == FigureSet::kSeeksOnly) break;
    benchmark::RegisterBenchmark(Name(std::string("open to first frame, ") + file, subject).c_str(),
                                 OpenToFirstFrame, make, std::string(file))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  for (const bool playing : {false, true}) {
    const std::string figure =
        std::string("accurate seek, ") + (playing ? "playing" : "paused") + ", clip1080.mp4";
    benchmark::RegisterBenchmark(Name(figure, subject).c_str(), SeekLatency, make,
                                 Name(figure, subject), playing)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(16)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace cinelark::bench
