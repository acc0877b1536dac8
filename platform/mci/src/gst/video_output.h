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
// Threading: windowRequested() runs on a streaming thread; every other call comes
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

#include "../error_codes.h"
#include "event_box.h"
#include "mpegvideo_device.h"

namespace cinelark::mci::x11 {
class Window;
}

namespace cinelark::mci::gst {

class VideoOutput {
 public:
  VideoOutput(const WindowSpec& spec, std::string title, EventBox& events);
  ~VideoOutput();
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  // The sink for playbin (a new floating reference; call once).
  GstElement* makeSink();
  GstElement* sink() const { return sink_; }  // borrowed, owned by the pipeline
  bool displayed() const { return displayed_; }

  // For Child and Handle: whether the host's window exists (347 when it does not), so
  // a wrong handle is refused before the sink could draw into it.
  Code checkHost() const;

  // Called from the bus sync handler: makes the window on first request and hands it
  // to `sink`. A failure is kept for windowError().
  void windowRequested(GstElement* sink);
  Code windowError() const;

  // After preroll: the natural size; sizes our window to it.
  void setNaturalSize(std::int32_t width, std::int32_t height);

  void setVideoOn(bool on) { videoOn_ = on; }
  bool videoOn() const { return videoOn_; }

  void showForPlay();                       // Own: map the window
  Code destination(bool max, Rect& rect);   // 346 without a window
  Code put(const std::optional<Rect>& rect);
  Code setState(WindowState state);

  Code enterFullScreen();
  bool fullScreen() const;
  void leaveFullScreen();

 private:
  bool hasWindow() const;
  std::uint64_t targetLocked() const;
  void retarget(std::uint64_t xid);
  Code putHandle(const std::optional<Rect>& rect);
  Code putOwn(const std::optional<Rect>& rect);
  x11::Window* stateWindow() const;
  static GstPadProbeReturn blacken(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  const WindowSpec spec_;
  const std::string title_;
  EventBox& events_;
  GstElement* sink_ = nullptr;
  bool displayed_ = false;
  std::atomic<bool> videoOn_{true};
  std::int32_t width_ = 0, height_ = 0;

  mutable std::mutex mutex_;
  std::unique_ptr<x11::Window> window_;      // Own and Child; Handle's inner window
  std::unique_ptr<x11::Window> fullScreen_;
  Code windowError_ = err::kOk;
};

}  // namespace cinelark::mci::gst
