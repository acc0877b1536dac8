#include "pipeline.h"

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include "owned.h"

namespace cinelark::mci::gst {
namespace {

// playbin flags: video, audio and deinterlacing. Subtitles, software volume and colour
// balance are left out: the device never uses them and each adds an element per frame.
constexpr guint kPlayFlags = 0x1 | 0x2 | 0x200;

// Decoders that start a thread per core are capped: memory would grow with the core
// count for no gain in speed at the sizes played here.
constexpr gint kDecoderThreads = 4;

void CapDecoderThreads(GstElement*, GstElement* element, gpointer) {
  GObjectClass* klass = G_OBJECT_GET_CLASS(element);
  GParamSpec* param = g_object_class_find_property(klass, "max-threads");
  if (param && param->value_type == G_TYPE_INT) {
    g_object_set(element, "max-threads", kDecoderThreads, nullptr);
    return;
  }
  param = g_object_class_find_property(klass, "threads");
  if (param && param->value_type == G_TYPE_UINT && GST_IS_VIDEO_DECODER(element)) {
    g_object_set(element, "threads", static_cast<guint>(kDecoderThreads), nullptr);
  }
}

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

}  // namespace

std::string FileUri(const std::string& path) {
  const Owned<gchar> uri{gst_filename_to_uri(path.c_str(), nullptr)};
  return uri ? std::string(uri.get()) : std::string();
}

Pipeline::Pipeline(Owned<GstElement> playbin, EventBox& events, WindowRequest onWindowRequest)
    : playbin_(std::move(playbin)), events_(events), onWindowRequest_(std::move(onWindowRequest)) {}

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
  g_signal_connect(playbin, "element-setup", G_CALLBACK(CapDecoderThreads), nullptr);
  RunOnSystemClock(playbin);

  std::unique_ptr<Pipeline> pipeline(
      new Pipeline(std::move(owned), events, std::move(onWindowRequest)));
  const Owned<GstBus> bus{gst_element_get_bus(playbin)};
  gst_bus_set_sync_handler(bus.get(), &Pipeline::OnMessage, pipeline.get(), nullptr);
  return pipeline;
}

Pipeline::~Pipeline() {
  gst_element_set_state(playbin_.get(), GST_STATE_NULL);
  const Owned<GstBus> bus{gst_element_get_bus(playbin_.get())};
  gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
}

GstBusSyncReply Pipeline::OnMessage(GstBus*, GstMessage* message, gpointer self) {
  // A sync handler that drops a message owns it. Each message holds its source element,
  // so one left behind keeps the whole pipeline (and its bus sockets) alive after close.
  const Owned<GstMessage> owned{message};
  static_cast<Pipeline*>(self)->Handle(message);
  return GST_BUS_DROP;
}

void Pipeline::Handle(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
      if (gst_is_video_overlay_prepare_window_handle_message(message) && onWindowRequest_) {
        onWindowRequest_(GST_ELEMENT(GST_MESSAGE_SRC(message)));
      }
      break;
    case GST_MESSAGE_EOS:
      events_.Post([](Reports& r) { ++r.eos; });
      break;
    case GST_MESSAGE_STEP_DONE:
      events_.Post([](Reports& r) { ++r.steps; });
      break;
    case GST_MESSAGE_ERROR: {
      GError* parsed = nullptr;
      gst_message_parse_error(message, &parsed, nullptr);
      const Owned<GError> error{parsed};
      {
        std::lock_guard lock(error_mutex_);
        if (first_error_.empty() && error) first_error_ = error->message;
      }
      gst_element_abort_state(playbin_.get());
      events_.Post([](Reports& r) { ++r.errors; });
      break;
    }
    default:
      break;
  }
}

bool Pipeline::SetState(GstState state) {
  return gst_element_set_state(playbin_.get(), state) != GST_STATE_CHANGE_FAILURE;
}

bool Pipeline::WaitSettled(std::chrono::milliseconds bound) {
  const auto timeout = static_cast<GstClockTime>(bound.count()) * GST_MSECOND;
  return gst_element_get_state(playbin_.get(), nullptr, nullptr, timeout) ==
         GST_STATE_CHANGE_SUCCESS;
}

bool Pipeline::Seek(const SeekRequest& request) {
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  const gint64 stop = request.stop ? static_cast<gint64>(*request.stop) : -1;
  return gst_element_seek(playbin_.get(), request.rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                          static_cast<gint64>(request.start),
                          request.stop ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE, stop);
}

bool Pipeline::Step(GstElement* sink, std::uint64_t frames) {
  return gst_element_send_event(sink,
                                gst_event_new_step(GST_FORMAT_BUFFERS, frames, 1.0, TRUE, FALSE));
}

std::optional<GstClockTime> Pipeline::Position(GstElement* sink) const {
  gint64 value = -1;
  if (!gst_element_query_position(sink ? sink : playbin_.get(), GST_FORMAT_TIME, &value) ||
      value < 0) {
    return std::nullopt;
  }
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
  std::lock_guard lock(error_mutex_);
  return first_error_;
}

}  // namespace cinelark::mci::gst
