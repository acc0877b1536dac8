// The converter and scaler in front of ximagesink: 8-bit planar 4:2:0 pictures (I420,
// YV12, what the software decoders give) to the sink's 32-bit RGB (BGRx, BGRA, RGBx,
// RGBA), at the size the sink prefers (else their own), with swscale's SIMD rows.
// For I420 that is about 2.5 times faster than videoconvert's general converter, and
// closer to the exact colours (within 3 levels, where videoconvert is about 2 low on
// average); the conversion is most of what playback costs beside decoding (as much as
// the decoder at 4K).
//
// Scaling is done in the same pass (area averaging to shrink, bilinear to grow), 5 to 8
// times faster than GStreamer's linear resampler for 1080p to a third of its size.
//
// Any other format, or two caps the same, passes through untouched: playsink's own
// converter and scaler upstream deal with those. The BT.601, BT.709, BT.2020, FCC and SMPTE
// 240M matrices are converted in limited and full range; pictures of another (or an
// unknown) matrix or range go through GStreamer's converter inside this element, as do
// the few right columns and the odd last line that swscale's rows cannot take.
//
// PictureConverter is the same conversion on its own, for a sink that converts into
// its own image (picture_sink.h).
#pragma once

#include <gst/gst.h>
#include <gst/video/video.h>

struct SwsContext;

namespace cinelark::mci::gst {

// Converts pictures of one format and size into another: swscale's rows for 4:2:0 YUV to
// 32-bit RGB where they apply, GStreamer's converter for everything else, the strip of
// right columns and the odd last line that the rows leave included.
class PictureConverter {
 public:
  PictureConverter() = default;
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Ready for pictures of `in` into pictures of `out`; false when neither path takes
  // them (Convert then fails).
  bool Prepare(const GstVideoInfo& in, const GstVideoInfo& out);
  // Converts `in` into `out`, frames of the infos last prepared; false when it failed.
  bool Convert(const GstVideoFrame& in, GstVideoFrame& out);

 private:
  void Drop();

  SwsContext* rows_ = nullptr;  // the fast path's block; null: GStreamer's converter
  bool scaled_ = false;         // the sizes differ: the rows (or the converter) do it all
  int block_width_ = 0, block_height_ = 0;
  // GStreamer's converters: the whole picture (without rows), or the right strip and the
  // last line; each null where there is nothing for it to do.
  GstVideoConverter* whole_ = nullptr;
  GstVideoConverter* strip_ = nullptr;
  GstVideoConverter* last_line_ = nullptr;
};

// A new converter (floating reference), or null if the element cannot be made.
GstElement* MakeYuvToRgb();

}  // namespace cinelark::mci::gst
