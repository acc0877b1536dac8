// The fast converter in front of ximagesink, against videoconvert: the same picture in
// each 4:2:0 format, matrix and range it converts itself, and in one it hands to
// GStreamer's converter, must come out in the same colours; other formats pass through.
#include "yuv_to_rgb.h"

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "owned.h"

namespace cinelark::mci::gst {
namespace {

// appsink's next sample, or null after 10 s.
Owned<GstSample> PullSample(GstElement* sink) {
  GstSample* sample = nullptr;
  g_signal_emit_by_name(sink, "try-pull-sample", static_cast<guint64>(10 * GST_SECOND), &sample);
  return Owned<GstSample>(sample);
}

std::string Text(const GstCaps* caps) {
  const Owned<gchar> text{gst_caps_to_string(caps)};
  return text.get();
}

// A 4:2:0 picture of pseudo-random samples over the whole range of each plane.
struct YuvPicture {
  GstVideoInfo info;
  Owned<GstBuffer> buffer;
};

YuvPicture Noise(const char* format, const char* colorimetry, guint width, guint height) {
  YuvPicture picture;
  gst_video_info_set_format(&picture.info, gst_video_format_from_string(format), width, height);
  gst_video_colorimetry_from_string(&picture.info.colorimetry, colorimetry);
  picture.buffer.reset(gst_buffer_new_allocate(nullptr, picture.info.size, nullptr));
  GstMapInfo map;
  gst_buffer_map(picture.buffer.get(), &map, GST_MAP_WRITE);
  guint32 state = 12345;
  for (gsize i = 0; i < map.size; ++i) {
    state = state * 1664525u + 1013904223u;
    map.data[i] = static_cast<guint8>(state >> 24);
  }
  gst_buffer_unmap(picture.buffer.get(), &map);
  return picture;
}

// The picture `yuv` through the converter as `rgb_caps` (4 bytes a pixel, rows without
// padding); empty if it did not negotiate or convert.
std::vector<guint8> ToRgb(const YuvPicture& yuv, const std::string& rgb_caps) {
  const Owned<GstElement> pipeline = Sunk(gst_pipeline_new(nullptr));
  GstElement* source = gst_element_factory_make("appsrc", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  Owned<GstCaps> caps{gst_video_info_to_caps(&yuv.info)};
  gst_caps_set_simple(caps.get(), "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
  g_object_set(source, "caps", caps.get(), "format", GST_FORMAT_TIME, nullptr);
  caps.reset(gst_caps_from_string(rgb_caps.c_str()));
  g_object_set(filter, "caps", caps.get(), nullptr);
  g_object_set(sink, "sync", FALSE, nullptr);
  GstElement* converter = MakeYuvToRgb();
  gst_bin_add_many(GST_BIN(pipeline.get()), source, converter, filter, sink, nullptr);
  std::vector<guint8> rgb;
  if (!gst_element_link_many(source, converter, filter, sink, nullptr)) return rgb;
  gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
  GstFlowReturn pushed = GST_FLOW_OK;
  GstBuffer* buffer = gst_buffer_copy(yuv.buffer.get());
  GST_BUFFER_PTS(buffer) = 0;
  g_signal_emit_by_name(source, "push-buffer", buffer, &pushed);
  gst_buffer_unref(buffer);
  const Owned<GstSample> sample = PullSample(sink);
  GstVideoInfo info;
  GstVideoFrame frame;
  if (sample && gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) &&
      gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ)) {
    const auto* data = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const int row_bytes = GST_VIDEO_FRAME_WIDTH(&frame) * 4;
    for (int row = 0; row < GST_VIDEO_FRAME_HEIGHT(&frame); ++row) {
      rgb.insert(rgb.end(), data + row * stride, data + row * stride + row_bytes);
    }
    gst_video_frame_unmap(&frame);
  }
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return rgb;
}

// R, G and B of the picture's pixel (x, y) by the colorimetry's own definition (its
// matrix's Kr and Kb, its range's offsets and scales), in floating point.
std::array<double, 3> Exact(const YuvPicture& yuv, GstVideoFrame& frame, guint x, guint y) {
  const GstVideoColorimetry& colorimetry = yuv.info.colorimetry;
  gint offset[GST_VIDEO_MAX_COMPONENTS], scale[GST_VIDEO_MAX_COMPONENTS];
  gst_video_color_range_offsets(colorimetry.range, yuv.info.finfo, offset, scale);
  gdouble kr = 0, kb = 0;
  gst_video_color_matrix_get_Kr_Kb(colorimetry.matrix, &kr, &kb);
  const auto sample = [&](int component, guint cx, guint cy) {
    const auto* data = static_cast<const guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, component));
    const auto stride = static_cast<guint>(GST_VIDEO_FRAME_COMP_STRIDE(&frame, component));
    const auto step = static_cast<guint>(GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, component));
    return static_cast<double>(data[cy * stride + cx * step]);
  };
  const double luma = (sample(GST_VIDEO_COMP_Y, x, y) - offset[0]) * 255.0 / scale[0];
  const double u = (sample(GST_VIDEO_COMP_U, x / 2, y / 2) - offset[1]) * 255.0 / scale[1];
  const double v = (sample(GST_VIDEO_COMP_V, x / 2, y / 2) - offset[2]) * 255.0 / scale[2];
  const double r = luma + 2 * (1 - kr) * v;
  const double b = luma + 2 * (1 - kb) * u;
  const double g = (luma - kr * r - kb * b) / (1 - kr - kb);
  const auto clamp = [](double value) { return std::clamp(value, 0.0, 255.0); };
  return {clamp(r), clamp(g), clamp(b)};
}

