#include "pipeline.h"

#include <gst/audio/gstaudiodecoder.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <condition_variable>
#include <cstring>
#include <optional>
#include <thread>

#include "decoder_setup.h"
#include "owned.h"
#include "program_stream_seek.h"

namespace cinelark::mci::gst {
namespace {

// playbin flags: video, audio and deinterlacing. Subtitles, software volume and colour
// balance are left out: the device never uses them and each adds an element per frame.
constexpr guint kPlayFlags = 0x1 | 0x2 | 0x200;

// The pipeline keeps time by the monotonic system clock, never by a clock its audio sink
// offers. PulseAudio 16's client library can report a stream time centuries ahead when
// it is asked within the transport latency of an uncork (every playback start; a few ms
// on a loaded machine), and an audio clock never goes back: the pipeline's time would
// jump past what a clock wait can represent, so the video sink would wait for good and
// the end of stream would never come. The audio sink follows this clock instead (see
// audio_sink.h), which also keeps the time running while the sound server is slow.
void RunOnSystemClock(GstElement* playbin) {
  const Owned<GstClock> clock{gst_system_clock_obtain()};
  gst_pipeline_use_clock(GST_PIPELINE(playbin), clock.get());
}

// Whether `element` is in a state above `state`, or on its way to one.
bool Above(GstElement* element, GstState state) {
  GstState current = GST_STATE_VOID_PENDING;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(element, &current, &pending, 0);
  return current > state || pending > state;
}

// A decoder that met the end of its stream before any frame it could show: a play that
// starts past the end of that stream (a seek that lands beyond its last frame). The
// decoder ends its stream right after; the others play on.
bool IsStreamEndedEarly(GstMessage* message, const GError& error, const char* debug) {
  GstObject* source = GST_MESSAGE_SRC(message);
  return error.domain == GST_STREAM_ERROR && error.code == GST_STREAM_ERROR_DECODE &&
         (GST_IS_VIDEO_DECODER(source) || GST_IS_AUDIO_DECODER(source)) && debug != nullptr &&
         std::strstr(debug, "no valid frames found") != nullptr;
}

}  // namespace

std::string FileUri(const std::string& path) {
  const Owned<gchar> uri{gst_filename_to_uri(path.c_str(), nullptr)};
  return uri ? std::string(uri.get()) : std::string();
}

// The bus handler's side: it may outlive the Pipeline when a stalled streaming thread
// posts late, so it holds what it reports to behind a lock and loses it at destruction.
struct Pipeline::BusTarget {
  std::mutex mutex;
  EventBox* events;  // null once detached
  WindowRequest on_window;
  std::string first_error;
  GstElement* playbin;  // alive while its streaming threads post

