#include "video_output.h"

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "sink_errors.h"
#include "video_window.h"

namespace cinelark::mci::gst {
namespace {

struct ErrorRow {
  x11::Error error;
  Code code;
};

// What a window error means to the caller of a window command.
constexpr std::array<ErrorRow, 5> kWindowErrors{{
    {x11::Error::kNone, err::kOk},
    {x11::Error::kNoDisplay, err::kNoWindow},
    {x11::Error::kBadWindow, err::kNoWindow},
    {x11::Error::kBadValue, err::kOutOfRange},
    {x11::Error::kFailed, err::kNoWindow},
}};

Code ToCode(x11::Error error) {
  for (const ErrorRow& row : kWindowErrors) {
    if (row.error == error) return row.code;
  }
  return err::kNoWindow;
}

// An X video sink of `factory` that reached READY (it has opened the display).
GstElement* OpenedSink(const char* factory) {
  GstElement* sink = gst_element_factory_make(factory, nullptr);
  if (!sink) return nullptr;
  gst_object_ref_sink(sink);
  g_object_set(sink, "handle-events", FALSE, nullptr);
  if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_SUCCESS) {
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return nullptr;
  }
  return sink;
}

// Whether xvimagesink works here; asked once per process. Where the server lists no
// XVideo adaptor (Xvfb) no such sink is built: loading and opening one to see it fail
// costs the first open about 1 ms.
bool XvUsable() {
  static std::once_flag once;
  static bool usable = false;
  std::call_once(once, [] {
    if (!x11::VideoAdaptorsPresent()) return;
    if (GstElement* sink = OpenedSink("xvimagesink")) {
      usable = true;
      gst_element_set_state(sink, GST_STATE_NULL);
      gst_object_unref(sink);
    }
  });
  return usable;
}

x11::Size SizeFromPeerCaps(GstElement* sink) {
  x11::Size size{320, 240};
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  if (!pad) return size;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (!caps) {
    if (GstPad* peer = gst_pad_get_peer(pad)) {
      caps = gst_pad_get_current_caps(peer);
      gst_object_unref(peer);
    }
  }
  GstVideoInfo info;
  if (caps && gst_video_info_from_caps(&info, caps)) {
    size = {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
  }
  if (caps) gst_caps_unref(caps);
  gst_object_unref(pad);
  return size;
}

// Fills `frame` with black: 0 for RGB, luma 16 and chroma 128 for YUV.
void FillBlack(GstVideoFrame& frame) {
  const bool yuv = GST_VIDEO_INFO_IS_YUV(&frame.info);
  for (guint plane = 0; plane < GST_VIDEO_FRAME_N_PLANES(&frame); ++plane) {
    const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane));
    const auto rows = static_cast<std::size_t>(GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane));
    const int value = !yuv ? 0 : (plane == 0 ? 16 : 128);
    std::memset(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane), value, stride * rows);
  }
}

// The sink's caps answer `caps` with every structure first at `size`, then at any size:
// `size` preferred, and nothing the sink takes is refused (accept-caps asks the same).
GstCaps* Preferring(const GstCaps* caps, x11::Size size) {
  GstCaps* out = gst_caps_new_empty();
  for (const bool fixed : {true, false}) {
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
      GstStructure* structure = gst_structure_copy(gst_caps_get_structure(caps, i));
      if (fixed) {
        gst_structure_set(structure, "width", G_TYPE_INT, size.width, "height", G_TYPE_INT,
                          size.height, nullptr);
      } else {
        gst_structure_set(structure, "width", GST_TYPE_INT_RANGE, 1, G_MAXINT, "height",
                          GST_TYPE_INT_RANGE, 1, G_MAXINT, nullptr);
      }
      GstCapsFeatures* features = gst_caps_get_features(caps, i);
      out = gst_caps_merge_structure_full(out, structure,
                                          features ? gst_caps_features_copy(features) : nullptr);
    }
  }
  return out;
}

std::uint64_t PackSize(x11::Size size) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.width)) << 32 |
         static_cast<std::uint32_t>(size.height);
}

x11::Size UnpackSize(std::uint64_t packed) {
  return {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xffffffffu)};
}

}  // namespace

VideoOutput::VideoOutput(const WindowSpec& where, std::string title, EventBox& events)
    : spec_(where), title_(std::move(title)), events_(events) {}

