// The device's video sink and the probes on its input.
//
// Sink: xvimagesink where the X server offers Xv; else the picture sink
// (picture_sink.h), which converts each frame into one image of the screen's 32-bit
// format itself; on a screen of another format ximagesink behind the fast YUV-to-RGB
// converter (yuv_to_rgb.h) in one bin, with handle-events off (it would eat the host's
// clicks). With no X display a fakesink that keeps the clock, so video still decodes
// and plays.
//
// Video off: the picture sink shows every frame black itself; for the other sinks a
// probe on the sink's input turns every frame black. Both are instant and stay in
// sync; while paused the device re-shows the current frame to apply it.
//
// Size of the picture: the picture sink scales every frame to the size Want() gives it,
// and Refit() makes it read its window's size again (expose). ximagesink cannot scale,
// so a second probe on its input answers caps queries with the size wanted first (then
// any size), and Refit() makes the sink re-read its window (expose) and asks upstream to
// renegotiate (reconfigure): the converter in front of it scales I420 and YV12 to that
// size as it converts them, and playbin's own videoscale, set to stretch rather than add
// borders, scales any other format. At the natural size nothing is scaled.
// xvimagesink scales by itself and gets only the expose; it stretches to its window too
// (its force-aspect-ratio off), except in full screen, where it keeps the picture's
// shape (KeepAspect).
//
// Threading: the probes run on streaming threads and read only atomics; every other call
// comes from the device's thread.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>

#include "owned.h"
#include "video_window.h"

namespace cinelark::mci::gst {

class VideoSink {
 public:
  VideoSink() = default;
  ~VideoSink() { Close(); }
  VideoSink(const VideoSink&) = delete;
  VideoSink& operator=(const VideoSink&) = delete;

  // Makes the sink (call once) and returns what playbin takes as its video sink: the
  // sink, or the bin it is in. The reference stays ours; playbin adds its own.
  GstElement* Make();
  // Configures the elements `playbin` makes for the picture as it makes them (its scaler
  // stretches rather than adding borders). Call before the first state change; this
  // object must outlive `playbin`.
  void Watch(GstElement* playbin);
  // Sets the sink (and its bin) to NULL, which closes its X connection, and drops our
  // references. A sink whose pipeline is still being torn down (the state of what
  // Make() returned locked) is left to that teardown, which closes it once nothing
  // upstream uses its images.
  void Close();

  // The sink itself (inside the bin where there is one); null before Make().
  GstElement* Element() const { return sink_.get(); }
  bool Displayed() const { return displayed_; }
  bool ScalesItself() const { return scales_itself_; }      // xvimagesink
  bool ConvertsItself() const { return converts_itself_; }  // the picture sink

  void SetVideoOn(bool on);
  bool VideoOn() const { return video_on_; }

  // Whether a sink that scales itself keeps the picture's shape inside its window (full
  // screen) or stretches it over the window (otherwise); nothing for the others.
  void KeepAspect(bool keep);
  // The picture size caps queries answer first; ignored by a sink that scales itself.
  void Want(x11::Size size);
  // After the window changed: the sink reads its size again and the scaler renegotiates.
  void Refit();

  // The size of the frames the sink gets (or is about to get); 320x240 when unknown.
  static x11::Size FrameSize(GstElement* sink);

 private:
  static GstPadProbeReturn Blacken(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static void OnElementSetup(GstElement* playbin, GstElement* element, gpointer self);
  static GstPadProbeReturn PreferSize(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  Owned<GstElement> sink_;
  Owned<GstElement> outer_;  // what Make() returned
  bool displayed_ = false;
  bool scales_itself_ = false;
  bool converts_itself_ = false;  // the picture sink (picture_sink.h)
  std::atomic<bool> video_on_{true};
  // The picture size caps queries answer first, width << 32 | height; 0 while the
  // natural size is unknown (the sink's own answer then stands). Read on streaming
  // threads, hence one atomic word.
  std::atomic<std::uint64_t> wanted_{0};
};

}  // namespace cinelark::mci::gst
