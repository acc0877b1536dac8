#include "yuv_to_rgb.h"

#include <dlfcn.h>
#include <gst/video/gstvideofilter.h>
#include <gst/video/video.h>
extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <future>
#include <span>

namespace cinelark::mci::gst {
namespace {

// swscale's entry points. The library is loaded at run time, on a thread of its own that
// the first converter starts: with it come libavutil and the hardware libraries that
// libavutil links (VA-API, VDPAU, OpenCL, ...), about 4 ms of a process's start that
// only a process showing pictures needs, and that then passes while the pipeline
// starts. Without the library every picture goes through GStreamer's converter.
#define CINELARK_STRINGIFY(x) #x
#define CINELARK_SONAME(major) "libswscale.so." CINELARK_STRINGIFY(major)
constexpr const char* kSwscaleLibrary = CINELARK_SONAME(LIBSWSCALE_VERSION_MAJOR);
#undef CINELARK_SONAME
#undef CINELARK_STRINGIFY

struct SwscaleCalls {
  decltype(&sws_getContext) get_context = nullptr;
  decltype(&sws_setColorspaceDetails) set_colorspace_details = nullptr;
  decltype(&sws_getCoefficients) get_coefficients = nullptr;
  decltype(&sws_scale) scale = nullptr;
  decltype(&sws_freeContext) free_context = nullptr;
};

template <typename Call>
bool Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

SwscaleCalls LoadSwscale() {
  void* library = dlopen(kSwscaleLibrary, RTLD_NOW | RTLD_LOCAL);  // kept for the process
  SwscaleCalls calls;
  if (library != nullptr && Find(library, "sws_getContext", calls.get_context) &&
      Find(library, "sws_setColorspaceDetails", calls.set_colorspace_details) &&
      Find(library, "sws_getCoefficients", calls.get_coefficients) &&
      Find(library, "sws_scale", calls.scale) &&
      Find(library, "sws_freeContext", calls.free_context)) {
    return calls;
  }
  return {};
}

// Never destroyed: a converter's last reference may go on a thread that outlives the
// process's exit handlers (a teardown still finishing), and frees its rows through it.
const std::shared_future<SwscaleCalls>& SwscaleLoad() {
  static const auto* const kLoad =
      new std::shared_future<SwscaleCalls>(std::async(std::launch::async, LoadSwscale).share());
  return *kLoad;
}

// The entry points, waiting for the load the first time; all null when the library could
// not be loaded. Every picture asks: after the first call, only the static's guard.
const SwscaleCalls& Swscale() {
  static const SwscaleCalls& calls = SwscaleLoad().get();
  return calls;
}

using Formats = std::span<const char* const>;
constexpr std::array<const char*, 2> kYuvNames = {"I420", "YV12"};
constexpr std::array<const char*, 4> kRgbNames = {"BGRx", "BGRA", "RGBx", "RGBA"};
constexpr Formats kYuvFormats{kYuvNames};
constexpr Formats kRgbFormats{kRgbNames};

// swscale's rows go 16 pixels at a time, two lines at a time: at any other width they
// write past the end of each line (and of the picture), or leave its last pixels
// unwritten, and an odd height's last line comes out wrong. They convert the largest
// block of whole 16-pixel columns and line pairs; GStreamer's converter does the rest:
// the strip of fewer than 16 columns on the right, and an odd last line.
constexpr int kColumnStep = 16;
constexpr int kLineStep = 2;

// Scaling, the same rows write every pixel of any width from 16 up, but bilinear,
// shrinking a side more than 8 times gives lines a few levels off (1080 lines to 17,
// a flat colour); GStreamer's converter scales those, and pictures narrower than 16.
constexpr int kMinScaledWidth = 16;
constexpr int kMaxShrink = 8;

bool Scalable(int width, int height, int out_width, int out_height) {
  return width >= kMinScaledWidth && out_width >= kMinScaledWidth && height >= kLineStep &&
         width <= out_width * kMaxShrink && height <= out_height * kMaxShrink;
}

struct YuvToRgb {
  GstVideoFilter parent;
  PictureConverter* converter;
};

struct YuvToRgbClass {
  GstVideoFilterClass parent;
};

YuvToRgb* Self(void* object) { return static_cast<YuvToRgb*>(object); }

bool Contains(Formats formats, const char* format) {
  return format != nullptr && std::any_of(formats.begin(), formats.end(), [&](const char* f) {
           return std::strcmp(f, format) == 0;
         });
}

// Whether `structure` offers one of `formats`; a structure without a format offers all.
bool OffersAny(const GstStructure* structure, Formats formats) {
  const GValue* value = gst_structure_get_value(structure, "format");
  if (value == nullptr) return true;
  if (G_VALUE_HOLDS_STRING(value)) return Contains(formats, g_value_get_string(value));
  if (!GST_VALUE_HOLDS_LIST(value)) return false;
  for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
    const GValue* item = gst_value_list_get_value(value, i);
    if (G_VALUE_HOLDS_STRING(item) && Contains(formats, g_value_get_string(item))) return true;
  }
  return false;
}

void SetFormats(GstStructure* structure, Formats formats) {
  GValue list = G_VALUE_INIT;
  gst_value_list_init(&list, static_cast<guint>(formats.size()));
  for (const char* format : formats) {
    GValue item = G_VALUE_INIT;
    g_value_init(&item, G_TYPE_STRING);
    g_value_set_static_string(&item, format);
    gst_value_list_append_and_take_value(&list, &item);
  }
  gst_structure_take_value(structure, "format", &list);
}

// Any size and pixel shape: the converter scales.
void AnySize(GstStructure* structure) {
  gst_structure_set(structure, "width", GST_TYPE_INT_RANGE, 1, G_MAXINT, "height",
                    GST_TYPE_INT_RANGE, 1, G_MAXINT, nullptr);
  if (gst_structure_has_field(structure, "pixel-aspect-ratio")) {
    gst_structure_set(structure, "pixel-aspect-ratio", GST_TYPE_FRACTION_RANGE, 1, G_MAXINT,
                      G_MAXINT, 1, nullptr);
  }
}

// Each structure of `caps` as it is (passed through), preceded, where the converter
// takes it, by the formats on the other side at any size.
GstCaps* TransformCaps(GstBaseTransform*, GstPadDirection direction, GstCaps* caps,
                       GstCaps* filter) {
  const bool to_rgb = direction == GST_PAD_SINK;
  const Formats from = to_rgb ? kYuvFormats : kRgbFormats;
  const Formats to = to_rgb ? kRgbFormats : kYuvFormats;
  GstCaps* out = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure* structure = gst_caps_get_structure(caps, i);
    const GstCapsFeatures* features = gst_caps_get_features(caps, i);
    const bool system_memory =
        features == nullptr ||
        gst_caps_features_is_equal(features, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY);
    if (system_memory && OffersAny(structure, from)) {
      GstStructure* converted = gst_structure_copy(structure);
      SetFormats(converted, to);
      gst_structure_remove_fields(converted, "colorimetry", "chroma-site", nullptr);
      AnySize(converted);
      out = gst_caps_merge_structure_full(out, converted,
                                          features ? gst_caps_features_copy(features) : nullptr);
    }
    out = gst_caps_merge_structure_full(out, gst_structure_copy(structure),
                                        features ? gst_caps_features_copy(features) : nullptr);
  }
  if (filter == nullptr) return out;
  GstCaps* result = gst_caps_intersect_full(filter, out, GST_CAPS_INTERSECT_FIRST);
  gst_caps_unref(out);
  return result;
}