VideoOutput::~VideoOutput() {
  std::lock_guard lock(mutex_);
  full_screen_.reset();
  window_.reset();
  if (sink_) {
    gst_element_set_state(sink_, GST_STATE_NULL);
    gst_object_unref(sink_);
  }
  // The sink has closed its X connection: no error about these windows can follow.
  for (std::uint64_t xid : drawn_into_) ReleaseSinkWindow(xid);
}

GstElement* VideoOutput::MakeSink() {
  sink_ = XvUsable() ? OpenedSink("xvimagesink") : nullptr;
  scales_itself_ = sink_ != nullptr;
  if (!sink_) sink_ = OpenedSink("ximagesink");
  displayed_ = sink_ != nullptr;
  if (!sink_) {
    // No display: decode and keep time, show nothing.
    sink_ = gst_element_factory_make("fakesink", nullptr);
    if (!sink_) return nullptr;
    gst_object_ref_sink(sink_);
    g_object_set(sink_, "sync", TRUE, "enable-last-sample", TRUE, nullptr);
    return sink_;
  }
  GstPad* pad = gst_element_get_static_pad(sink_, "sink");
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &VideoOutput::Blacken, this, nullptr);
  if (!scales_itself_) {
    // After the sink answered (PULL): the answer is rewritten, not replaced.
    gst_pad_add_probe(
        pad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM | GST_PAD_PROBE_TYPE_PULL),
        &VideoOutput::PreferSize, this, nullptr);
  }
  gst_object_unref(pad);
  return sink_;
}

void VideoOutput::Watch(GstElement* playbin) {
  if (displayed_ && !scales_itself_) {
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&VideoOutput::OnElementSetup), this);
  }
}

void VideoOutput::OnElementSetup(GstElement*, GstElement* element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
  // The caller's rectangle is filled, whatever its shape: no borders to keep the aspect.
  if (name && std::strcmp(name, "videoscale") == 0) {
    g_object_set(element, "add-borders", FALSE, nullptr);
  }
}

GstPadProbeReturn VideoOutput::PreferSize(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return GST_PAD_PROBE_OK;
  const x11::Size size =
      UnpackSize(static_cast<VideoOutput*>(self)->wanted_.load(std::memory_order_relaxed));
  GstCaps* result = nullptr;
  gst_query_parse_caps_result(query, &result);
  if (size.width <= 0 || size.height <= 0 || !result || gst_caps_is_any(result) ||
      gst_caps_is_empty(result)) {
    return GST_PAD_PROBE_OK;
  }
  GstCaps* preferred = Preferring(result, size);
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  if (filter) {
    GstCaps* both = gst_caps_intersect_full(preferred, filter, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(preferred);
    preferred = both;
  }
  gst_query_set_caps_result(query, preferred);
  gst_caps_unref(preferred);
  return GST_PAD_PROBE_OK;
}

void VideoOutput::WantSizeLocked() {
  if (!displayed_ || scales_itself_ || width_ <= 0 || height_ <= 0) return;
  // Full screen keeps the size of the window it covers for a while.
  if (full_screen_) return;
  x11::Size size{width_, height_};
  x11::Rect now;
  if (window_ && window_->Geometry(now) == x11::Error::kNone) size = {now.width, now.height};
  wanted_.store(PackSize(size), std::memory_order_relaxed);
}

void VideoOutput::Refit() {
  if (!displayed_ || !sink_) return;
  // With handle-events off the sink never hears of a resize: expose makes it read its
  // window's size again; reconfigure makes the scaler upstream ask for the caps again.
  gst_video_overlay_expose(GST_VIDEO_OVERLAY(sink_));
  if (scales_itself_) return;
  GstPad* pad = gst_element_get_static_pad(sink_, "sink");
  gst_pad_push_event(pad, gst_event_new_reconfigure());
  gst_object_unref(pad);
}

GstPadProbeReturn VideoOutput::Blacken(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  if (static_cast<VideoOutput*>(self)->video_on_) return GST_PAD_PROBE_OK;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  GstVideoInfo video;
  const bool known = caps && gst_video_info_from_caps(&video, caps);
  if (caps) gst_caps_unref(caps);
  if (!known) return GST_PAD_PROBE_OK;
  GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  GstVideoFrame frame;
  if (gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE)) {
    FillBlack(frame);
    gst_video_frame_unmap(&frame);
  }
  return GST_PAD_PROBE_OK;
}

