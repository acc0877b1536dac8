// Where the device's picture goes: the video sink and the X11 windows around it.
//
// The sink and its probes are VideoSink's (video_sink.h). The window is handed to the
// sink when the sink asks (prepare-window-handle, on a streaming thread) and whenever it
// changes.
//
// Windows, by WindowSpec kind:
//   Own     a top-level window of ours, titled with the file name, shown at each play.
//   Child   a child window of the host's window at 0,0 with the natural size.
//   Handle  the host's window itself; `put` places an inner child window of ours
//           inside it (ximagesink has no render rectangle), never moving the host's.
// Full screen replaces the target for a while; Escape and clicks are counted into
// the EventBox.
//
// Size of the picture: by default it fills the window it is drawn into, stretched to the
// rectangle the caller put; after each put the sink is refitted to it. At the natural
// size nothing is scaled. With the aspect kept or cropped (SetAspect) the picture is drawn
// into a child window of ours inside that window, placed by FitPicture (picture_fit.h):
// the black window around it shows as bars, and the X server clips what overflows.
// Drawing straight into the host's window (`handle` with no inner window) shows the
// natural size in its middle; full screen keeps the aspect of the picture.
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

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../error_codes.h"
#include "event_box.h"
#include "mpegvideo_device.h"
#include "video_sink.h"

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

  // The sink for playbin (call once); see VideoSink::Make and VideoSink::Watch.
  GstElement* MakeSink() { return sink_.Make(); }
  void Watch(GstElement* playbin) { sink_.Watch(playbin); }
  GstElement* Sink() const { return sink_.Element(); }  // borrowed
  bool Displayed() const { return sink_.Displayed(); }

  // For Child and Handle: whether the host's window exists (347 when it does not), so
  // a wrong handle is refused before the sink could draw into it.
  Code CheckHost() const;

  // Called from the bus sync handler: makes the window on first request and hands it
  // to `sink`. A failure is kept for WindowError().
  void WindowRequested(GstElement* sink);
  Code WindowError() const;

  // After preroll: the natural size; sizes our window to it.
  void SetNaturalSize(std::int32_t width, std::int32_t height);

  void SetVideoOn(bool on) { sink_.SetVideoOn(on); }
  bool VideoOn() const { return sink_.VideoOn(); }

  // How the picture fills the window put (picture_fit.h). Refits the sink.
  void SetAspect(Aspect aspect);
  Aspect CurrentAspect() const;
  // `put source [at]`: the part of the picture (in its natural pixels) that fills the
  // destination; none for all of it. 282 for a part that is empty or leaves the picture,
  // 346 without a window. `where source` reads it back.
  Code SetSource(const std::optional<Rect>& source);
  Rect Source() const;

  void ShowForPlay();                      // Own: map the window
  Code Destination(bool max, Rect& rect);  // 346 without a window
  Code Put(const std::optional<Rect>& rect);
  Code SetState(WindowState state);
  // Draws into the host's window `xid` (Handle) or, for 0, into the window of the kind
  // the device was opened with (its own top-level one after an open with a handle). Our
  // windows that are no longer needed go once the sink draws elsewhere. 347 for an id
  // that names no window, 346 without a display.
  Code SetHandle(std::uint64_t xid);
  // `window DEV parent H`, for a child window only (else 274): the child is made anew in
  // the host's window H at the same place and size, as when the host's window was
  // recreated under another id. 347 when H names no window.
  Code SetParent(std::uint64_t xid);
  // The window's caption: our top-level window shows it in its title bar; for child and
  // host windows it is only kept. 346 without a window.
  Code SetText(const std::string& text);
  Code Text(std::string& text) const;
  // What `status ... window ...` reports (media_types.h); the host's own window counts
  // as visible and neither minimized nor maximized. 346 without a window.
  Code WindowFacts(WindowInfo& info) const;

  Code EnterFullScreen();
  bool FullScreen() const;
  void LeaveFullScreen();

 private:
  bool HasWindow() const;
  std::uint64_t TargetLocked() const;
  std::uint64_t WindowIdLocked() const;  // the window put places: ours, or the host's
  x11::Size LayOutPictureLocked(x11::Size destination);
  void Retarget(std::uint64_t xid);
  void HandOver(GstElement* sink, std::uint64_t xid);
  Code PutHandle(const std::optional<Rect>& rect);
  Code PutOwn(const std::optional<Rect>& rect);
  // Makes window_ for spec_ (Own or Child) at `size`.
  x11::Error MakeWindowLocked(x11::Size size);
  // Moves the picture to the windows `next` asks for; `keep_place` makes ours at the place
  // and size it had. 347, and nothing changed, when that fails.
  Code RehostLocked(const WindowSpec& next, bool keep_place);
  x11::Window* StateWindow() const;
  void WantSizeLocked();
  void WantFullScreenSizeLocked();

  const WindowSpec opened_;  // as the device was opened; `handle default` goes back to it
  WindowSpec spec_;          // now; under mutex_
  std::string title_;        // under mutex_ once the window exists
  EventBox& events_;
  VideoSink sink_;
  std::int32_t width_ = 0, height_ = 0;

  mutable std::mutex mutex_;
  std::unique_ptr<x11::Window> window_;  // Own and Child; Handle's inner window
  // While the aspect is kept or cropped, or a part of the picture is put as the source:
  // `clip` inside window_ where that part is shown, and inside it `picture`, the whole
  // picture at its scale, the window drawn into. Members in this order, so the picture's
  // window goes first.
  struct PictureWindows {
    std::unique_ptr<x11::Window> clip;
    std::unique_ptr<x11::Window> picture;
  };
  PictureWindows pictures_;
  Aspect aspect_ = Aspect::kStretch;
  std::optional<Rect> source_;  // the part of the picture shown; none: all of it
  x11::Rect placed_;            // window_'s geometry when last laid out
  std::unique_ptr<x11::Window> full_screen_;
  Code window_error_ = err::kOk;
  std::vector<std::uint64_t> drawn_into_;  // every window handed to the sink
};

}  // namespace cinelark::mci::gst
