/*
 * Loads a PulseAudio null sink through pactl and records its monitor into a level meter. The
 * module index that pactl prints decides whether the sink counts as usable and is what the
 * destructor unloads. The recording pipeline belongs to the object once started and is stopped
 * before its sink is unloaded.
 */
#include "null_sink.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace cinelark::mci::audio::testing {
namespace {

// Runs `command` (made only from our own text and numbers) and returns its output.
std::string Run(const std::string& command) {
  // A command that cannot be started gives the same empty string as one that prints nothing.
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) out += buffer.data();
    pclose(pipe);
  }
  return out;
}

}  // namespace

NullSink::NullSink() {
  if (!std::getenv("PULSE_SERVER")) return;
  static int counter = 0;
  // The process id separates parallel test processes, the counter several sinks within one.
  name_ = "cinelark_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  const std::string out = Run("pactl load-module module-null-sink sink_name=" + name_ +
                              " rate=48000 channels=2 2>/dev/null");
  char* end = nullptr;
  const long index = std::strtol(out.c_str(), &end, 10);
  // No leading number means the load failed, so module_ stays -1; an output of "23" would give
  // index 23.
  if (end == out.c_str()) return;
  module_ = index;
  setenv("PULSE_SINK", name_.c_str(), 1);
}

NullSink::~NullSink() {
  if (recorder_) {
    gst_element_set_state(recorder_, GST_STATE_NULL);
    gst_object_unref(recorder_);
  }
  if (module_ >= 0) Run("pactl unload-module " + std::to_string(module_) + " 2>/dev/null");
}

std::string RecordMonitor(const std::string& sink, LevelMeter& meter, GstElement** recorder) {
  GError* error = nullptr;
  *recorder = gst_parse_launch(("pulsesrc device=" + sink +
                                ".monitor buffer-time=20000 latency-time=10000 ! audioconvert ! "
                                "capsfilter caps=audio/x-raw,format=F32LE,channels=2,rate=48000 ! "
                                "fakesink name=out signal-handoffs=true sync=false")
                                   .c_str(),
                               &error);
  if (!*recorder) {
    std::string text = error ? error->message : "cannot make the recorder";
    g_clear_error(&error);
    return text;
  }
  // Connected before the start, so the first buffers are measured too. If starting fails,
  // *recorder stays set and still has to be released.
  meter.Attach(*recorder);
  return StartPlaying(*recorder, std::chrono::seconds(5));
}

std::string NullSink::Record(LevelMeter& meter) { return RecordMonitor(name_, meter, &recorder_); }

}  // namespace cinelark::mci::audio::testing
