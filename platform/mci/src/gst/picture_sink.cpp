#include "picture_sink.h"

#include <gst/video/gstvideosink.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "image.h"
#include "owned.h"
#include "yuv_to_rgb.h"

namespace cinelark::mci::gst {
namespace {

GST_DEBUG_CATEGORY_STATIC(picture_sink_debug);
#define GST_CAT_DEFAULT picture_sink_debug

// Read on the streaming thread without the lock.
static_assert(std::atomic<x11::Size>::is_always_lock_free);

// What the element keeps; every member but the atomics under `lock`.
struct State {
  std::mutex lock;
  GstVideoFormat screen_format = GST_VIDEO_FORMAT_UNKNOWN;
  Owned<GstCaps> caps;  // what the sink takes
  GstVideoInfo in{};    // the frames', once the caps are set
  bool have_in = false;
  std::uint32_t window = 0;
  x11::Size window_size;
  bool borders = true;  // the window's area around the picture still to be painted
  std::unique_ptr<x11::Image> image;
  Owned<GstBuffer> pixels;  // the image's pixels as a buffer, to map frames onto
  bool image_filled = false;
  bool image_black = false;  // every pixel of the image is black
  PictureConverter converter;
  bool prepared = false;  // the converter is for `in` into the image
  // The size asked for; 0 x 0 for the frames' own. Any thread.
  std::atomic<x11::Size> wanted{x11::Size{}};
  // Stream time of the last frame the sink was given, GST_CLOCK_TIME_NONE for none
  // since it started or flushed: what basesink's last sample would tell, without
  // holding the frame (a decoder's picture) until the next one.
  std::atomic<GstClockTime> shown{GST_CLOCK_TIME_NONE};
  std::atomic<bool> black{false};  // frames are shown black; any thread
};

struct PictureSink {
  GstVideoSink parent;
  State* state;
};

struct PictureSinkClass {
  GstVideoSinkClass parent;
};

State& StateOf(void* object) { return *static_cast<PictureSink*>(object)->state; }

const char* FormatName(x11::PixelLayout layout) {
  return layout == x11::PixelLayout::kBgrx ? "BGRx" : "RGBx";
}

// The window's size as the server has it now; 0 x 0 (nothing is put) when it is gone.
x11::Size WindowSize(std::uint32_t window) {
  x11::Rect rect;
  if (window == 0 || x11::WindowGeometry(window, rect) != x11::Error::kNone) return {};
  return {rect.width, rect.height};
}

// The image's pictures for frames of `in`: the screen's format at `size`, in step with
// the frames otherwise (GStreamer's converter wants the same rate and interlacing).
GstVideoInfo ImageInfo(const State& state, x11::Size size) {
  GstVideoInfo out;
  gst_video_info_set_interlaced_format(
      &out, state.screen_format, GST_VIDEO_INFO_INTERLACE_MODE(&state.in),
      static_cast<guint>(size.width), static_cast<guint>(size.height));
  GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&state.in);
  GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&state.in);
  return out;
}

// Puts the image, if it holds a picture; `state.lock` held.
void PutLocked(GstElement* element, State& state) {
  if (!state.image || !state.image_filled || state.window == 0) return;
  const x11::Error error = state.image->Put(state.window, state.window_size, state.borders);
  if (error == x11::Error::kNone) {
    state.borders = false;
  } else {
    // The window went, or was never one of the screen's depth: the next frame tries again.
    GST_DEBUG_OBJECT(element, "put into 0x%x failed: %s", state.window, x11::Describe(error));
  }
}

// An image of `size` and the converter into it; false when either cannot be had.
bool ReadyLocked(GstElement* element, State& state, x11::Size size) {
  if (!state.image || state.image->GetSize() != size) {
    state.pixels.reset();
    state.image.reset();
    state.image_filled = false;
    state.image_black = false;
    state.prepared = false;
    if (const x11::Error error = x11::Image::Create(size, state.image);
        error != x11::Error::kNone) {
      GST_WARNING_OBJECT(element, "no %dx%d image: %s", size.width, size.height,
                         x11::Describe(error));
      state.image.reset();
      return false;
    }
    const auto bytes = static_cast<gsize>(state.image->Stride()) * static_cast<gsize>(size.height);
    state.pixels.reset(gst_buffer_new_wrapped_full(
        static_cast<GstMemoryFlags>(0), state.image->Pixels(), bytes, 0, bytes, nullptr, nullptr));
    state.borders = true;
  }
  if (!state.prepared) {
    state.prepared = state.converter.Prepare(state.in, ImageInfo(state, size));
    if (!state.prepared) return false;
  }
  return true;
}