// The first of `othercaps`, at the size (and pixel shape) of `caps` where it may be: the
// size the sink prefers (its caps answer puts that first), or else no scaling at all.
GstCaps* FixateCaps(GstBaseTransform*, GstPadDirection, GstCaps* caps, GstCaps* othercaps) {
  othercaps = gst_caps_truncate(othercaps);
  othercaps = gst_caps_make_writable(othercaps);
  GstStructure* fixed = gst_caps_get_structure(othercaps, 0);
  const GstStructure* given = gst_caps_get_structure(caps, 0);
  gint width = 0, height = 0, par_n = 1, par_d = 1;
  if (gst_structure_get_int(given, "width", &width)) {
    gst_structure_fixate_field_nearest_int(fixed, "width", width);
  }
  if (gst_structure_get_int(given, "height", &height)) {
    gst_structure_fixate_field_nearest_int(fixed, "height", height);
  }
  if (gst_structure_get_fraction(given, "pixel-aspect-ratio", &par_n, &par_d) &&
      gst_structure_has_field(fixed, "pixel-aspect-ratio")) {
    gst_structure_fixate_field_nearest_fraction(fixed, "pixel-aspect-ratio", par_n, par_d);
  }
  return gst_caps_fixate(othercaps);
}

// swscale's name for the colorimetry's matrix; -1 for one it does not know.
int SwsMatrix(GstVideoColorMatrix matrix) {
  switch (matrix) {
    case GST_VIDEO_COLOR_MATRIX_BT601:
      return SWS_CS_ITU601;
    case GST_VIDEO_COLOR_MATRIX_BT709:
      return SWS_CS_ITU709;
    case GST_VIDEO_COLOR_MATRIX_BT2020:
      return SWS_CS_BT2020;
    case GST_VIDEO_COLOR_MATRIX_FCC:
      return SWS_CS_FCC;
    case GST_VIDEO_COLOR_MATRIX_SMPTE240M:
      return SWS_CS_SMPTE240M;
    default:
      return -1;
  }
}

