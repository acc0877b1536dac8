// One playbin and its bus, run without a GLib main loop.
//
// The bus is read only by a sync handler on the posting thread: it hands the window
// handle over on prepare-window-handle (through the callback given to Create()), counts
// end of stream, step-done and errors into the EventBox, and drops every message, so
// nothing piles up on the bus. On an error it aborts a pending asynchronous state change,
// so a bounded WaitSettled() returns at once rather than at its deadline.
//
// Bounds: the calls that may wait for a streaming thread (state changes, seeks, steps)
// run on a thread of their own and are waited for at most kCallBound. One that does not
// return in time leaves the pipeline stalled (Stalled()): every such call fails at once
// until it has returned. A read that blocks for good (a network file system, a dying
// disk) so costs the caller a bounded wait and never freezes it.
//
// Threading: calls come from the device's threads (serialised by the device); the
// window callback runs on a streaming thread.
// Ownership: the Pipeline owns playbin; its destructor detaches the bus handler from the
// device (no report or window request reaches it afterwards) and sets playbin to NULL,
// waiting at most kCallBound: a pipeline that will not stop finishes on its own thread,
// which keeps its own reference. The video sink given to Create() stops first and closes
// last (see StopInOrder); its state stays locked until then, which tells its owner that
// the teardown closes it.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "event_box.h"
#include "owned.h"

namespace cinelark::mci::gst {

using WindowRequest = std::function<void(GstElement* sink)>;

struct SeekRequest {
  double rate = 1.0;
  GstClockTime start = 0;
  std::optional<GstClockTime> stop;  // exclusive; none = to the end
};

class DecoderThreadShare;
class ProgramStreamSeek;

class Pipeline {
 public:
  static constexpr std::chrono::milliseconds kCallBound{3000};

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

  // Requests `state`; false when the change failed at once or stalled.
  bool SetState(GstState state);
  // Waits, at most `bound`, for a pending state change (a preroll after a seek or a
  // pause) to complete. False on failure or when the bound passed.
  bool WaitSettled(std::chrono::milliseconds bound);
  // The same, as GStreamer answers: success, failure or still asynchronous.
  GstStateChangeReturn Settle(std::chrono::milliseconds bound);
  // Whether the pipeline does not answer: a call waited out its bound and has not
  // returned yet, or a state change was given up on (GiveUp) and has not completed.
  bool Stalled() const;
  // Says that a state change waited for in vain (a preroll or a seek that never
  // completes): the pipeline counts as stalled until the change completes.
  void GiveUp();
  // A flushing, accurate seek; returns whether the pipeline accepted it.
  bool Seek(const SeekRequest& request);
  // Sends a step of `frames` video frames to `sink`; completion is counted as a step.
  bool Step(GstElement* sink, std::uint64_t frames);

  // Position in stream time, asked of `sink` (cheaper than asking playbin).
  std::optional<GstClockTime> Position(GstElement* sink) const;
  std::optional<GstClockTime> Duration() const;

  // The first error's text, empty when none was reported.
  std::string FirstError() const;

  // Shares the ownership of `object` (what playbin's streaming threads call into: the
  // owners of its sinks) with every call on playbin's threads, so that it goes only
  // after playbin has stopped: with the pipeline, or, when the destructor's stop waits
  // out its bound, once the stalled call returns and the pipeline has stopped after all.
  void KeepAlive(std::shared_ptr<void> object);

 private:
  struct BusTarget;  // what the bus handler reports to, detached at destruction
  struct Calls;      // the calls still running on their threads

  Pipeline(Owned<GstElement> playbin, Owned<GstElement> video_sink,
           std::shared_ptr<BusTarget> target);
  // Sets playbin to NULL with its video sink stopped first and closed last. playsink
  // sets its video chain to NULL on the way down to READY, before the decoders upstream
  // have stopped: a sink closed then frees the X context that the buffers it lent them
  // need (a decoder allocating from its pool read it freed).
  static bool StopInOrder(GstElement* playbin, GstElement* video_sink);
  static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer target);
  // Runs `call` on playbin on a thread of its own, waiting at most `bound`. Refused
  // (false) while the pipeline is stalled, unless `even_if_stalled`.
  bool Bounded(std::function<bool(GstElement*)> call, std::chrono::milliseconds bound = kCallBound,
               bool even_if_stalled = false);

  Owned<GstElement> playbin_;
  Owned<GstElement> video_sink_;  // the one given to Create(), if any
  std::shared_ptr<BusTarget> target_;
  std::shared_ptr<Calls> calls_;
  std::vector<std::shared_ptr<void>> kept_;            // see KeepAlive
  std::shared_ptr<ProgramStreamSeek> program_stream_;  // seeks into MPEG program streams
  // The decoders' threads, given back once the teardown has stopped them.
  std::shared_ptr<DecoderThreadShare> decoder_threads_;
};

// A file name as a file:// URI; empty when it cannot be converted.
std::string FileUri(const std::string& path);

}  // namespace cinelark::mci::gst
