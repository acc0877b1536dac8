/*
 * Reads picture and sound facts from the caps on playbin's first streams, and converts between
 * stream times and frame numbers with integer scaling. The readers need a prerolled pipeline,
 * because caps are negotiated by then. Media without video gives no facts at all, while video
 * whose caps cannot be read gives facts with their defaults, so a caller can still tell that video
 * exists. The frame clock takes the rate found here and the time of the first shown frame.
 */
#include "media_info.h"

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <cmath>

#include "owned.h"
#include "picture_sink.h"

namespace cinelark::mci::gst {
namespace {

constexpr std::int32_t kDefaultFps = 25;

// Bits one pixel takes on average: each component's depth divided by its subsampling
// (12 for I420, 16 for YUY2, 24 for RGB).
std::int32_t BitsPerPixel(const GstVideoFormatInfo* format) {
  std::int32_t bits = 0;
  for (guint c = 0; c < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(format); ++c) {
    const guint shift =
        GST_VIDEO_FORMAT_INFO_W_SUB(format, c) + GST_VIDEO_FORMAT_INFO_H_SUB(format, c);
    // For I420 the shifts are 0, 2 and 2, so its 8-bit components add 8 + 2 + 2 = 12.
    bits += static_cast<std::int32_t>(GST_VIDEO_FORMAT_INFO_DEPTH(format, c) >> shift);
  }
  return bits;
}

}  // namespace

FrameClock::FrameClock(GstClockTime origin, std::int32_t fps_n, std::int32_t fps_d)
    : origin_(origin) {
  // Both parts serve as divisors in the conversions below, so neither may be 0; an unknown rate of
  // 0/1 becomes 25/1.
  if (fps_n > 0 && fps_d > 0) {
    fpsN_ = static_cast<std::uint64_t>(fps_n);
    fpsD_ = static_cast<std::uint64_t>(fps_d);
  } else {
    fpsN_ = kDefaultFps;
    fpsD_ = 1;
  }
}

GstClockTime FrameClock::FrameStart(std::int64_t frame) const {
  if (frame <= 0) return origin_;
  // Rounding up keeps the round trip exact: at 30000/1001 frame 1 starts at 33366667 ns, whereas
  // 33366666 would map back to frame 0.
  return origin_ +
         gst_util_uint64_scale_ceil(static_cast<guint64>(frame), GST_SECOND * fpsD_, fpsN_);
}

std::int64_t FrameClock::FrameAt(GstClockTime time) const {
  // Times are unsigned, so one before the origin would wrap to a huge number in the subtraction.
  if (time <= origin_) return 0;
  return static_cast<std::int64_t>(
      gst_util_uint64_scale(time - origin_, fpsN_, GST_SECOND * fpsD_));
}

// At 25 frames per second an end 9.999997 s after the origin counts 250 frames, where FrameAt
// gives 249 for that time.
std::int64_t FrameClock::FramesUntil(GstClockTime end) const {
  if (end <= origin_) return 0;
  // A frame that starts before the end counts; a few microseconds of rounding in the
  // container's duration must not add or drop one.
  return static_cast<std::int64_t>(
      gst_util_uint64_scale_round(end - origin_, fpsN_, GST_SECOND * fpsD_));
}

std::int32_t FrameClock::RatePerThousand() const {
  return static_cast<std::int32_t>(gst_util_uint64_scale_round(fpsN_, 1000, fpsD_));
}

std::optional<VideoFacts> ReadVideoFacts(GstElement* playbin) {
  gint videos = 0;
  g_object_get(playbin, "n-video", &videos, nullptr);
  if (videos <= 0) return std::nullopt;
  GstPad* video_pad = nullptr;
  g_signal_emit_by_name(playbin, "get-video-pad", 0, &video_pad);
  const Owned<GstPad> pad{video_pad};
  if (!pad) return std::nullopt;
  const Owned<GstCaps> caps{gst_pad_get_current_caps(pad.get())};
  VideoFacts facts;
  GstVideoInfo info;
  if (caps && gst_video_info_from_caps(&info, caps.get())) {
    const gint par_n = GST_VIDEO_INFO_PAR_N(&info) > 0 ? GST_VIDEO_INFO_PAR_N(&info) : 1;
    const gint par_d = GST_VIDEO_INFO_PAR_D(&info) > 0 ? GST_VIDEO_INFO_PAR_D(&info) : 1;
    // Only the width is scaled: 720 pixels with a pixel aspect of 16/15 become 768.
    facts.width = static_cast<std::int32_t>(
        gst_util_uint64_scale_int(static_cast<guint64>(GST_VIDEO_INFO_WIDTH(&info)), par_n, par_d));
    facts.height = GST_VIDEO_INFO_HEIGHT(&info);
    facts.bits_per_pixel = BitsPerPixel(info.finfo);
    facts.fps_n = GST_VIDEO_INFO_FPS_N(&info);
    facts.fps_d = GST_VIDEO_INFO_FPS_D(&info);
  }
  return facts;
}

AudioFacts ReadAudioFacts(GstElement* playbin) {
  gint audios = 0;
  g_object_get(playbin, "n-audio", &audios, nullptr);
  if (audios <= 0) return {};
  GstPad* audio_pad = nullptr;
  g_signal_emit_by_name(playbin, "get-audio-pad", 0, &audio_pad);
  const Owned<GstPad> pad{audio_pad};
  if (!pad) return {};
  const Owned<GstCaps> caps{gst_pad_get_current_caps(pad.get())};
  GstAudioInfo info;
  if (!caps || !gst_audio_info_from_caps(&info, caps.get())) return {};
  // The width is the stored size of a sample, padding included, which the block alignment is
  // computed from.
  return {GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_WIDTH(&info), GST_AUDIO_INFO_CHANNELS(&info)};
}

std::optional<GstClockTime> ShownFrameTime(GstElement* video_sink) {
  if (IsPictureSink(video_sink)) return PictureSinkShownTime(video_sink);
  GstSample* last = nullptr;
  g_object_get(video_sink, "last-sample", &last, nullptr);
  const Owned<GstSample> sample{last};
  if (!sample) return std::nullopt;
  std::optional<GstClockTime> result;
  GstBuffer* buffer = gst_sample_get_buffer(sample.get());
  const GstSegment* segment = gst_sample_get_segment(sample.get());
  if (buffer && segment && GST_BUFFER_PTS_IS_VALID(buffer)) {
    // A buffer's time stamp is relative to its segment; one outside the segment has no stream time
    // and gives no result.
    const guint64 time =
        gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (time != GST_CLOCK_TIME_NONE) result = time;
  }
  return result;
}

}  // namespace cinelark::mci::gst
