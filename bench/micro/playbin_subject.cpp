/*
 * Plays a file through GStreamer's playbin into an X11 video sink. Open builds a new pipeline, and
 * Open, Play and Pause all wait in ChangeState until the new state is reached, fails or times out.
 * The other playback calls need a successful Open first, because they use playbin_ directly.
 */
#include "playbin_subject.h"

namespace cinelark::bench {
namespace {

constexpr GstClockTime kStateTimeout = 10 * GST_SECOND;

// Takes the first error message off the bus, if any, as text.
std::string BusError(GstElement* pipeline) {
  GstBus* bus = gst_element_get_bus(pipeline);
  // The pop does not wait, so a change that timed out without an error message keeps the default
  // text.
  GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  std::string text = "state change failed";
  if (msg) {
    GError* err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    text = err->message;
    g_error_free(err);
    gst_message_unref(msg);
  }
  gst_object_unref(bus);
  return text;
}

}  // namespace

PlaybinSubject::PlaybinSubject() { gst_init(nullptr, nullptr); }

PlaybinSubject::~PlaybinSubject() { Close(); }

bool PlaybinSubject::Open(const std::string& path, std::string& error) {
  Close();
  GError* err = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &err);
  if (!uri) {
    error = err->message;
    g_error_free(err);
    return false;
  }
  playbin_ = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = gst_element_factory_make("ximagesink", nullptr);
  if (!playbin_ || !sink) {
    g_free(uri);
    error = "playbin or ximagesink is missing";
    return false;
  }
  // playbin takes over the new sink, so the sink is not released here.
  g_object_set(playbin_, "uri", uri, "video-sink", sink, nullptr);
  g_free(uri);
  // PAUSED is reached only once the sink holds its first frame, so a successful return includes
  // decoding it.
  return ChangeState(GST_STATE_PAUSED, error);
}

void PlaybinSubject::Close() {
  if (!playbin_) return;
  // GStreamer requires an element to be in the NULL state before its last reference goes.
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_object_unref(playbin_);
  playbin_ = nullptr;
}

bool PlaybinSubject::ChangeState(GstState state, std::string& error) {
  if (gst_element_set_state(playbin_, state) == GST_STATE_CHANGE_FAILURE) {
    error = BusError(playbin_);
    return false;
  }
  // The change usually continues on other threads after set_state returns, so this waits for its
  // outcome.
  if (gst_element_get_state(playbin_, nullptr, nullptr, kStateTimeout) !=
      GST_STATE_CHANGE_SUCCESS) {
    error = BusError(playbin_);
    return false;
  }
  return true;
}

bool PlaybinSubject::Play(std::string& error) { return ChangeState(GST_STATE_PLAYING, error); }

bool PlaybinSubject::Pause(std::string& error) { return ChangeState(GST_STATE_PAUSED, error); }

bool PlaybinSubject::Seek(std::int64_t ms, bool playing, std::string& error) {
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (!gst_element_seek_simple(playbin_, GST_FORMAT_TIME, flags, ms * GST_MSECOND)) {
    error = "seek refused";
    return false;
  }
  if (playing) return true;
  // A flushing seek makes a paused pipeline fetch a frame again; this wait ends when the target
  // frame has arrived.
  return ChangeState(GST_STATE_PAUSED, error);
}

std::optional<std::int64_t> PlaybinSubject::PositionMs() {
  gint64 ns = 0;
  if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &ns)) return std::nullopt;
  // Integer division drops the fraction: 2345999999 ns gives 2345.
  return ns / static_cast<gint64>(GST_MSECOND);
}

}  // namespace cinelark::bench