struct Case {
  const char* name;
  const char* format;       // in
  const char* colorimetry;  // in
  const char* rgb;          // out
};

class YuvToRgbColours : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

// Every pixel of noise within a few levels of the exact colour: where swscale's rows do
// it all (a width of whole 16-pixel steps, an even height), and beside GStreamer's
// converter, which does the right columns and an odd last line (about 2 levels low on
// average): an odd size has a half chroma column and row, and at 72 pixels swscale's
// rows would write past each line. Swapped channels, a wrong matrix or a wrong range
// miss by tens.
TEST_P(YuvToRgbColours, AreTheColorimetrysOwn) {
  const Case& c = GetParam();
  struct Size {
    guint width, height;
    double worst, mean;
  };
  for (const Size size : {Size{64, 48, 3.5, 1.2}, Size{66, 37, 8.0, 2.5}, Size{72, 38, 8.0, 2.5},
                          Size{9, 5, 8.0, 2.5}}) {
    const YuvPicture yuv = Noise(c.format, c.colorimetry, size.width, size.height);
    const std::vector<guint8> rgb = ToRgb(yuv, std::string("video/x-raw,format=") + c.rgb);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(size.width * size.height * 4))
        << size.width << "x" << size.height << ": no picture";
    const std::string order = c.rgb;  // where R, G and B are in each pixel
    const std::array<std::size_t, 3> at = {order.find('R'), order.find('G'), order.find('B')};
    GstVideoFrame frame;
    ASSERT_TRUE(gst_video_frame_map(&frame, &yuv.info, yuv.buffer.get(), GST_MAP_READ));
    double worst = 0, total = 0;
    bool opaque = true;
    for (guint y = 0; y < size.height; ++y) {
      for (guint x = 0; x < size.width; ++x) {
        const std::array<double, 3> exact = Exact(yuv, frame, x, y);
        const guint8* pixel = &rgb[(std::size_t{y} * size.width + x) * 4];
        for (std::size_t i = 0; i < 3; ++i) {
          const double error = std::abs(pixel[at[i]] - exact[i]);
          worst = std::max(worst, error);
          total += error;
        }
        if (order.find('A') != std::string::npos) opaque = opaque && pixel[order.find('A')] == 255;
      }
    }
    gst_video_frame_unmap(&frame);
    EXPECT_LE(worst, size.worst) << size.width << "x" << size.height;
    EXPECT_LE(total / (size.width * size.height * 3), size.mean)
        << size.width << "x" << size.height;
    EXPECT_TRUE(opaque) << size.width << "x" << size.height;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, YuvToRgbColours,
    testing::Values(Case{"I420_bt709_BGRx", "I420", "bt709", "BGRx"},
                    Case{"I420_bt601_BGRA", "I420", "bt601", "BGRA"},
                    Case{"YV12_bt709_RGBx", "YV12", "bt709", "RGBx"},
                    Case{"YV12_bt601_RGBA", "YV12", "bt601", "RGBA"},
                    Case{"I420_bt2020_BGRx", "I420", "bt2020", "BGRx"},
                    Case{"I420_smpte240m_BGRx", "I420", "smpte240m", "BGRx"},
                    Case{"I420_full_range_bt601_RGBx", "I420", "jpeg", "RGBx"},
                    Case{"I420_full_range_bt709_BGRA", "I420", "1:3:5:1", "BGRA"}),
    [](const testing::TestParamInfo<Case>& param_info) { return param_info.param.name; });

