// Where the device's picture goes: the video sink and the X11 windows around it.
//
// Sink: xvimagesink where the X server offers Xv, else ximagesink, with handle-events
// off (it would eat the host's clicks); with no X display a fakesink that keeps the
// clock, so video still decodes and plays. The window is handed to the sink when the
// sink asks (prepare-window-handle, on a streaming thread) and whenever it changes.
//
// Windows, by WindowSpec kind:
//   Own     a top-level window of ours, titled with the file name, shown at each play.
//   Child   a child window of the host's window at 0,0 with the natural size.
//   Handle  the host's window itself; `put` places an inner child window of ours
//           inside it (ximagesink has no render rectangle), never moving the host's.
// Full screen replaces the target for a while; Escape and clicks are counted into
// the EventBox.
//
// Video off: a probe on the sink's input turns every frame black, which is instant
// and stays in sync; while paused the device re-shows the current frame to apply it.
//
// Size of the picture: it fills the window it is drawn into, stretched to the rectangle
// the caller put (no letterbox). ximagesink cannot scale, so a second probe on the
// sink's input answers caps queries with the size wanted first (then any size), and
// after each put the sink re-reads its window (expose) and asks upstream to renegotiate
// (reconfigure): playbin's own videoscale, set to stretch rather than add borders, then
// scales to that size. At the natural size nothing is scaled. Drawing straight into the
// host's window (`handle` with no inner window) shows the natural size in its middle;
// full screen keeps the size of the window it covers. xvimagesink scales by itself and
// gets only the expose.
//
// A host may destroy its window at any time: every window handed to the sink is
// registered with sink_errors.h, so the sink's X errors about it do not end the process.
//
// Threading: WindowRequested() runs on a streaming thread; every other call comes
// from the device's thread. A mutex guards the window state between the two.
// Ownership: the windows live as long as this object; destroy it only after the
// pipeline went to NULL, so the sink never draws into a window that is gone.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../error_codes.h"
#include "event_box.h"
#include "mpegvideo_device.h"

namespace cinelark::mci::x11 {
class Window;
}

namespace cinelark::mci::gst {

class VideoOutput {
 public:
  VideoOutput(const WindowSpec& where, std::string title, EventBox& events);
  ~VideoOutput();
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  // The sink for playbin (a new floating reference; call once).
  GstElement* MakeSink();
  // Configures the elements `playbin` makes for the picture as it makes them (its scaler
  // stretches rather than adding borders). Call before the first state change; this
  // object must outlive `playbin`.
  void Watch(GstElement* playbin);
  GstElement* Sink() const { return sink_; }  // borrowed, owned by the pipeline
  bool Displayed() const { return displayed_; }

  // For Child and Handle: whether the host's window exists (347 when it does not), so
  // a wrong handle is refused before the sink could draw into it.
  Code CheckHost() const;

  // Called from the bus sync handler: makes the window on first request and hands it
  // to `sink`. A failure is kept for WindowError().
  void WindowRequested(GstElement* sink);
  Code WindowError() const;

  // After preroll: the natural size; sizes our window to it.
  void SetNaturalSize(std::int32_t width, std::int32_t height);

  void SetVideoOn(bool on) { video_on_ = on; }
  bool VideoOn() const { return video_on_; }

  void ShowForPlay();                      // Own: map the window
  Code Destination(bool max, Rect& rect);  // 346 without a window
  Code Put(const std::optional<Rect>& rect);
  Code SetState(WindowState state);

  Code EnterFullScreen();
  bool FullScreen() const;
  void LeaveFullScreen();

 private:
  bool HasWindow() const;
  std::uint64_t TargetLocked() const;
  void Retarget(std::uint64_t xid);
  void HandOver(GstElement* sink, std::uint64_t xid);
  Code PutHandle(const std::optional<Rect>& rect);
  Code PutOwn(const std::optional<Rect>& rect);
  x11::Window* StateWindow() const;
  void WantSizeLocked();
  void Refit();
  void WantFullScreenSizeLocked();
  static GstPadProbeReturn Blacken(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static void OnElementSetup(GstElement* playbin, GstElement* element, gpointer self);
  static GstPadProbeReturn PreferSize(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  const WindowSpec spec_;
  const std::string title_;
  EventBox& events_;
  GstElement* sink_ = nullptr;
  bool displayed_ = false;
  bool scales_itself_ = false;  // xvimagesink
  std::atomic<bool> video_on_{true};
  std::int32_t width_ = 0, height_ = 0;
  // The picture size caps queries answer first, width << 32 | height; 0 while the
  // natural size is unknown (the sink's own answer then stands). Read on streaming
  // threads, hence one atomic word.
  std::atomic<std::uint64_t> wanted_{0};

  mutable std::mutex mutex_;
  std::unique_ptr<x11::Window> window_;  // Own and Child; Handle's inner window
  std::unique_ptr<x11::Window> full_screen_;
  Code window_error_ = err::kOk;
  std::vector<std::uint64_t> drawn_into_;  // every window handed to the sink
};

}  // namespace cinelark::mci::gst