std::uint64_t VideoOutput::TargetLocked() const {
  if (full_screen_) return full_screen_->Id();
  if (window_) return window_->Id();
  return spec_.kind == WindowSpec::Kind::kHandle ? spec_.xid : 0;
}

void VideoOutput::Retarget(std::uint64_t xid) {
  if (sink_ && displayed_) HandOver(sink_, xid);
}

void VideoOutput::HandOver(GstElement* sink, std::uint64_t xid) {
  if (xid == 0) return;
  // Registered before the sink may draw into it, for as long as this object lives.
  if (std::find(drawn_into_.begin(), drawn_into_.end(), xid) == drawn_into_.end()) {
    AddSinkWindow(xid);
    drawn_into_.push_back(xid);
  }
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), static_cast<guintptr>(xid));
}

Code VideoOutput::CheckHost() const {
  if (!displayed_ || spec_.kind == WindowSpec::Kind::kOwn) return err::kOk;
  x11::Rect host;
  return x11::WindowGeometry(spec_.xid, host) == x11::Error::kNone ? err::kOk : err::kCreateWindow;
}

void VideoOutput::WindowRequested(GstElement* sink) {
  std::lock_guard lock(mutex_);
  if (!window_ && !full_screen_ && spec_.kind != WindowSpec::Kind::kHandle) {
    const x11::Size size = SizeFromPeerCaps(sink);
    const x11::Error error = spec_.kind == WindowSpec::Kind::kChild
                                 ? x11::Window::CreateChild(spec_.xid, size, window_)
                                 : x11::Window::CreateTopLevel(title_, size, window_);
    if (error != x11::Error::kNone) window_error_ = err::kCreateWindow;
  }
  const std::uint64_t xid = TargetLocked();
  // With no window at all the sink would open one of its own; a window of 0 is refused
  // by the device after preroll, so handing nothing over here is safe.
  HandOver(sink, xid);
}

Code VideoOutput::WindowError() const {
  std::lock_guard lock(mutex_);
  return window_error_;
}

void VideoOutput::SetNaturalSize(std::int32_t width, std::int32_t height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
  x11::Rect now;
  if (window_ && spec_.kind != WindowSpec::Kind::kHandle && width > 0 && height > 0 &&
      window_->Geometry(now) == x11::Error::kNone && (now.width != width || now.height != height)) {
    window_->Resize({width, height});
  }
  WantSizeLocked();
}

bool VideoOutput::HasWindow() const {
  return displayed_ && (window_ || spec_.kind == WindowSpec::Kind::kHandle);
}

void VideoOutput::ShowForPlay() {
  std::lock_guard lock(mutex_);
  if (window_ && spec_.kind == WindowSpec::Kind::kOwn) window_->Show();
}

Code VideoOutput::Destination(bool max, Rect& rect) {
  std::lock_guard lock(mutex_);
  if (!HasWindow()) return err::kNoWindow;
  x11::Rect geometry;
  x11::Error error = x11::Error::kNone;
  if (spec_.kind == WindowSpec::Kind::kHandle && (max || !window_)) {
    error = x11::WindowGeometry(spec_.xid, geometry);
    geometry.x = geometry.y = 0;
  } else {
    error = window_->Geometry(geometry);
    if (spec_.kind != WindowSpec::Kind::kHandle) geometry.x = geometry.y = 0;
  }
  if (error != x11::Error::kNone) return ToCode(error);
  rect = {geometry.x, geometry.y, geometry.width, geometry.height};
  return err::kOk;
}

Code VideoOutput::Put(const std::optional<Rect>& rect) {
  Code code = err::kOk;
  {
    std::lock_guard lock(mutex_);
    if (!HasWindow()) return err::kNoWindow;
    if (rect && (rect->width < 0 || rect->height < 0)) return err::kOutOfRange;
    code = spec_.kind == WindowSpec::Kind::kHandle ? PutHandle(rect) : PutOwn(rect);
    WantSizeLocked();
  }
  // Outside the lock: the sink takes its own locks, which its streaming thread holds
  // while it may ask for the window (WindowRequested takes ours).
  if (code == err::kOk) Refit();
  return code;
}

Code VideoOutput::PutOwn(const std::optional<Rect>& rect) {
  if (!rect) {
    // Back to the natural size; a child also goes back to 0,0 and our own window shows.
    x11::Error error = spec_.kind == WindowSpec::Kind::kChild
                           ? window_->SetGeometry({0, 0, width_, height_})
                           : window_->Resize({width_, height_});
    if (error == x11::Error::kNone && spec_.kind == WindowSpec::Kind::kOwn) error = window_->Show();
    return ToCode(error);
  }
  if (rect->width == 0 || rect->height == 0) return ToCode(window_->Move(rect->x, rect->y));
  return ToCode(window_->SetGeometry({rect->x, rect->y, rect->width, rect->height}));
}