// swscale's rows from `in` to `out`: for a block of `width` x `height` at the top left
// (whole steps) at the same size, or from `width` x `height` to `out_width` x
// `out_height` (scaling); null where they do not apply. 32-bit RGB is asked
// of them with alpha: their SIMD rows write BGRA and RGBA (alpha opaque), while
// BGR0 and RGB0 take a path about 1.4 times slower.
SwsContext* MakeRows(const GstVideoInfo& in, const GstVideoInfo& out, int width, int height,
                     int out_width, int out_height) {
  AVPixelFormat from = AV_PIX_FMT_NONE;
  switch (GST_VIDEO_INFO_FORMAT(&in)) {
    case GST_VIDEO_FORMAT_I420:
    case GST_VIDEO_FORMAT_YV12:  // its planes are handed over in I420's order
      from = AV_PIX_FMT_YUV420P;
      break;
    default:
      return nullptr;
  }
  AVPixelFormat to = AV_PIX_FMT_NONE;
  switch (GST_VIDEO_INFO_FORMAT(&out)) {
    case GST_VIDEO_FORMAT_BGRx:
    case GST_VIDEO_FORMAT_BGRA:
      to = AV_PIX_FMT_BGRA;
      break;
    case GST_VIDEO_FORMAT_RGBx:
    case GST_VIDEO_FORMAT_RGBA:
      to = AV_PIX_FMT_RGBA;
      break;
    default:
      return nullptr;
  }
  const int matrix = SwsMatrix(in.colorimetry.matrix);
  const GstVideoColorRange range = in.colorimetry.range;
  if (matrix < 0 ||
      (range != GST_VIDEO_COLOR_RANGE_16_235 && range != GST_VIDEO_COLOR_RANGE_0_255)) {
    return nullptr;
  }
  const SwscaleCalls& sws = Swscale();
  if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0 || !sws.get_context) {
    return nullptr;
  }
  // Shrunk, the average of the area each pixel covers (no aliasing, and 1.6 times
  // faster than bilinear to a quarter of 1080p); grown, bilinear.
  int filter = SWS_POINT;
  if (out_width < width || out_height < height) filter = SWS_AREA;
  if (out_width > width || out_height > height) filter = SWS_BILINEAR;
  SwsContext* rows = sws.get_context(width, height, from, out_width, out_height, to, filter,
                                     nullptr, nullptr, nullptr);
  if (rows == nullptr) return nullptr;
  const int full_range = range == GST_VIDEO_COLOR_RANGE_0_255 ? 1 : 0;
  if (sws.set_colorspace_details(rows, sws.get_coefficients(matrix), full_range,
                                 sws.get_coefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                                 1 << 16) < 0) {
    sws.free_context(rows);
    return nullptr;
  }
  return rows;
}

