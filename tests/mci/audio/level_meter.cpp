/*
 * Turns interleaved stereo float audio into per-channel RMS levels and lets a test wait until
 * those levels meet a condition. Buffers arrive through a fakesink's handoff signal on a GStreamer
 * streaming thread, are squared and summed into 480-frame blocks, and the level of each full block
 * is stored. The test thread reads them through ListenUntil, which clears the blocks, waits for
 * enough new frames and judges the result; one mutex guards the state both threads touch. The free
 * functions supply conditions for it and start or run pipelines.
 */
#include "level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

namespace cinelark::mci::audio::testing {
namespace {

GstClockTime ToClock(std::chrono::milliseconds ms) {
  return static_cast<GstClockTime>(ms.count()) * GST_MSECOND;
}

// The first error or end-of-stream within `timeout`; "timeout" when there is none.
std::string WaitForEnd(GstElement* pipeline, std::chrono::milliseconds timeout) {
  GstBus* bus = gst_element_get_bus(pipeline);
  // Blocks the calling thread; messages of other types are popped and dropped while it waits.
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, ToClock(timeout), static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  gst_object_unref(bus);
  if (!message) return "timeout";
  std::string result;
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    result = error ? error->message : "error";
    g_clear_error(&error);
  }
  gst_message_unref(message);
  return result;
}

}  // namespace

GstElement* LevelMeter::MakeSink(bool sync) {
  GError* error = nullptr;
  // TRUE exposes the capsfilter's unlinked sink pad as a ghost pad, so the bin links like a single
  // element.
  GstElement* bin =
      gst_parse_bin_from_description(sync ? "capsfilter caps=audio/x-raw,format=F32LE,channels=2 ! "
                                            "fakesink name=out signal-handoffs=true sync=true"
                                          : "capsfilter caps=audio/x-raw,format=F32LE,channels=2 ! "
                                            "fakesink name=out signal-handoffs=true sync=false",
                                     TRUE, &error);
  g_clear_error(&error);
  if (bin) Attach(bin);
  return bin;
}

void LevelMeter::Attach(GstElement* element) {
  GstElement* out = gst_bin_get_by_name(GST_BIN(element), "out");
  if (!out) return;
  // The handler gets a bare pointer to this meter, so the meter must outlive the streaming of the
  // element.
  g_signal_connect(out, "handoff", G_CALLBACK(&LevelMeter::OnHandoff), this);
  gst_object_unref(out);
}

void LevelMeter::OnHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer self) {
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  static_cast<LevelMeter*>(self)->Add(reinterpret_cast<const float*>(map.data),
                                      map.size / sizeof(float));
  gst_buffer_unmap(buffer, &map);
}

void LevelMeter::Add(const float* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  // Stepping by whole left/right pairs ignores an odd sample at the end of a buffer. A block may
  // span several buffers, as the sums persist between calls.
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    sum_[0] += double{samples[i]} * double{samples[i]};
    sum_[1] += double{samples[i + 1]} * double{samples[i + 1]};
    ++frames_;
    if (++block_frames_ == kBlockFrames) {
      for (int c = 0; c < 2; ++c) {
        // A steady 0.5 sums to 480 * 0.25 = 120, and sqrt(120 / 480) gives 0.5 back.
        blocks_[c].push_back(std::sqrt(sum_[c] / kBlockFrames));
        sum_[c] = 0;
      }
      block_frames_ = 0;
    }
  }
}

void LevelMeter::Reset() {
  std::lock_guard lock(mutex_);
  sum_[0] = sum_[1] = 0;
  // Dropping the half-filled block too keeps sound from before the reset out of the next level.
  block_frames_ = frames_ = 0;
  blocks_[0].clear();
  blocks_[1].clear();
}

double LevelMeter::Rms(int channel) const {
  std::lock_guard lock(mutex_);
  const std::vector<double>& levels = blocks_[channel == 0 ? 0 : 1];
  // The loudest block counts, not the mean, so a window that straddles a drop in volume still
  // reports the old level. Frames of an unfinished block are not included.
  return levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
}

std::int64_t LevelMeter::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

bool LevelMeter::WaitForFrames(std::int64_t count, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (Frames() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::pair<double, double> LevelMeter::ListenUntil(std::int64_t frames,
                                                  const std::function<bool(double, double)>& heard,
                                                  std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + timeout;
  const double none = std::numeric_limits<double>::quiet_NaN();
  std::pair<double, double> levels{none, none};
  do {
    Reset();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // On a timeout the levels of the last full window stand, even though they did not satisfy the
    // condition, so callers check the returned values themselves.
    if (!WaitForFrames(frames, std::max(left, std::chrono::milliseconds(0)))) break;
    levels = {Rms(0), Rms(1)};
  } while (!heard(levels.first, levels.second) && Clock::now() < end);
  return levels;
}

std::function<bool(double, double)> SteadyAbove(double level) {
  // The previous window lives in the closure, so each listening needs a fresh condition. It starts
  // at zero, which makes the first audible window fail: at least two are needed. After 0.350, a
  // level of 0.345 is steady, since 0.005 is within 0.03 * 0.350 = 0.0105.
  return [level, before = std::pair{0.0, 0.0}](double left, double right) mutable {
    const auto close = [](double a, double b) { return std::abs(a - b) <= 0.03 * b; };
    const bool steady = close(left, before.first) && close(right, before.second);
    before = {left, right};
    return left > level && right > level && steady;
  };
}

std::function<bool(double, double)> AtGains(double base_left, double base_right, double left_gain,
                                            double right_gain, double tolerance) {
  // The tolerance scales with the base and not with the expected level, which leaves room at gain
  // 0: with base 0.35 and tolerance 0.05, anything up to 0.0175 passes as silence.
  return [=](double left, double right) {
    return std::abs(left - left_gain * base_left) <= tolerance * base_left &&
           std::abs(right - right_gain * base_right) <= tolerance * base_right;
  };
}

std::string RunToEnd(GstElement* pipeline, std::chrono::milliseconds timeout) {
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return "cannot start the pipeline";
  }
  std::string result = WaitForEnd(pipeline, timeout);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  return result;
}

std::string StartPlaying(GstElement* pipeline, std::chrono::milliseconds timeout) {
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return "cannot start the pipeline";
  }
  GstState state = GST_STATE_NULL;
  // A change still under way at the timeout returns ASYNC and counts as a failure. The pipeline is
  // not set back to NULL here; that stays with the caller.
  if (gst_element_get_state(pipeline, &state, nullptr, ToClock(timeout)) !=
          GST_STATE_CHANGE_SUCCESS ||
      state != GST_STATE_PLAYING) {
    return "did not reach PLAYING";
  }
  return "";
}

std::string MediaFile(const char* name) {
  const char* dir = std::getenv("CINELARK_TEST_MEDIA");
  const std::filesystem::path path = std::filesystem::path(dir ? dir : "") / name;
  return dir && std::filesystem::exists(path) ? path.string() : "";
}

}  // namespace cinelark::mci::audio::testing
