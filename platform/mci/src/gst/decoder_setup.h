// What the pipeline sets on each decoder playbin creates: a cap on its threads, and for
// video decoders the frames before a seek's target marked as needed only for decoding.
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

namespace cinelark::mci::gst {

// The handler of playbin's "element-setup" signal.
void SetUpDecoder(GstElement* playbin, GstElement* element, gpointer unused);

}  // namespace cinelark::mci::gst
