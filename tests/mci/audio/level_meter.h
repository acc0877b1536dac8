// Measures the level of each channel of interleaved stereo F32 audio, for the audio
// tests. Feed it from a fakesink's "handoff" signal (any streaming thread); read it from
// the test thread.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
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

// Runs `pipeline` to its end (or error), bounded by `timeout`. Returns "" on a clean end
// of stream, otherwise what went wrong. The pipeline is left in NULL state.
std::string RunToEnd(GstElement* pipeline, std::chrono::milliseconds timeout);

// Waits (bounded) for `pipeline` to reach PLAYING; "" or the error text.
std::string StartPlaying(GstElement* pipeline, std::chrono::milliseconds timeout);

// The generated test media folder, or "" when it is not there.
std::string MediaFile(const char* name);

}  // namespace cinelark::mci::audio::testing
