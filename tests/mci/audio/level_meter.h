// Measures the level of each channel of interleaved stereo F32 audio, for the audio
// tests. Feed it from a fakesink's "handoff" signal (any streaming thread); read it from
// the test thread.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace cinelark::mci::audio::testing {

class LevelMeter {
 public:
  // A sink bin for `pipeline description`s: stereo F32 into a fakesink feeding `this`.
  // `sync` makes it run in real time.
  GstElement* MakeSink(bool sync);
  // Connects to the fakesink named "out" inside `element`.
  void Attach(GstElement* element);

  void Reset();                   // forget what was measured so far
  double Rms(int channel) const;  // 0 = left, 1 = right
  std::int64_t Frames() const;
  // Waits (bounded by `timeout`) until at least `count` frames were measured since reset.
  bool WaitForFrames(std::int64_t count, std::chrono::milliseconds timeout) const;

  // Measures windows of `frames` frames, one after another, until `heard(left, right)`
  // holds for one or `timeout` has passed, and returns the last full window's levels; NaN
  // (which fails every expectation) when no window filled in time. A change reaches
  // the recorder after the latency of the sinks on the way, which a loaded machine
  // stretches; waiting for the level itself needs no guess of that latency.
  std::pair<double, double> ListenUntil(std::int64_t frames,
                                        const std::function<bool(double, double)>& heard,
                                        std::chrono::milliseconds timeout);

 private:
  static void OnHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer self);
  void Add(const float* samples, std::size_t count);

  mutable std::mutex mutex_;
  static constexpr std::int64_t kBlockFrames = 480;  // 10 ms at 48 kHz
  double sum_[2] = {0, 0};                           // of the block being filled
  std::int64_t block_frames_ = 0;
  std::vector<double> blocks_[2];  // level of each full block
  std::int64_t frames_ = 0;
};

// Conditions for ListenUntil: both channels above `level` and steady (within 3 % of the
// window before: the first windows of a play may be louder); each channel at its `gain`
// of a level measured before (`base`), within `tolerance` times that level.
std::function<bool(double, double)> SteadyAbove(double level);
std::function<bool(double, double)> AtGains(double base_left, double base_right, double left_gain,
                                            double right_gain, double tolerance);

// Runs `pipeline` to its end (or error), bounded by `timeout`. Returns "" on a clean end
// of stream, otherwise what went wrong. The pipeline is left in NULL state.
std::string RunToEnd(GstElement* pipeline, std::chrono::milliseconds timeout);

// Waits (bounded) for `pipeline` to reach PLAYING; "" or the error text.
std::string StartPlaying(GstElement* pipeline, std::chrono::milliseconds timeout);

// The generated test media folder, or "" when it is not there.
std::string MediaFile(const char* name);

}  // namespace cinelark::mci::audio::testing