  void Handle(GstMessage* message);
};

struct Pipeline::Calls {
  std::mutex mutex;
  int overdue = 0;        // calls that waited out their bound and have not returned
  bool given_up = false;  // a state change waited for in vain, not completed since
};

Pipeline::Pipeline(Owned<GstElement> playbin, Owned<GstElement> video_sink,
                   std::shared_ptr<BusTarget> target)
    : playbin_(std::move(playbin)),
      video_sink_(std::move(video_sink)),
      target_(std::move(target)),
      calls_(std::make_shared<Calls>()) {}

std::unique_ptr<Pipeline> Pipeline::Create(const std::string& uri, GstElement* video_sink,
                                           GstElement* audio_sink, EventBox& events,
                                           WindowRequest onWindowRequest) {
  Owned<GstElement> owned = Sunk(gst_element_factory_make("playbin", nullptr));
  if (!owned) return nullptr;
  GstElement* playbin = owned.get();
  g_object_set(playbin, "uri", uri.c_str(), "flags", kPlayFlags, nullptr);
  if (video_sink) g_object_set(playbin, "video-sink", video_sink, nullptr);
  if (audio_sink) g_object_set(playbin, "audio-sink", audio_sink, nullptr);
  // scaletempo keeps the pitch when the speed changes.
  if (GstElement* tempo = gst_element_factory_make("scaletempo", nullptr)) {
    g_object_set(playbin, "audio-filter", tempo, nullptr);
  }
  auto decoder_threads = std::make_shared<DecoderThreadShare>();
  SetUpDecoders(playbin, decoder_threads);
  RunOnSystemClock(playbin);

  auto target = std::make_shared<BusTarget>();
  target->events = &events;
  target->on_window = std::move(onWindowRequest);
  target->playbin = playbin;
  Owned<GstElement> sink{video_sink ? GST_ELEMENT(gst_object_ref(video_sink)) : nullptr};
  std::unique_ptr<Pipeline> pipeline(new Pipeline(std::move(owned), std::move(sink), target));
  pipeline->program_stream_ = ProgramStreamSeek::Attach(playbin);
  pipeline->decoder_threads_ = std::move(decoder_threads);
  const Owned<GstBus> bus{gst_element_get_bus(playbin)};
  // The handler holds its own reference to the target, released with the handler.
  gst_bus_set_sync_handler(
      bus.get(), &Pipeline::OnMessage, new std::shared_ptr<BusTarget>(std::move(target)),
      [](gpointer data) { delete static_cast<std::shared_ptr<BusTarget>*>(data); });
  return pipeline;
}

Pipeline::~Pipeline() {
  {
    std::lock_guard lock(target_->mutex);
    target_->events = nullptr;
    target_->on_window = nullptr;
  }
  // A pipeline that does not answer is not waited for: its thread keeps a reference
  // to playbin and finishes the teardown if the stalled read ever returns.
  const auto bound = Stalled() ? std::chrono::milliseconds(0) : kCallBound;
  GstElement* sink = video_sink_.get();
  // Locked before the thread starts, so the sink's owner sees at once that the
  // teardown closes it (VideoSink::Close leaves it alone), however long that takes.
  if (sink) gst_element_set_locked_state(sink, TRUE);
  Bounded([sink = std::shared_ptr<GstElement>(video_sink_.release(), Release{})](
              GstElement* playbin) { return StopInOrder(playbin, sink.get()); },
          bound, true);
  // Stopped, or stalled and decoding nothing: the next device may take the threads.
  decoder_threads_->Release();
}

bool Pipeline::StopInOrder(GstElement* playbin, GstElement* sink) {
  if (sink && Above(sink, GST_STATE_READY)) {
    // READY flushes the sink's input, so every push upstream returns at once (a paused
    // decoder waiting for preroll too), and keeps its X context: the pool it proposed
    // still allocates and frees while the decoders stop. Locked, it is passed by when
    // playsink sets its video chain to NULL. A sink that playsink has already set to
    // NULL (a file without a picture) stays there: READY would open its display again.
    gst_element_set_state(sink, GST_STATE_READY);
  }
  const bool stopped = gst_element_set_state(playbin, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
  if (sink) {
    gst_element_set_locked_state(sink, FALSE);
    gst_element_set_state(sink, GST_STATE_NULL);
  }
  return stopped;
}

GstBusSyncReply Pipeline::OnMessage(GstBus*, GstMessage* message, gpointer target) {
  // A sync handler that drops a message owns it. Each message holds its source element,
  // so one left behind keeps the whole pipeline (and its bus sockets) alive after close.
  const Owned<GstMessage> owned{message};
  (*static_cast<std::shared_ptr<BusTarget>*>(target))->Handle(message);
  return GST_BUS_DROP;
}

bool Pipeline::Bounded(std::function<bool(GstElement*)> call, std::chrono::milliseconds bound,
                       bool even_if_stalled) {
  struct Result {  // under calls->mutex
    std::condition_variable done;
    bool finished = false, value = false, overdue = false;
  };
  const std::shared_ptr<Calls> calls = calls_;
  // Behind a call that has not returned this one would only queue: refused at once.
  if (!even_if_stalled && Stalled()) return false;
  const auto result = std::make_shared<Result>();
  Owned<GstElement> playbin{GST_ELEMENT(gst_object_ref(playbin_.get()))};
  std::thread([calls, result, call = std::move(call), playbin = std::move(playbin),
               kept = kept_]() mutable {
    const bool value = call(playbin.get());
    // A call waited for in time lets go of the kept objects before its caller goes on
    // (whose own references keep them); an overdue one may hold the last references.
    std::vector<std::shared_ptr<void>> last;
    std::lock_guard lock(calls->mutex);
    result->finished = true;
    result->value = value;
    if (result->overdue) {
      --calls->overdue;
      last = std::move(kept);
    } else {
      kept.clear();
    }
    result->done.notify_all();
  }).detach();
  std::unique_lock lock(calls->mutex);
  if (result->done.wait_for(lock, bound, [&] { return result->finished; })) {
    return result->value;
  }
  result->overdue = true;
  ++calls->overdue;
  return false;
}

void Pipeline::KeepAlive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

bool Pipeline::Stalled() const {
  std::lock_guard lock(calls_->mutex);
  if (calls_->overdue > 0) return true;
  if (!calls_->given_up) return false;
  // Given up on: stalled until the state change completes after all.
  if (gst_element_get_state(playbin_.get(), nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
    return true;
  }
  calls_->given_up = false;
  return false;
}

void Pipeline::GiveUp() {
  std::lock_guard lock(calls_->mutex);
  calls_->given_up = true;
}

void Pipeline::BusTarget::Handle(GstMessage* message) {
  std::lock_guard lock(mutex);
  if (events == nullptr) return;
  EventBox& box = *events;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
      if (gst_is_video_overlay_prepare_window_handle_message(message) && on_window) {
        on_window(GST_ELEMENT(GST_MESSAGE_SRC(message)));
      }
      break;
    case GST_MESSAGE_EOS:
      box.Post([](Reports& r) { ++r.eos; });
      break;
    case GST_MESSAGE_STEP_DONE:
      box.Post([](Reports& r) { ++r.steps; });
      break;
    case GST_MESSAGE_ERROR: {
      GError* parsed = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_error(message, &parsed, &debug);
      const Owned<GError> error{parsed};
      const bool ended_early = error && IsStreamEndedEarly(message, *error, debug);
      g_free(debug);
      if (ended_early) break;
      if (first_error.empty() && error) first_error = error->message;
      gst_element_abort_state(playbin);
      box.Post([](Reports& r) { ++r.errors; });
      break;
    }
    default:
      break;
  }
}

bool Pipeline::SetState(GstState state) {
  return Bounded([state](GstElement* playbin) {
    return gst_element_set_state(playbin, state) != GST_STATE_CHANGE_FAILURE;
  });
}

bool Pipeline::WaitSettled(std::chrono::milliseconds bound) {
  return Settle(bound) == GST_STATE_CHANGE_SUCCESS;
}

GstStateChangeReturn Pipeline::Settle(std::chrono::milliseconds bound) {
  const auto timeout = static_cast<GstClockTime>(bound.count()) * GST_MSECOND;
  return gst_element_get_state(playbin_.get(), nullptr, nullptr, timeout);
}

bool Pipeline::Seek(const SeekRequest& request) {
  // To the beginning the demuxer's own seek is exact, and it starts the segment at the
  // first time stamp: an accurate seek to 0 would start it at 0, and an MPEG program or
  // transport stream (first stamp 0.5 s and more) would play that long of nothing first.
  const auto flags = static_cast<GstSeekFlags>(
      request.start == 0 ? GST_SEEK_FLAG_FLUSH : GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  const gint64 stop = request.stop ? static_cast<gint64>(*request.stop) : -1;
  // The stop is always set: left out it would keep the previous segment's, and a play
  // after a bounded one would end at once (or fail when it starts beyond it).
  const std::shared_ptr<GstEvent> seek(
      program_stream_->SeekEvent(request.rate, flags, request.start, stop), &gst_event_unref);
  return Bounded([seek](GstElement* playbin) {
    return gst_element_send_event(playbin, gst_event_ref(seek.get())) != 0;
  });
}

bool Pipeline::Step(GstElement* sink, std::uint64_t frames) {
  Owned<GstElement> target{GST_ELEMENT(gst_object_ref(sink))};
  return Bounded([frames,
                  target = std::shared_ptr<GstElement>(target.release(), Release{})](GstElement*) {
    return gst_element_send_event(
               target.get(), gst_event_new_step(GST_FORMAT_BUFFERS, frames, 1.0, TRUE, FALSE)) != 0;
  });
}

std::optional<GstClockTime> Pipeline::Position(GstElement* sink) const {
  // Each thread asks with a query of its own that it keeps: making and freeing one for
  // every call was a third of a `status ... position`, which hosts poll. A query still
  // under way on this thread (were an element to ask again while answering) is not
  // reused; that call makes one of its own.
  struct Kept {
    GstQuery* query = gst_query_new_position(GST_FORMAT_TIME);
    bool busy = false;
    ~Kept() { gst_query_unref(query); }
  };
  thread_local Kept kept;
  std::optional<Kept> fresh;
  if (!kept.busy && !gst_query_is_writable(kept.query)) {  // an element kept a reference
    gst_query_unref(kept.query);
    kept.query = gst_query_new_position(GST_FORMAT_TIME);
  }
  Kept& use = kept.busy ? fresh.emplace() : kept;
  use.busy = true;
  // GStreamer's elements fill the position in whenever they answer, so it is not reset
  // first (setting it costs as much as the answer).
  gint64 value = -1;
  const bool answered = gst_element_query(sink ? sink : playbin_.get(), use.query);
  if (answered) gst_query_parse_position(use.query, nullptr, &value);
  use.busy = false;
  if (!answered || value < 0) return std::nullopt;
  return static_cast<GstClockTime>(value);
}

std::optional<GstClockTime> Pipeline::Duration() const {
  gint64 value = -1;
  if (!gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &value) || value <= 0) {
    return std::nullopt;
  }
  return static_cast<GstClockTime>(value);
}

std::string Pipeline::FirstError() const {
  std::lock_guard lock(target_->mutex);
  return target_->first_error;
}

}  // namespace cinelark::mci::gst