GstFlowReturn ShowFrame(GstVideoSink* sink, GstBuffer* buffer) {
  GstElement* element = GST_ELEMENT(sink);
  State& state = StateOf(sink);
  GstClockTime shown = GST_CLOCK_TIME_NONE;
  if (GST_BUFFER_PTS_IS_VALID(buffer)) {
    shown = gst_segment_to_stream_time(&GST_BASE_SINK(sink)->segment, GST_FORMAT_TIME,
                                       GST_BUFFER_PTS(buffer));
  }
  state.shown.store(shown, std::memory_order_relaxed);
  std::lock_guard lock(state.lock);
  if (!state.have_in || state.window == 0) return GST_FLOW_OK;  // nowhere to show it
  x11::Size size = state.wanted.load(std::memory_order_relaxed);
  if (size.width <= 0 || size.height <= 0) {
    size = {GST_VIDEO_INFO_WIDTH(&state.in), GST_VIDEO_INFO_HEIGHT(&state.in)};
  }
  if (!ReadyLocked(element, state, size)) {
    GST_ELEMENT_ERROR(element, RESOURCE, WRITE, ("Cannot show the video."),
                      ("no %dx%d picture for these frames", size.width, size.height));
    return GST_FLOW_ERROR;
  }
  if (state.black.load(std::memory_order_relaxed)) {
    // Nothing to convert: the image is painted black once and put again for each frame.
    if (!state.image_black) {
      std::memset(
          state.image->Pixels(), 0,
          static_cast<std::size_t>(state.image->Stride()) * static_cast<std::size_t>(size.height));
      state.image_black = true;
    }
    state.image_filled = true;
    PutLocked(element, state);
    return GST_FLOW_OK;
  }
  GstVideoFrame in;
  if (!gst_video_frame_map(&in, &state.in, buffer, GST_MAP_READ)) {
    GST_ELEMENT_ERROR(element, STREAM, FAILED, (nullptr), ("cannot read a frame"));
    return GST_FLOW_ERROR;
  }
  GstVideoInfo out_info = ImageInfo(state, size);
  GstVideoFrame out;
  bool converted = false;
  if (gst_video_frame_map(&out, &out_info, state.pixels.get(), GST_MAP_WRITE)) {
    converted = state.converter.Convert(in, out);
    gst_video_frame_unmap(&out);
  }
  gst_video_frame_unmap(&in);
  if (!converted) {
    GST_ELEMENT_ERROR(element, STREAM, FAILED, (nullptr),
                      ("cannot convert a %dx%d frame", GST_VIDEO_INFO_WIDTH(&state.in),
                       GST_VIDEO_INFO_HEIGHT(&state.in)));
    return GST_FLOW_ERROR;
  }
  state.image_filled = true;
  state.image_black = false;
  PutLocked(element, state);
  return GST_FLOW_OK;
}

GstCaps* GetCaps(GstBaseSink* sink, GstCaps* filter) {
  State& state = StateOf(sink);
  std::lock_guard lock(state.lock);
  if (filter == nullptr) return gst_caps_ref(state.caps.get());
  return gst_caps_intersect_full(filter, state.caps.get(), GST_CAPS_INTERSECT_FIRST);
}

gboolean SetCaps(GstBaseSink* sink, GstCaps* caps) {
  State& state = StateOf(sink);
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, caps)) return FALSE;
  bool windowless = false;
  {
    std::lock_guard lock(state.lock);
    state.in = info;
    state.have_in = true;
    state.prepared = false;
    windowless = state.window == 0;
  }
  // Unlocked: the answer (set_window_handle) comes on this thread.
  if (windowless) gst_video_overlay_prepare_window_handle(GST_VIDEO_OVERLAY(sink));
  return TRUE;
}

// As GStreamer's video filters propose it: a pool of the frames' size, and video meta,
// so that a decoder's frames with their own strides come as they are.
gboolean ProposeAllocation(GstBaseSink*, GstQuery* query) {
  GstCaps* caps = nullptr;
  gboolean need_pool = FALSE;
  gst_query_parse_allocation(query, &caps, &need_pool);
  GstVideoInfo info;
  if (caps == nullptr || !gst_video_info_from_caps(&info, caps)) return FALSE;
  if (need_pool) {
    const Owned<GstBufferPool> pool{gst_video_buffer_pool_new()};
    GstStructure* config = gst_buffer_pool_get_config(pool.get());
    const guint size = static_cast<guint>(GST_VIDEO_INFO_SIZE(&info));
    gst_buffer_pool_config_set_params(config, caps, size, 0, 0);
    if (!gst_buffer_pool_set_config(pool.get(), config)) return FALSE;
    gst_query_add_allocation_pool(query, pool.get(), size, 0, 0);
  }
  gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
  return TRUE;
}

GstBaseSinkClass* ParentClass();

gboolean Event(GstBaseSink* sink, GstEvent* event) {
  if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START) {
    StateOf(sink).shown.store(GST_CLOCK_TIME_NONE, std::memory_order_relaxed);
  }
  return ParentClass()->event(sink, event);
}

