// A PulseAudio null sink of the test's own, on the server the test run started
// (PULSE_SERVER), so tests that listen to the output never hear each other. The sink is
// made the process's default (PULSE_SINK) and unloaded again on destruction.
#pragma once

#include <gst/gst.h>

#include <string>

#include "level_meter.h"

namespace cinelark::mci::audio::testing {

// Starts `*recorder`, a pipeline recording the monitor of PulseAudio sink `sink` into
// `meter`; "" or what went wrong. The caller sets it to NULL and unrefs it.
std::string RecordMonitor(const std::string& sink, LevelMeter& meter, GstElement** recorder);

class NullSink {
 public:
  NullSink();  // Ok() is false when there is no sound server
  ~NullSink();
  NullSink(const NullSink&) = delete;
  NullSink& operator=(const NullSink&) = delete;

  bool Ok() const { return module_ >= 0; }
  const std::string& Name() const { return name_; }

  // Starts recording the sink's monitor into `meter`; "" or what went wrong. The
  // recorder also keeps the null sink running, which avoids a stall of the playback
  // clock when a stream starts on an idle sink.
  std::string Record(LevelMeter& meter);

 private:
  std::string name_;
  long module_ = -1;
  GstElement* recorder_ = nullptr;
};

}  // namespace cinelark::mci::audio::testing