// `info` narrowed to a `width` x `height` part of its picture: the same format and
// strides. A frame of it reads the part at the data Part() gives.
GstVideoInfo Narrowed(const GstVideoInfo& info, int width, int height) {
  GstVideoInfo part = info;
  part.width = width;
  part.height = height;
  return part;
}

// `frame` narrowed to the rectangle at (x, y) of `width` x `height`: the same memory and
// strides. `x` and `y` are even, so that 4:2:0 chroma starts there too.
GstVideoFrame Part(const GstVideoFrame& frame, int x, int y, int width, int height) {
  GstVideoFrame part = frame;
  part.info = Narrowed(frame.info, width, height);
  const GstVideoFormatInfo* format = frame.info.finfo;
  for (guint component = 0; component < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(format); ++component) {
    const guint plane = GST_VIDEO_FORMAT_INFO_PLANE(format, component);
    if (GST_VIDEO_FORMAT_INFO_POFFSET(format, component) != 0) continue;  // the plane's first
    const int column = GST_VIDEO_SUB_SCALE(GST_VIDEO_FORMAT_INFO_W_SUB(format, component), x);
    const int line = GST_VIDEO_SUB_SCALE(GST_VIDEO_FORMAT_INFO_H_SUB(format, component), y);
    part.data[plane] =
        static_cast<guint8*>(frame.data[plane]) +
        static_cast<std::ptrdiff_t>(line) * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane) +
        static_cast<std::ptrdiff_t>(column) * GST_VIDEO_FORMAT_INFO_PSTRIDE(format, component);
  }
  return part;
}

// GStreamer's converter for a `width` x `height` part of the pictures; null for none.
GstVideoConverter* MakeConverter(const GstVideoInfo& in, const GstVideoInfo& out, int width,
                                 int height) {
  if (width <= 0 || height <= 0) return nullptr;
  GstVideoInfo part_in = Narrowed(in, width, height), part_out = Narrowed(out, width, height);
  return gst_video_converter_new(&part_in, &part_out, nullptr);
}

// Converts the part of `in` at (x, y) that `converter` was made for into the same part
// of `out`.
void ConvertPart(GstVideoConverter* converter, const GstVideoFrame& in, const GstVideoFrame& out,
                 int x, int y) {
  const GstVideoInfo* size = gst_video_converter_get_in_info(converter);
  GstVideoFrame part_in = Part(in, x, y, size->width, size->height);
  GstVideoFrame part_out = Part(out, x, y, size->width, size->height);
  gst_video_converter_frame(converter, &part_in, &part_out);
}

}  // namespace

PictureConverter::~PictureConverter() { Drop(); }

void PictureConverter::Drop() {
  if (rows_ != nullptr) Swscale().free_context(rows_);
  rows_ = nullptr;
  for (GstVideoConverter** converter : {&whole_, &strip_, &last_line_}) {
    if (*converter != nullptr) gst_video_converter_free(*converter);
    *converter = nullptr;
  }
}

bool PictureConverter::Prepare(const GstVideoInfo& in, const GstVideoInfo& out) {
  Drop();
  const int width = GST_VIDEO_INFO_WIDTH(&in), height = GST_VIDEO_INFO_HEIGHT(&in);
  const int out_width = GST_VIDEO_INFO_WIDTH(&out), out_height = GST_VIDEO_INFO_HEIGHT(&out);
  scaled_ = width != out_width || height != out_height;
  if (scaled_) {
    if (Scalable(width, height, out_width, out_height)) {
      rows_ = MakeRows(in, out, width, height, out_width, out_height);
    }
    if (rows_ == nullptr) whole_ = gst_video_converter_new(&in, &out, nullptr);
    return rows_ != nullptr || whole_ != nullptr;
  }
  block_width_ = width / kColumnStep * kColumnStep;
  block_height_ = height / kLineStep * kLineStep;
  rows_ = MakeRows(in, out, block_width_, block_height_, block_width_, block_height_);
  if (rows_ == nullptr) {
    whole_ = gst_video_converter_new(&in, &out, nullptr);
    return whole_ != nullptr;
  }
  strip_ = MakeConverter(in, out, width - block_width_, height);
  last_line_ = MakeConverter(in, out, block_width_, height - block_height_);
  return (strip_ != nullptr || width == block_width_) &&
         (last_line_ != nullptr || height == block_height_);
}

