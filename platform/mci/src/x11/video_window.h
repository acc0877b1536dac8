// Video windows on the X server for the mpegvideo device.
//
// The device shows its picture in a window it creates here (a child of a host's window,
// a top-level window of its own, or a full-screen window) and asks the X server about
// windows it does not own (`handle H` mode) and about the screen.
//
// Connection: one X connection per process, opened on first use from $DISPLAY and kept
// until exit. The protocol is spoken through XCB, which is thread-safe, and every
// request that can fail is a checked request whose error comes back to the caller as a
// value. No process-wide Xlib error handler is installed, so a host's handlers (Qt's
// among them) keep working, and a window id that has gone away (a host that destroyed
// its widget first) gives kBadWindow rather than ending the process. When there is no
// display, or the server went away, every call returns kNoDisplay; nothing crashes.
//
// Threading: every function may be called from any thread. A Window object is not
// itself locked: the caller serialises calls on one object (the device's lock does).
//
// Ownership: a Window owns its X window. Destroying the object destroys the X window
// and flushes before returning, so a host may destroy the parent right after.
//
// Events: full-screen windows report Escape key presses and button clicks. They are
// read by one event thread of the connection, started with the first window that
// listens and stopped and joined when the last such window is destroyed. A device may
// poll them (TakeInput) or pass a handler; the handler runs on that event thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cinelark::mci::x11 {

enum class Error {
  kNone,
  kNoDisplay,  // no X display could be opened, or the connection broke
  kBadWindow,  // the window id does not name a window (or is not a 32-bit X id)
  kBadValue,   // a size of 0 or below, or a position or size the server refused
  kFailed,     // any other error the server reported
};

// A short English text for `error`, for logs and error messages.
const char* Describe(Error error);

struct Rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  std::int32_t width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

// Map state as the X server reports it. Unviewable: mapped, but an ancestor is not.
enum class MapState { kUnmapped, kUnviewable, kViewable };

// What a full-screen window reports.
enum class InputEvent { kEscapeKey, kButtonClick };

// Runs on the connection's event thread. It must return promptly and must not destroy
// the window it was given for, nor wait for a lock that is held while such a window is
// destroyed (the destructor waits for a running handler). Setting a flag, or setting a
// pipeline's state, is fine.
using InputHandler = std::function<void(InputEvent)>;

// True when the process's X connection is open (opening it on first use).
bool DisplayAvailable();

// True when the screen's XVideo extension offers at least one adaptor that takes
// images (false without a display, without the extension, or when it lists none, as
// Xvfb's does). Asked once per process; a video sink that needs XVideo is only worth
// building when this holds.
bool VideoAdaptorsPresent();

// Size of the default screen in pixels.
Error ScreenSize(Size& size);

// Sends `window` a ClientMessage of type `type` (an atom, interned once), format 32,
// whose first two values are `first` and `second`. A checked request: a window that does
// not exist gives kBadWindow to this call alone, and no error handler of the process
// hears of it.
Error SendClientMessage(std::uint32_t window, std::string_view type, std::uint32_t first,
                        std::uint32_t second);

// Position (relative to the window's parent) and size of any window, the host's
// included, as the X server reports them.
Error WindowGeometry(std::uint64_t xid, Rect& rect);

class Window {
 public:
  enum class Kind { kChild, kTopLevel, kFullScreen };

  // A child window of X11 window `parent` at 0,0 with `size`, black, mapped.
  static Error CreateChild(std::uint64_t parent, Size size, std::unique_ptr<Window>& window);

  // A top-level window of our own with `size`, black, titled `title` (UTF-8; bytes that
  // are not valid UTF-8 are shown as U+FFFD), not yet shown. Closing it through the
  // window manager hides it.
  static Error CreateTopLevel(const std::string& title, Size size, std::unique_ptr<Window>& window);

  // A black window covering the whole screen, above every other window even without a
  // window manager (override-redirect), shown at once and holding the keyboard focus.
  // Escape presses and button clicks are queued for TakeInput() and, when `handler` is
  // set, passed to it as well.
  static Error CreateFullScreen(InputHandler handler, std::unique_ptr<Window>& window);

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Kind GetKind() const;
  std::uint64_t Id() const;  // for gst_video_overlay_set_window_handle

  Error Show();      // map
  Error Hide();      // unmap
  Error Minimize();  // iconify through the window manager; without one (or for a child) unmap
  // Fills the screen (a top-level window) or its parent (a child), shown: through the
  // window manager's _NET_WM_STATE where one runs, else by our own geometry.
  Error Maximize();
  Error Restore();         // map again, de-iconified, back at its size before Maximize()
  bool Minimized() const;  // since the last Minimize(), until Show() or Restore(), unmapped
  // Maximized as the X server holds it now: the window manager's state says so, or
  // (without one, or for a child) since Maximize() the window still covers its area.
  bool Maximized() const;

  Error Move(std::int32_t x, std::int32_t y);
  Error Resize(Size size);  // width and height above 0
  Error SetGeometry(const Rect& rect);
  Error SetTitle(const std::string& title);  // top-level windows only; else kFailed
  // Paints the window black (its background) where no child window covers it.
  Error Clear();

  // As the X server reports them; x and y relative to the parent window.
  Error Geometry(Rect& rect) const;
  Error GetMapState(MapState& state) const;

  // The oldest input event not yet taken, for full-screen windows; none for others.
  std::optional<InputEvent> TakeInput();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cinelark::mci::x11
