// What the device knows about the opened media, read once after preroll, and the
// conversion between stream time and frame numbers.
//
// Frame numbers count from the first frame's stream time (`origin`), not from 0: WebM
// starts a few milliseconds in, MPEG-TS far later. Frame n starts at
// origin + ceil(n x frame duration); a time maps back to the frame that contains it,
// so FrameAt(FrameStart(n)) == n for every n.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <optional>

namespace cinelark::mci::gst {

struct VideoFacts {
  std::int32_t width = 0, height = 0;  // natural display size (pixel aspect applied)
  std::int32_t bits_per_pixel = 0;
  std::int32_t fps_n = 0, fps_d = 1;  // 0/1 when the stream does not say
};

// The decoded sound of playbin's first audio stream; all 0 for media without audio.
struct AudioFacts {
  std::int32_t samples_per_sec = 0;
  std::int32_t bits_per_sample = 0;
  std::int32_t channels = 0;
};

class FrameClock {
 public:
  FrameClock() = default;
  // A rate of 0 (unknown) counts 25 frames per second, so frame commands still work.
  FrameClock(GstClockTime origin, std::int32_t fps_n, std::int32_t fps_d);

  GstClockTime Origin() const { return origin_; }
  GstClockTime FrameStart(std::int64_t frame) const;
  std::int64_t FrameAt(GstClockTime time) const;
  // Number of frames in [origin, end): the frame count of a stream that ends at `end`.
  std::int64_t FramesUntil(GstClockTime end) const;
  std::int32_t RatePerThousand() const;  // frames per second x 1000

 private:
  GstClockTime origin_ = 0;
  std::uint64_t fpsN_ = 25, fpsD_ = 1;
};

// Size, rate and depth of the decoded video, from the caps of playbin's first video
// stream; nullopt for media without video.
std::optional<VideoFacts> ReadVideoFacts(GstElement* playbin);

AudioFacts ReadAudioFacts(GstElement* playbin);

// Stream time of the frame the video sink holds now (its last sample, or what the
// picture sink keeps for it).
std::optional<GstClockTime> ShownFrameTime(GstElement* video_sink);

}  // namespace cinelark::mci::gst