bool PictureConverter::Convert(const GstVideoFrame& in, GstVideoFrame& out) {
  if (rows_ == nullptr) {
    if (whole_ == nullptr) return false;
    gst_video_converter_frame(whole_, &in, &out);
    return true;
  }
  if (strip_ != nullptr) ConvertPart(strip_, in, out, block_width_, 0);
  if (last_line_ != nullptr) ConvertPart(last_line_, in, out, 0, block_height_);
  // Scaling, swscale reads every line of `in` and writes every line of `out`.
  // Y, then U and V: I420's order, whatever the format's.
  const uint8_t* planes[4] = {};
  int strides[4] = {};
  for (int i = 0; i < 3; ++i) {
    planes[i] = static_cast<const uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&in, i));
    strides[i] = GST_VIDEO_FRAME_COMP_STRIDE(&in, i);
  }
  uint8_t* rgb[4] = {static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&out, 0))};
  const int rgb_stride[4] = {GST_VIDEO_FRAME_PLANE_STRIDE(&out, 0)};
  const int height = scaled_ ? GST_VIDEO_FRAME_HEIGHT(&in) : block_height_;
  const int written = scaled_ ? GST_VIDEO_FRAME_HEIGHT(&out) : block_height_;
  return Swscale().scale(rows_, planes, strides, 0, height, rgb, rgb_stride) == written;
}

namespace {

gboolean SetInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* in, GstCaps*, GstVideoInfo* out) {
  YuvToRgb* self = Self(filter);
  if (gst_video_info_is_equal(in, out)) return TRUE;  // passed through
  return self->converter->Prepare(*in, *out) ? TRUE : FALSE;
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* in, GstVideoFrame* out) {
  if (Self(filter)->converter->Convert(*in, *out)) return GST_FLOW_OK;
  GST_ELEMENT_ERROR(
      filter, STREAM, FAILED, (nullptr),
      ("cannot convert a %dx%d picture", GST_VIDEO_FRAME_WIDTH(in), GST_VIDEO_FRAME_HEIGHT(in)));
  return GST_FLOW_ERROR;
}

void Finalize(GObject* object);

void ClassInit(gpointer klass, gpointer) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Cinelark YUV to RGB", "Filter/Converter/Video",
                                        "Converts 4:2:0 YUV pictures to 32-bit RGB", "Cinelark");
  GstCaps* any_picture = gst_caps_from_string("video/x-raw");
  gst_element_class_add_pad_template(
      element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, any_picture));
  gst_element_class_add_pad_template(
      element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, any_picture));
  gst_caps_unref(any_picture);
  GstBaseTransformClass* transform = GST_BASE_TRANSFORM_CLASS(klass);
  transform->passthrough_on_same_caps = TRUE;
  transform->transform_caps = TransformCaps;
  transform->fixate_caps = FixateCaps;
  GstVideoFilterClass* video = GST_VIDEO_FILTER_CLASS(klass);
  video->set_info = SetInfo;
  video->transform_frame = TransformFrame;
}

void InstanceInit(GTypeInstance* instance, gpointer) {
  Self(instance)->converter = new PictureConverter();
  // Like videoconvert: a picture already too late for the sink is not converted.
  gst_base_transform_set_qos_enabled(GST_BASE_TRANSFORM(instance), TRUE);
}

GType YuvToRgbType() {
  static const GType kType = g_type_register_static_simple(
      GST_TYPE_VIDEO_FILTER, "CinelarkYuvToRgb", sizeof(YuvToRgbClass), ClassInit, sizeof(YuvToRgb),
      InstanceInit, static_cast<GTypeFlags>(0));
  return kType;
}

void Finalize(GObject* object) {
  delete Self(object)->converter;
  G_OBJECT_CLASS(g_type_class_peek_parent(g_type_class_peek(YuvToRgbType())))->finalize(object);
}

}  // namespace

GstElement* MakeYuvToRgb() {
  SwscaleLoad();  // under way while the pipeline starts; its first picture waits for it
  return GST_ELEMENT(g_object_new(YuvToRgbType(), nullptr));
}

}  // namespace cinelark::mci::gst
