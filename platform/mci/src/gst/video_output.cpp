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

Code toCode(x11::Error error) {
  for (const ErrorRow& row : kWindowErrors) {
    if (row.error == error) return row.code;
  }
  return err::kNoWindow;
}

// An X video sink of `factory` that reached READY (it has opened the display).
GstElement* openedSink(const char* factory) {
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
bool xvUsable() {
  static std::once_flag once;
  static bool usable = false;
  std::call_once(once, [] {
    if (!x11::videoAdaptorsPresent()) return;
    if (GstElement* sink = openedSink("xvimagesink")) {
      usable = true;
      gst_element_set_state(sink, GST_STATE_NULL);
      gst_object_unref(sink);
    }
  });
  return usable;
}

x11::Size sizeFromPeerCaps(GstElement* sink) {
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
void fillBlack(GstVideoFrame& frame) {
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
GstCaps* preferring(const GstCaps* caps, x11::Size size) {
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

std::uint64_t packSize(x11::Size size) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.width)) << 32 |
         static_cast<std::uint32_t>(size.height);
}

x11::Size unpackSize(std::uint64_t packed) {
  return {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xffffffffu)};
}

}  // namespace

VideoOutput::VideoOutput(const WindowSpec& where, std::string title, EventBox& events)
    : spec_(where), title_(std::move(title)), events_(events) {}

VideoOutput::~VideoOutput() {
  std::lock_guard lock(mutex_);
  fullScreen_.reset();
  window_.reset();
  if (sink_) {
    gst_element_set_state(sink_, GST_STATE_NULL);
    gst_object_unref(sink_);
  }
  // The sink has closed its X connection: no error about these windows can follow.
  for (std::uint64_t xid : drawnInto_) releaseSinkWindow(xid);
}

GstElement* VideoOutput::makeSink() {
  sink_ = xvUsable() ? openedSink("xvimagesink") : nullptr;
  scalesItself_ = sink_ != nullptr;
  if (!sink_) sink_ = openedSink("ximagesink");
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
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &VideoOutput::blacken, this, nullptr);
  if (!scalesItself_) {
    // After the sink answered (PULL): the answer is rewritten, not replaced.
    gst_pad_add_probe(
        pad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM | GST_PAD_PROBE_TYPE_PULL),
        &VideoOutput::preferSize, this, nullptr);
  }
  gst_object_unref(pad);
  return sink_;
}

void VideoOutput::watch(GstElement* playbin) {
  if (displayed_ && !scalesItself_) {
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&VideoOutput::onElementSetup), this);
  }
}

void VideoOutput::onElementSetup(GstElement*, GstElement* element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
  // The caller's rectangle is filled, whatever its shape: no borders to keep the aspect.
  if (name && std::strcmp(name, "videoscale") == 0) {
    g_object_set(element, "add-borders", FALSE, nullptr);
  }
}

GstPadProbeReturn VideoOutput::preferSize(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return GST_PAD_PROBE_OK;
  const x11::Size size =
      unpackSize(static_cast<VideoOutput*>(self)->wanted_.load(std::memory_order_relaxed));
  GstCaps* result = nullptr;
  gst_query_parse_caps_result(query, &result);
  if (size.width <= 0 || size.height <= 0 || !result || gst_caps_is_any(result) ||
      gst_caps_is_empty(result)) {
    return GST_PAD_PROBE_OK;
  }
  GstCaps* preferred = preferring(result, size);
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

void VideoOutput::wantSizeLocked() {
  if (!displayed_ || scalesItself_ || width_ <= 0 || height_ <= 0) return;
  // Full screen keeps the size of the window it covers for a while.
  if (fullScreen_) return;
  x11::Size size{width_, height_};
  x11::Rect now;
  if (window_ && window_->geometry(now) == x11::Error::kNone) size = {now.width, now.height};
  wanted_.store(packSize(size), std::memory_order_relaxed);
}

void VideoOutput::refit() {
  if (!displayed_ || !sink_) return;
  // With handle-events off the sink never hears of a resize: expose makes it read its
  // window's size again; reconfigure makes the scaler upstream ask for the caps again.
  gst_video_overlay_expose(GST_VIDEO_OVERLAY(sink_));
  if (scalesItself_) return;
  GstPad* pad = gst_element_get_static_pad(sink_, "sink");
  gst_pad_push_event(pad, gst_event_new_reconfigure());
  gst_object_unref(pad);
}

GstPadProbeReturn VideoOutput::blacken(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  if (static_cast<VideoOutput*>(self)->videoOn_) return GST_PAD_PROBE_OK;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  GstVideoInfo video;
  const bool known = caps && gst_video_info_from_caps(&video, caps);
  if (caps) gst_caps_unref(caps);
  if (!known) return GST_PAD_PROBE_OK;
  GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  GstVideoFrame frame;
  if (gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE)) {
    fillBlack(frame);
    gst_video_frame_unmap(&frame);
  }
  return GST_PAD_PROBE_OK;
}