// Scaled, the picture keeps its place and its colours: a left half and a right half of
// two colours, shrunk and grown, by swscale (to 64 and 100 pixels wide) and by
// GStreamer's converter (to 12, narrower than swscale's rows take, and 10 times
// smaller), read away from the edge between them, within 6 levels (GStreamer's is
// about 2 low).
TEST(YuvToRgbScaled, KeepsPlacesAndColours) {
  gst_init(nullptr, nullptr);
  struct Size {
    guint width, height;
  };
  const guint width = 128, height = 96;
  YuvPicture yuv = Noise("I420", "bt709", width, height);
  GstVideoFrame frame;
  ASSERT_TRUE(gst_video_frame_map(&frame, &yuv.info, yuv.buffer.get(), GST_MAP_WRITE));
  const guint8 left[3] = {81, 90, 240}, right[3] = {145, 54, 34};  // Y, U, V
  for (int component = 0; component < 3; ++component) {
    auto* data = static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, component));
    const int stride = GST_VIDEO_FRAME_COMP_STRIDE(&frame, component);
    const int columns = GST_VIDEO_FRAME_COMP_WIDTH(&frame, component);
    for (int y = 0; y < GST_VIDEO_FRAME_COMP_HEIGHT(&frame, component); ++y) {
      for (int x = 0; x < columns; ++x) {
        data[y * stride + x] = x < columns / 2 ? left[component] : right[component];
      }
    }
  }
  const std::array<double, 3> exact_left = Exact(yuv, frame, 0, 0);
  const std::array<double, 3> exact_right = Exact(yuv, frame, width - 1, 0);
  gst_video_frame_unmap(&frame);
  for (const Size size : {Size{64, 48}, Size{100, 150}, Size{12, 20}, Size{128, 9}}) {
    const std::string caps = "video/x-raw,format=BGRx,width=" + std::to_string(size.width) +
                             ",height=" + std::to_string(size.height);
    const std::vector<guint8> rgb = ToRgb(yuv, caps);
    ASSERT_EQ(rgb.size(), std::size_t{size.width} * size.height * 4)
        << size.width << "x" << size.height << ": no picture";
    for (guint y = 0; y < size.height; ++y) {
      for (const guint x : {0u, size.width / 4, size.width * 3 / 4, size.width - 1}) {
        const std::array<double, 3>& exact = x < size.width / 2 ? exact_left : exact_right;
        const guint8* pixel = &rgb[(std::size_t{y} * size.width + x) * 4];
        for (std::size_t i = 0; i < 3; ++i) {  // B, G, R
          ASSERT_LE(std::abs(pixel[i] - exact[2 - i]), 6.0)
              << size.width << "x" << size.height << " at " << x << "," << y << " byte " << i;
        }
      }
    }
  }
}

