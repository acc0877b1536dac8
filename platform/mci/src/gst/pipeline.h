// One playbin and its bus, run without a GLib main loop.
//
// The bus is read only by a sync handler on the posting thread: it hands the window
// handle over on prepare-window-handle (through the callback given to Create()), counts
// end of stream, step-done and errors into the EventBox, and drops every message, so
// nothing piles up on the bus. On an error it aborts a pending asynchronous state change,
// so a bounded WaitSettled() returns at once rather than at its deadline.
//
// Threading: calls come from the device's thread (serialised by the device); the
// window callback runs on a streaming thread.
// Ownership: the Pipeline owns playbin; its destructor sets it to NULL and waits for
// that, so no streaming thread runs afterwards.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "event_box.h"
#include "owned.h"

namespace cinelark::mci::gst {

using WindowRequest = std::function<void(GstElement* sink)>;

struct SeekRequest {
  double rate = 1.0;
  GstClockTime start = 0;
  std::optional<GstClockTime> stop;  // exclusive; none = to the end
};

class Pipeline {
 public:
  // Builds playbin for `uri` with the given sinks (either may be null for playbin's
  // default); playbin adds its own reference to each, the caller keeps its own.
  // Returns nullptr when playbin cannot be made.
  static std::unique_ptr<Pipeline> Create(const std::string& uri, GstElement* video_sink,
                                          GstElement* audio_sink, EventBox& events,
                                          WindowRequest onWindowRequest);
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  GstElement* Element() const { return playbin_.get(); }

  // Requests `state`; false when the change failed at once.
  bool SetState(GstState state);
  // Waits, at most `bound`, for a pending state change (a preroll after a seek or a
  // pause) to complete. False on failure or when the bound passed.
  bool WaitSettled(std::chrono::milliseconds bound);
  // A flushing, accurate seek; returns whether the pipeline accepted it.
  bool Seek(const SeekRequest& request);
  // Sends a step of `frames` video frames to `sink`; completion is counted as a step.
  bool Step(GstElement* sink, std::uint64_t frames);

  // Position in stream time, asked of `sink` (cheaper than asking playbin).
  std::optional<GstClockTime> Position(GstElement* sink) const;
  std::optional<GstClockTime> Duration() const;

  // The first error's text, empty when none was reported.
  std::string FirstError() const;

 private:
  Pipeline(Owned<GstElement> playbin, EventBox& events, WindowRequest onWindowRequest);
  static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer self);
  void Handle(GstMessage* message);

  Owned<GstElement> playbin_;
  EventBox& events_;
  WindowRequest onWindowRequest_;
  mutable std::mutex error_mutex_;
  std::string first_error_;
};

// A file name as a file:// URI; empty when it cannot be converted.
std::string FileUri(const std::string& path);

}  // namespace cinelark::mci::gst