std::uint64_t VideoOutput::targetLocked() const {
  if (fullScreen_) return fullScreen_->id();
  if (window_) return window_->id();
  return spec_.kind == WindowSpec::Kind::Handle ? spec_.xid : 0;
}

void VideoOutput::retarget(std::uint64_t xid) {
  if (sink_ && displayed_) handOver(sink_, xid);
}

void VideoOutput::handOver(GstElement* sink, std::uint64_t xid) {
  if (xid == 0) return;
  // Registered before the sink may draw into it, for as long as this object lives.
  if (std::find(drawnInto_.begin(), drawnInto_.end(), xid) == drawnInto_.end()) {
    addSinkWindow(xid);
    drawnInto_.push_back(xid);
  }
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), static_cast<guintptr>(xid));
}

Code VideoOutput::checkHost() const {
  if (!displayed_ || spec_.kind == WindowSpec::Kind::Own) return err::kOk;
  x11::Rect host;
  return x11::windowGeometry(spec_.xid, host) == x11::Error::kNone ? err::kOk : err::kCreateWindow;
}

void VideoOutput::windowRequested(GstElement* sink) {
  std::lock_guard lock(mutex_);
  if (!window_ && !fullScreen_ && spec_.kind != WindowSpec::Kind::Handle) {
    const x11::Size size = sizeFromPeerCaps(sink);
    const x11::Error error = spec_.kind == WindowSpec::Kind::Child
                                 ? x11::Window::createChild(spec_.xid, size, window_)
                                 : x11::Window::createTopLevel(title_, size, window_);
    if (error != x11::Error::kNone) windowError_ = err::kCreateWindow;
  }
  const std::uint64_t xid = targetLocked();
  // With no window at all the sink would open one of its own; a window of 0 is refused
  // by the device after preroll, so handing nothing over here is safe.
  handOver(sink, xid);
}

Code VideoOutput::windowError() const {
  std::lock_guard lock(mutex_);
  return windowError_;
}

void VideoOutput::setNaturalSize(std::int32_t width, std::int32_t height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
  x11::Rect now;
  if (window_ && spec_.kind != WindowSpec::Kind::Handle && width > 0 && height > 0 &&
      window_->geometry(now) == x11::Error::kNone && (now.width != width || now.height != height)) {
    window_->resize({width, height});
  }
  wantSizeLocked();
}

bool VideoOutput::hasWindow() const {
  return displayed_ && (window_ || spec_.kind == WindowSpec::Kind::Handle);
}

void VideoOutput::showForPlay() {
  std::lock_guard lock(mutex_);
  if (window_ && spec_.kind == WindowSpec::Kind::Own) window_->show();
}

Code VideoOutput::destination(bool max, Rect& rect) {
  std::lock_guard lock(mutex_);
  if (!hasWindow()) return err::kNoWindow;
  x11::Rect geometry;
  x11::Error error = x11::Error::kNone;
  if (spec_.kind == WindowSpec::Kind::Handle && (max || !window_)) {
    error = x11::windowGeometry(spec_.xid, geometry);
    geometry.x = geometry.y = 0;
  } else {
    error = window_->geometry(geometry);
    if (spec_.kind != WindowSpec::Kind::Handle) geometry.x = geometry.y = 0;
  }
  if (error != x11::Error::kNone) return toCode(error);
  rect = {geometry.x, geometry.y, geometry.width, geometry.height};
  return err::kOk;
}

Code VideoOutput::put(const std::optional<Rect>& rect) {
  Code code = err::kOk;
  {
    std::lock_guard lock(mutex_);
    if (!hasWindow()) return err::kNoWindow;
    if (rect && (rect->width < 0 || rect->height < 0)) return err::kOutOfRange;
    code = spec_.kind == WindowSpec::Kind::Handle ? putHandle(rect) : putOwn(rect);
    wantSizeLocked();
  }
  // Outside the lock: the sink takes its own locks, which its streaming thread holds
  // while it may ask for the window (windowRequested takes ours).
  if (code == err::kOk) refit();
  return code;
}

