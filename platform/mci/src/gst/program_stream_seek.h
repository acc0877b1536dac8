// Seeks into MPEG program streams that show the frame asked for.
//
// mpegpsdemux turns a seek into a byte position by the system clock reference (SCR), and
// a multiplexer writes each picture well before its time stamp says it is shown (half a
// second and more of mux delay, plus the decoder's buffer): the bytes at the SCR of the
// target hold pictures a second or so later, whose group of pictures then starts even
// later. The accurate flag changes nothing there. So the demuxer is sought a lead time
// before the target, and the segments it answers with are moved up to start at the
// target: the decoders decode the lead-in and drop it, and the first frame shown (and the
// first sound heard) is the one at the target, as after an accurate seek elsewhere.
//
// Threading: element setup and the pad probes run on playbin's streaming threads, the
// seeks on the pipeline's call threads; a mutex guards the pending target. The probes
// hold their own reference, so the object outlives a playbin that stops late.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>

namespace cinelark::mci::gst {

class ProgramStreamSeek {
 public:
  // How far before the target the demuxer is sought: mux delay and decoder buffer
  // (about 1 s in common files) plus a group of pictures (about 0.5 s).
  static constexpr GstClockTime kLead = 2 * GST_SECOND;

  // Watches the elements `playbin` sets up for a program stream demuxer.
  static std::shared_ptr<ProgramStreamSeek> Attach(GstElement* playbin);

  // The seek event for a seek from `start` (0 is the demuxer's own start, left alone).
  GstEvent* SeekEvent(double rate, GstSeekFlags flags, GstClockTime start, gint64 stop);

 private:
  static void OnElementSetup(GstElement* playbin, GstElement* element, gpointer self);
  static void OnPadAdded(GstElement* demuxer, GstPad* pad, gpointer self);
  static GstPadProbeReturn OnEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  std::mutex mutex_;
  bool demuxer_ = false;                 // a program stream demuxer was set up
  guint32 seqnum_ = GST_SEQNUM_INVALID;  // of the last seek given a lead
  GstClockTime target_ = GST_CLOCK_TIME_NONE;
};

}  // namespace cinelark::mci::gst