gboolean Stop(GstBaseSink* sink) {
  State& state = StateOf(sink);
  state.shown.store(GST_CLOCK_TIME_NONE, std::memory_order_relaxed);
  std::lock_guard lock(state.lock);
  state.pixels.reset();
  state.image.reset();
  state.image_filled = false;
  state.prepared = false;
  state.have_in = false;
  return TRUE;
}

void SetWindowHandle(GstVideoOverlay* overlay, guintptr handle) {
  State& state = StateOf(overlay);
  const auto window = handle <= std::numeric_limits<std::uint32_t>::max()
                          ? static_cast<std::uint32_t>(handle)
                          : 0u;  // not an X id
  const x11::Size size = WindowSize(window);
  std::lock_guard lock(state.lock);
  state.window = window;
  state.window_size = size;
  state.borders = true;
}

void Expose(GstVideoOverlay* overlay) {
  State& state = StateOf(overlay);
  std::lock_guard lock(state.lock);
  state.window_size = WindowSize(state.window);
  state.borders = true;
  PutLocked(GST_ELEMENT(overlay), state);
}

void HandleEvents(GstVideoOverlay*, gboolean) {}  // it never listens to its window

void OverlayInit(gpointer iface, gpointer) {
  auto* overlay = static_cast<GstVideoOverlayInterface*>(iface);
  overlay->set_window_handle = SetWindowHandle;
  overlay->expose = Expose;
  overlay->handle_events = HandleEvents;
}

void Finalize(GObject* object);

void ClassInit(gpointer klass, gpointer) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Cinelark picture sink", "Sink/Video",
                                        "Converts frames into one X11 image and shows it",
                                        "Cinelark");
  GstCaps* any_picture = gst_caps_from_string("video/x-raw");
  gst_element_class_add_pad_template(
      element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, any_picture));
  gst_caps_unref(any_picture);
  GstBaseSinkClass* base = GST_BASE_SINK_CLASS(klass);
  base->get_caps = GetCaps;
  base->set_caps = SetCaps;
  base->propose_allocation = ProposeAllocation;
  base->stop = Stop;
  base->event = Event;
  GST_VIDEO_SINK_CLASS(klass)->show_frame = ShowFrame;
}

void InstanceInit(GTypeInstance* instance, gpointer) {
  static_cast<PictureSink*>(static_cast<void*>(instance))->state = new State();
}

GType PictureSinkType() {
  static const GType kType = [] {
    GST_DEBUG_CATEGORY_INIT(picture_sink_debug, "cinelarkpicturesink", 0,
                            "Cinelark's X11 picture sink");
    const GType type = g_type_register_static_simple(
        GST_TYPE_VIDEO_SINK, "CinelarkPictureSink", sizeof(PictureSinkClass), ClassInit,
        sizeof(PictureSink), InstanceInit, static_cast<GTypeFlags>(0));
    const GInterfaceInfo overlay{OverlayInit, nullptr, nullptr};
    g_type_add_interface_static(type, GST_TYPE_VIDEO_OVERLAY, &overlay);
    return type;
  }();
  return kType;
}

GstBaseSinkClass* ParentClass() {
  return GST_BASE_SINK_CLASS(g_type_class_peek_parent(g_type_class_peek(PictureSinkType())));
}

void Finalize(GObject* object) {
  delete static_cast<PictureSink*>(static_cast<void*>(object))->state;
  G_OBJECT_CLASS(ParentClass())->finalize(object);
}

}  // namespace

GstElement* MakePictureSink() {
  const std::optional<x11::PixelLayout> layout = x11::ScreenLayout();
  if (!layout) return nullptr;
  // Its own shown time stands for the last sample (PictureSinkShownTime).
  GstElement* element =
      GST_ELEMENT(g_object_new(PictureSinkType(), "enable-last-sample", FALSE, nullptr));
  State& state = StateOf(element);
  state.screen_format = gst_video_format_from_string(FormatName(*layout));
  const std::string caps = std::string("video/x-raw, format=(string){ I420, YV12, ") +
                           FormatName(*layout) +
                           " }, width=(int)[ 1, max ], height=(int)[ 1, max ], "
                           "framerate=(fraction)[ 0/1, max ]";
  state.caps.reset(gst_caps_from_string(caps.c_str()));
  return element;
}

bool IsPictureSink(GstElement* element) {
  return element != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(element, PictureSinkType());
}

std::optional<GstClockTime> PictureSinkShownTime(GstElement* sink) {
  if (!IsPictureSink(sink)) return std::nullopt;
  const GstClockTime shown = StateOf(sink).shown.load(std::memory_order_relaxed);
  if (shown == GST_CLOCK_TIME_NONE) return std::nullopt;
  return shown;
}

void SetPictureBlack(GstElement* sink, bool black) {
  if (IsPictureSink(sink)) StateOf(sink).black.store(black, std::memory_order_relaxed);
}

void SetPictureSize(GstElement* sink, x11::Size size) {
  if (IsPictureSink(sink)) StateOf(sink).wanted.store(size, std::memory_order_relaxed);
}

}  // namespace cinelark::mci::gst
