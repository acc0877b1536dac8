// What the pipeline sets on each decoder playbin creates: a cap on its threads, and for
// video decoders the frames before a seek's target marked as needed only for decoding;
// and the length of playsink's video queue behind the decoder: 1 frame up to 1080p, the
// 3 it is made with above (see decoder_setup.cpp).
//
// The video decoders of a process share 4 frame threads. A decoder takes what the
// others leave, up to what its size calls for (4 up to 1080p, fewer above, see
// decoder_setup.cpp), and never fewer than it needs to keep up: 1 up to 1080p. So one
// device decodes with all of them, which a seek's catch-up from its key frame needs,
// and each further device open at once decodes with 1 instead of 4: each frame thread
// keeps about 6 MB of tables and pictures of its own at 720p. A pipeline's decoders
// hold their threads until the pipeline has stopped; a decoder opened later takes what
// is free then (the count is read when the format is set). Decoders with a thread
// count of another kind (libvpx's) keep the fixed cap and take no part.
//
// After an accurate seek the demuxer starts at the key frame before the target, and the
// video decoder decodes every frame from there. Those before the target are dropped when
// they come out, but the base class first makes each one writable: a full-frame copy,
// because libav keeps its pictures mapped for writing while it holds them as references.
// At 720p with a key frame every 10 s that is 150 to 300 copies per seek, made on the
// thread that feeds the decoder. A frame marked decode-only is decoded the same and
// dropped before that copy.
//
// A frame is marked only when it ends at or before the start of a forward time segment,
// so every frame the segment keeps (the one the target falls in included) comes out as
// before. Frames are marked while they wait in the decoder: libav's frame threads give
// them out a few input buffers later. One that comes out sooner is dropped as before.
//
// Threading: the probe runs on the decoder's streaming thread, the one that also gives
// the frames out, and sees only serialized data (caps, segments, buffers), so its state
// needs no lock. libav's frame threads also change the flags of waiting frames; the mark
// is an atomic OR (see MarkFramesBefore).
#pragma once

#include <gst/gst.h>

#include <memory>

namespace cinelark::mci::gst {

// One pipeline's hold on the process's decoder threads. Thread-safe.
class DecoderThreadShare {
 public:
  DecoderThreadShare() = default;
  ~DecoderThreadShare();
  DecoderThreadShare(const DecoderThreadShare&) = delete;
  DecoderThreadShare& operator=(const DecoderThreadShare&) = delete;

  // The threads for a decoder that held `held` of them: what the process has free, at
  // most `most` and at least `fewest`.
  gint Take(gint held, gint most, gint fewest);
  // A decoder that held `held` lets go of them.
  void Give(gint held);
  // The pipeline has stopped: its decoders hold nothing from now on, and any that sets
  // its format later takes `fewest` without counting.
  void Release();

 private:
  gint held_ = 0;  // by this pipeline's decoders
  bool released_ = false;
};

// Sets up every decoder `playbin` creates, and its video queue; its video decoders take
// their threads through `share`.
void SetUpDecoders(GstElement* playbin, std::shared_ptr<DecoderThreadShare> share);

}  // namespace cinelark::mci::gst
