#include "video_sink.h"

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <cstring>
#include <mutex>

#include "picture_sink.h"
#include "xinput_record.h"
#include "yuv_to_rgb.h"

namespace cinelark::mci::gst {
namespace {

// An X video sink of `factory` that reached READY (it has opened the display).
Owned<GstElement> OpenedSink(const char* factory) {
  KeepXInputRecord();  // before the sink opens its Xlib connection
  Owned<GstElement> sink = Sunk(gst_element_factory_make(factory, nullptr));
  if (!sink) return nullptr;
  g_object_set(sink.get(), "handle-events", FALSE, nullptr);
  if (gst_element_set_state(sink.get(), GST_STATE_READY) != GST_STATE_CHANGE_SUCCESS) {
    gst_element_set_state(sink.get(), GST_STATE_NULL);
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
    if (const Owned<GstElement> sink = OpenedSink("xvimagesink")) {
      usable = true;
      gst_element_set_state(sink.get(), GST_STATE_NULL);
    }
  });
  return usable;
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
Owned<GstCaps> Preferring(const GstCaps* caps, x11::Size size) {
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
  return Owned<GstCaps>(out);
}

std::uint64_t PackSize(x11::Size size) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.width)) << 32 |
         static_cast<std::uint32_t>(size.height);
}

x11::Size UnpackSize(std::uint64_t packed) {
  return {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xffffffffu)};
}

// `sink` behind the fast converter, in a bin that playbin takes as its video sink; the
// sink alone if the converter cannot be made.
Owned<GstElement> BehindConverter(GstElement* sink) {
  Owned<GstElement> converter{MakeYuvToRgb()};
  Owned<GstElement> bin = Sunk(gst_bin_new(nullptr));
  if (!converter || !bin) return Reffed(sink);
  GstElement* first = converter.get();
  gst_bin_add(GST_BIN(bin.get()), converter.release());
  gst_bin_add(GST_BIN(bin.get()), sink);  // not floating: the bin adds a reference
  const Owned<GstPad> input{gst_element_get_static_pad(first, "sink")};
  if (!gst_element_link(first, sink) ||
      !gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", input.get()))) {
    gst_bin_remove(GST_BIN(bin.get()), sink);
    return Reffed(sink);
  }
  return bin;
}

}  // namespace

GstElement* VideoSink::Make() {
  if (XvUsable()) sink_ = OpenedSink("xvimagesink");
  scales_itself_ = sink_ != nullptr;
  KeepAspect(false);  // the window it is given is already the picture's rectangle
  if (!sink_) {
    sink_ = Sunk(MakePictureSink());
    converts_itself_ = sink_ != nullptr;
  }
  if (!sink_) sink_ = OpenedSink("ximagesink");
  displayed_ = sink_ != nullptr;
  if (!sink_) {
    // No display: decode and keep time, show nothing.
    sink_ = Sunk(gst_element_factory_make("fakesink", nullptr));
    if (sink_) g_object_set(sink_.get(), "sync", TRUE, "enable-last-sample", TRUE, nullptr);
    outer_ = Reffed(sink_.get());
    return outer_.get();
  }
  const Owned<GstPad> pad{gst_element_get_static_pad(sink_.get(), "sink")};
  // The picture sink shows black frames itself, without copying them.
  if (!converts_itself_) {
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &VideoSink::Blacken, this, nullptr);
  }
  if (!scales_itself_ && !converts_itself_) {
    // After the sink answered (PULL): the answer is rewritten, not replaced.
    gst_pad_add_probe(
        pad.get(),
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM | GST_PAD_PROBE_TYPE_PULL),
        &VideoSink::PreferSize, this, nullptr);
  }
  // xvimagesink and the picture sink take the decoder's YUV themselves; ximagesink gets
  // the fast converter.
  outer_ = scales_itself_ || converts_itself_ ? Reffed(sink_.get()) : BehindConverter(sink_.get());
  return outer_.get();
}

void VideoSink::Watch(GstElement* playbin) {
  if (displayed_ && !scales_itself_ && !converts_itself_) {
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&VideoSink::OnElementSetup), this);
  }
}

