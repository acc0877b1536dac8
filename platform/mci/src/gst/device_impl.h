// The state behind MpegVideoDevice, shared by its two source files (lifecycle and
// status items in mpegvideo_device.cpp, transport in transport.cpp).
//
// Requested mode apart from the pipeline's state: Stopped and Paused both keep the
// pipeline PAUSED (picture kept); only the device's word differs. While not playing,
// `position` is the truth (set by every seek, step and halt); while playing it is asked
// of the sink. `segment` says what the pipeline's current segment plays: a resume keeps
// its rate and stop, and a play while playing that changes neither does nothing. Every
// start from a halt seeks (see StartPlay in transport.cpp).
//
// Threading: every public call holds `mutex` (the interpreter already serialises the
// commands to one device) and so does the watcher thread, which takes in end of
// stream, errors and full-screen input as soon as they are reported. A `play ... wait`
// waits on `events` holding neither: every change of the play (PlayChanged) ends it.
// Every call into the pipeline is bounded (pipeline.h); one that stalls gives 276.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "audio_sink.h"
#include "event_box.h"
#include "media_info.h"
#include "mpegvideo_device.h"
#include "pipeline.h"
#include "video_output.h"

namespace cinelark::mci {

using namespace std::chrono_literals;

struct MpegVideoDevice::Impl {
  // Bounds of every wait on the pipeline: a stream that never prerolls must not hang.
  static constexpr auto kOpenBound = 5000ms;
  static constexpr auto kSettleBound = 3000ms;
  static constexpr auto kPrerollSlice = 20ms;

  struct Segment {
    bool valid = false;  // false after end of stream, steps, or a changed speed
    double rate = 1.0;
    std::optional<GstClockTime> stop;
  };

  std::mutex mutex;
  gst::EventBox events;
  gst::Reports taken;  // the reports already acted on
  // Shared with the pipeline's calls (Pipeline::KeepAlive): a pipeline that stalls in its
  // teardown may still draw and play into them after the device has gone.
  std::shared_ptr<gst::VideoOutput> video;
  std::shared_ptr<audio::AudioSink> audio;
  std::unique_ptr<gst::Pipeline> pipeline;
  std::thread watcher;

  std::optional<gst::VideoFacts> facts;
  gst::AudioFacts sound;
  gst::FrameClock frames;
  // The stream time where the media starts: 0 for most containers, the first time stamp
  // for MPEG program and transport streams, which keep theirs. Positions and the length
  // count from it; `duration` is the length as a time.
  GstClockTime start = 0;
  std::optional<GstClockTime> duration;

  Mode mode = Mode::kStopped;
  TimeFormat format = TimeFormat::kMilliseconds;
  std::int32_t speed = 1000;
  std::int32_t volumes[3] = {1000, 1000, 1000};  // All (master), Left, Right
  bool audio_on_left = true, audio_on_right = true;
  // play ... repeat: where each loop starts and stops; nullopt when the play is a plain one.
  std::optional<GstClockTime> repeat_start;
  std::optional<GstClockTime> repeat_stop;

  GstClockTime position = 0;  // while not playing
  GstClockTime play_end = 0;  // where the current play stops (its `to`, else the end)
  // The position when the pipeline has none to give: a fresh seek's target, else the
  // last one it gave (a sink swapped for a lost sound server answers nothing a moment).
  GstClockTime known_time = 0;
  Segment segment;
  std::uint64_t play_number = 0;  // bumped when a play starts anew (see PlayNumber())
  std::function<void(NotifyResult, std::uint64_t)> on_play_end;  // set once after open

  ~Impl();
  Code Open(const std::string& path, const WindowSpec& window);
  Code Preroll();
  void ReadFacts();
  void StartWatcher();

  // Acts on what was reported since the last call: end of stream, errors, input.
  void TakeReports();
  void EndOfPlay(GstClockTime at);
  // Tells the observer how play `play_number` ended by itself.
  void PlayEnded(NotifyResult result);

  // Time in the current format, and back.
  std::int64_t ToUnits(GstClockTime time) const;
  GstClockTime FromUnits(std::int64_t units) const;
  GstClockTime end();  // the stream time where the media ends: start + duration
  std::int64_t LengthUnits();
  GstClockTime CurrentTime();
  GstElement* ClockSink() const;

  // Transport helpers (transport.cpp).
  Code CheckPlayRange(std::optional<std::int64_t> from, std::optional<std::int64_t> to);
  Code EnterFullScreenIfShown();
  Code PlayRange(std::optional<std::int64_t> from, std::optional<std::int64_t> to);
  Code StartPlay(std::optional<GstClockTime> from, std::optional<GstClockTime> stop,
                 GstClockTime end_at);
  Code Halt(Mode next);
  Code SeekTime(GstClockTime target, GstClockTime reported);
  Code Redraw();
  // Marks a change of the play (started, ended, paused, stopped, moved): ends its waits.
  void PlayChanged();
  // The code of a pipeline call that failed: 276 when it stalled, 262 otherwise.
  Code PipelineFailure() const;
  // Waits, holding nothing, until the play `ticket` changes or the device closes; 0, or
  // 276 when the pipeline stalled past `deadline`.
  Code AwaitPlay(std::uint64_t ticket, gst::EventBox::Clock::time_point deadline);
};

}  // namespace cinelark::mci