class YuvToRgbCaps : public testing::Test {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

// A format it does not convert (NV12, Y444), or one asked for on both sides (I420), is
// passed through untouched.
TEST_F(YuvToRgbCaps, PassesOtherFormatsThrough) {
  for (const char* format : {"NV12", "Y444", "I420"}) {
    const std::string in =
        std::string("video/x-raw,format=") + format + ",width=64,height=48,framerate=30/1";
    const Owned<GstElement> converter = Sunk(MakeYuvToRgb());
    const Owned<GstElement> pipeline = Sunk(gst_pipeline_new(nullptr));
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    const Owned<GstCaps> caps{gst_caps_from_string(in.c_str())};
    g_object_set(source, "num-buffers", 1, nullptr);
    g_object_set(filter, "caps", caps.get(), nullptr);
    g_object_set(sink, "sync", FALSE, "caps", caps.get(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, filter, converter.get(), sink, nullptr);
    ASSERT_TRUE(gst_element_link_many(source, filter, converter.get(), sink, nullptr));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const Owned<GstSample> sample = PullSample(sink);
    ASSERT_TRUE(sample) << format;
    EXPECT_TRUE(gst_caps_is_subset(gst_sample_get_caps(sample.get()), caps.get()))
        << format << ": " << Text(gst_sample_get_caps(sample.get()));
    EXPECT_TRUE(gst_base_transform_is_passthrough(GST_BASE_TRANSFORM(converter.get()))) << format;
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  }
}

// Asked what it takes for RGB at a size, it offers RGB itself at that size (passed
// through) and the 4:2:0 formats it converts at any size (it scales them).
TEST_F(YuvToRgbCaps, OffersYuvAtAnySizeForRgb) {
  const Owned<GstElement> converter = Sunk(MakeYuvToRgb());
  const Owned<GstPad> sink_pad{gst_element_get_static_pad(converter.get(), "sink")};
  const Owned<GstPad> src_pad{gst_element_get_static_pad(converter.get(), "src")};
  const Owned<GstPad> peer = Sunk(gst_pad_new("peer", GST_PAD_SINK));
  gst_pad_set_query_function(peer.get(), [](GstPad*, GstObject*, GstQuery* query) -> gboolean {
    if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return FALSE;
    const Owned<GstCaps> answer{
        gst_caps_from_string("video/x-raw,format=BGRx,width=320,height=200,framerate=25/1")};
    gst_query_set_caps_result(query, answer.get());
    return TRUE;
  });
  ASSERT_EQ(gst_pad_link(src_pad.get(), peer.get()), GST_PAD_LINK_OK);
  const Owned<GstCaps> offered{gst_pad_query_caps(sink_pad.get(), nullptr)};
  ASSERT_TRUE(offered);
  const auto offers = [&](const char* text) {
    const Owned<GstCaps> caps{gst_caps_from_string(text)};
    return gst_caps_is_subset(caps.get(), offered.get()) != FALSE;
  };
  const std::string all = Text(offered.get());
  EXPECT_TRUE(offers("video/x-raw,format=BGRx,width=320,height=200,framerate=25/1")) << all;
  EXPECT_TRUE(offers("video/x-raw,format=I420,width=320,height=200,framerate=25/1")) << all;
  EXPECT_TRUE(offers("video/x-raw,format=YV12,width=320,height=200,framerate=25/1")) << all;
  EXPECT_FALSE(offers("video/x-raw,format=NV12,width=320,height=200,framerate=25/1")) << all;
  EXPECT_TRUE(offers("video/x-raw,format=I420,width=1920,height=1080,framerate=25/1")) << all;
  EXPECT_FALSE(offers("video/x-raw,format=BGRx,width=640,height=400,framerate=25/1")) << all;
  EXPECT_FALSE(offers("video/x-raw,format=RGBx,width=320,height=200,framerate=25/1")) << all;
}

}  // namespace
}  // namespace cinelark::mci::gst