void VideoSink::Close() {
  if (outer_) {
    // Locked: the pipeline's teardown is still stopping the decoders that use the sink's
    // images, and closes it itself when they are done.
    if (!gst_element_is_locked_state(outer_.get())) {
      gst_element_set_state(outer_.get(), GST_STATE_NULL);
    }
  } else if (sink_) {
    gst_element_set_state(sink_.get(), GST_STATE_NULL);  // Make() stopped half way
  }
  outer_.reset();
  sink_.reset();
}

void VideoSink::OnElementSetup(GstElement*, GstElement* element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
  // The caller's rectangle is filled, whatever its shape: no borders to keep the aspect.
  if (name && std::strcmp(name, "videoscale") == 0) {
    g_object_set(element, "add-borders", FALSE, nullptr);
  }
}

GstPadProbeReturn VideoSink::PreferSize(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return GST_PAD_PROBE_OK;
  const x11::Size size =
      UnpackSize(static_cast<VideoSink*>(self)->wanted_.load(std::memory_order_relaxed));
  GstCaps* result = nullptr;
  gst_query_parse_caps_result(query, &result);
  if (size.width <= 0 || size.height <= 0 || !result || gst_caps_is_any(result) ||
      gst_caps_is_empty(result)) {
    return GST_PAD_PROBE_OK;
  }
  Owned<GstCaps> preferred = Preferring(result, size);
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  if (filter) {
    preferred.reset(gst_caps_intersect_full(preferred.get(), filter, GST_CAPS_INTERSECT_FIRST));
  }
  gst_query_set_caps_result(query, preferred.get());
  return GST_PAD_PROBE_OK;
}

void VideoSink::SetVideoOn(bool on) {
  video_on_ = on;
  if (converts_itself_) SetPictureBlack(sink_.get(), !on);
}

void VideoSink::KeepAspect(bool keep) {
  if (scales_itself_ && sink_)
    g_object_set(sink_.get(), "force-aspect-ratio", keep ? TRUE : FALSE, nullptr);
}

void VideoSink::Want(x11::Size size) {
  if (!displayed_ || scales_itself_) return;
  if (converts_itself_) SetPictureSize(sink_.get(), size);
  wanted_.store(PackSize(size), std::memory_order_relaxed);
}

void VideoSink::Refit() {
  if (!displayed_ || !sink_) return;
  // With handle-events off the sink never hears of a resize: expose makes it read its
  // window's size again; reconfigure makes the scaler upstream ask for the caps again.
  gst_video_overlay_expose(GST_VIDEO_OVERLAY(sink_.get()));
  if (scales_itself_ || converts_itself_) return;
  const Owned<GstPad> pad{gst_element_get_static_pad(sink_.get(), "sink")};
  gst_pad_push_event(pad.get(), gst_event_new_reconfigure());
}

GstPadProbeReturn VideoSink::Blacken(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  if (static_cast<VideoSink*>(self)->video_on_) return GST_PAD_PROBE_OK;
  GstVideoInfo video;
  const Owned<GstCaps> caps{gst_pad_get_current_caps(pad)};
  if (!caps || !gst_video_info_from_caps(&video, caps.get())) return GST_PAD_PROBE_OK;
  GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  GstVideoFrame frame;
  if (gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE)) {
    FillBlack(frame);
    gst_video_frame_unmap(&frame);
  }
  return GST_PAD_PROBE_OK;
}

x11::Size VideoSink::FrameSize(GstElement* sink) {
  x11::Size size{320, 240};
  const Owned<GstPad> pad{gst_element_get_static_pad(sink, "sink")};
  if (!pad) return size;
  Owned<GstCaps> caps{gst_pad_get_current_caps(pad.get())};
  if (!caps) {
    if (const Owned<GstPad> peer{gst_pad_get_peer(pad.get())}) {
      caps.reset(gst_pad_get_current_caps(peer.get()));
    }
  }
  GstVideoInfo info;
  if (caps && gst_video_info_from_caps(&info, caps.get())) {
    size = {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
  }
  return size;
}

}  // namespace cinelark::mci::gst