Code VideoOutput::putOwn(const std::optional<Rect>& rect) {
  if (!rect) {
    // Back to the natural size; a child also goes back to 0,0 and our own window shows.
    x11::Error error = spec_.kind == WindowSpec::Kind::Child
                           ? window_->setGeometry({0, 0, width_, height_})
                           : window_->resize({width_, height_});
    if (error == x11::Error::kNone && spec_.kind == WindowSpec::Kind::Own) error = window_->show();
    return toCode(error);
  }
  if (rect->width == 0 || rect->height == 0) return toCode(window_->move(rect->x, rect->y));
  return toCode(window_->setGeometry({rect->x, rect->y, rect->width, rect->height}));
}

Code VideoOutput::putHandle(const std::optional<Rect>& rect) {
  if (!rect) {
    // The whole host window again.
    if (window_) {
      window_.reset();
      if (!fullScreen_) retarget(spec_.xid);
    }
    return err::kOk;
  }
  if (window_) {
    if (rect->width == 0 || rect->height == 0) return toCode(window_->move(rect->x, rect->y));
    return toCode(window_->setGeometry({rect->x, rect->y, rect->width, rect->height}));
  }
  x11::Rect host;
  if (const x11::Error error = x11::windowGeometry(spec_.xid, host); error != x11::Error::kNone) {
    return toCode(error);
  }
  const bool keepSize = rect->width == 0 || rect->height == 0;
  const x11::Size size{keepSize ? host.width : rect->width, keepSize ? host.height : rect->height};
  std::unique_ptr<x11::Window> inner;
  if (const x11::Error error = x11::Window::createChild(spec_.xid, size, inner);
      error != x11::Error::kNone) {
    return toCode(error);
  }
  if (rect->x != 0 || rect->y != 0) inner->move(rect->x, rect->y);
  window_ = std::move(inner);
  if (!fullScreen_) retarget(window_->id());
  return err::kOk;
}

x11::Window* VideoOutput::stateWindow() const {
  // The host's own window is never hidden or iconified by us; only ours are.
  return window_.get();
}

Code VideoOutput::setState(WindowState state) {
  std::lock_guard lock(mutex_);
  if (!hasWindow()) return err::kNoWindow;
  x11::Window* window = stateWindow();
  if (!window) return err::kOk;
  switch (state) {
    case WindowState::Hide:
      return toCode(window->hide());
    case WindowState::Show:
      return toCode(window->show());
    case WindowState::Minimize:
      return toCode(window->minimize());
    case WindowState::Restore:
      return toCode(window->restore());
  }
  return err::kOk;
}

Code VideoOutput::enterFullScreen() {
  {
    std::lock_guard lock(mutex_);
    if (!displayed_) return err::kNoWindow;
    if (fullScreen_) return err::kOk;
    EventBox* events = &events_;
    const x11::Error error = x11::Window::createFullScreen(
        [events](x11::InputEvent) { events->post([](Reports& r) { ++r.input; }); }, fullScreen_);
    if (error != x11::Error::kNone)
      return error == x11::Error::kNoDisplay ? err::kNoWindow : err::kCreateWindow;
    retarget(fullScreen_->id());
    wantFullScreenSizeLocked();
  }
  refit();
  return err::kOk;
}

void VideoOutput::wantFullScreenSizeLocked() {
  // The picture grows to the largest size of its own shape that fits the screen; the
  // sink centres it, so the rest of the screen stays black.
  x11::Size screen;
  if (scalesItself_ || width_ <= 0 || height_ <= 0 ||
      x11::screenSize(screen) != x11::Error::kNone || screen.width <= 0 || screen.height <= 0) {
    return;
  }
  const std::int64_t byWidth = std::int64_t{screen.width} * height_;
  const std::int64_t byHeight = std::int64_t{screen.height} * width_;
  const x11::Size fit =
      byWidth <= byHeight ? x11::Size{screen.width, static_cast<std::int32_t>(byWidth / width_)}
                          : x11::Size{static_cast<std::int32_t>(byHeight / height_), screen.height};
  wanted_.store(packSize(fit), std::memory_order_relaxed);
}

bool VideoOutput::fullScreen() const {
  std::lock_guard lock(mutex_);
  return fullScreen_ != nullptr;
}

void VideoOutput::leaveFullScreen() {
  {
    std::lock_guard lock(mutex_);
    if (!fullScreen_) return;
    const std::uint64_t normal =
        window_ ? window_->id() : (spec_.kind == WindowSpec::Kind::Handle ? spec_.xid : 0);
    retarget(normal);
    fullScreen_.reset();
    wantSizeLocked();  // a put while full screen changed the window behind it
  }
  refit();
}

}  // namespace cinelark::mci::gst