Code VideoOutput::PutHandle(const std::optional<Rect>& rect) {
  if (!rect) {
    // The whole host window again.
    if (window_) {
      window_.reset();
      if (!full_screen_) Retarget(spec_.xid);
    }
    return err::kOk;
  }
  if (window_) {
    if (rect->width == 0 || rect->height == 0) return ToCode(window_->Move(rect->x, rect->y));
    return ToCode(window_->SetGeometry({rect->x, rect->y, rect->width, rect->height}));
  }
  x11::Rect host;
  if (const x11::Error error = x11::WindowGeometry(spec_.xid, host); error != x11::Error::kNone) {
    return ToCode(error);
  }
  const bool keep_size = rect->width == 0 || rect->height == 0;
  const x11::Size size{keep_size ? host.width : rect->width,
                       keep_size ? host.height : rect->height};
  std::unique_ptr<x11::Window> inner;
  if (const x11::Error error = x11::Window::CreateChild(spec_.xid, size, inner);
      error != x11::Error::kNone) {
    return ToCode(error);
  }
  if (rect->x != 0 || rect->y != 0) inner->Move(rect->x, rect->y);
  window_ = std::move(inner);
  if (!full_screen_) Retarget(window_->Id());
  return err::kOk;
}

x11::Window* VideoOutput::StateWindow() const {
  // The host's own window is never hidden or iconified by us; only ours are.
  return window_.get();
}

Code VideoOutput::SetState(WindowState state) {
  std::lock_guard lock(mutex_);
  if (!HasWindow()) return err::kNoWindow;
  x11::Window* window = StateWindow();
  if (!window) return err::kOk;
  switch (state) {
    case WindowState::kHide:
      return ToCode(window->Hide());
    case WindowState::kShow:
      return ToCode(window->Show());
    case WindowState::kMinimize:
      return ToCode(window->Minimize());
    case WindowState::kRestore:
      return ToCode(window->Restore());
  }
  return err::kOk;
}

Code VideoOutput::EnterFullScreen() {
  {
    std::lock_guard lock(mutex_);
    if (!displayed_) return err::kNoWindow;
    if (full_screen_) return err::kOk;
    EventBox* events = &events_;
    const x11::Error error = x11::Window::CreateFullScreen(
        [events](x11::InputEvent) { events->Post([](Reports& r) { ++r.input; }); }, full_screen_);
    if (error != x11::Error::kNone)
      return error == x11::Error::kNoDisplay ? err::kNoWindow : err::kCreateWindow;
    Retarget(full_screen_->Id());
    WantFullScreenSizeLocked();
  }
  Refit();
  return err::kOk;
}

void VideoOutput::WantFullScreenSizeLocked() {
  // The picture grows to the largest size of its own shape that fits the screen; the
  // sink centres it, so the rest of the screen stays black.
  x11::Size screen;
  if (scales_itself_ || width_ <= 0 || height_ <= 0 ||
      x11::ScreenSize(screen) != x11::Error::kNone || screen.width <= 0 || screen.height <= 0) {
    return;
  }
  const std::int64_t by_width = std::int64_t{screen.width} * height_;
  const std::int64_t by_height = std::int64_t{screen.height} * width_;
  const x11::Size fit =
      by_width <= by_height
          ? x11::Size{screen.width, static_cast<std::int32_t>(by_width / width_)}
          : x11::Size{static_cast<std::int32_t>(by_height / height_), screen.height};
  wanted_.store(PackSize(fit), std::memory_order_relaxed);
}

bool VideoOutput::FullScreen() const {
  std::lock_guard lock(mutex_);
  return full_screen_ != nullptr;
}

void VideoOutput::LeaveFullScreen() {
  {
    std::lock_guard lock(mutex_);
    if (!full_screen_) return;
    const std::uint64_t normal =
        window_ ? window_->Id() : (spec_.kind == WindowSpec::Kind::kHandle ? spec_.xid : 0);
    Retarget(normal);
    full_screen_.reset();
    WantSizeLocked();  // a put while full screen changed the window behind it
  }
  Refit();
}

}  // namespace cinelark::mci::gst
