// The process's XCB connection, shared by every video window (internal to this folder).
//
// Opened on first use and kept for the life of the process (never closed, so nothing
// depends on the order of static destructors at exit). XCB is thread-safe; the
// listener table and the event thread have their own locks.
//
// Events: one event thread reads the connection while at least one window listens. It
// calls each listener on that thread with the connection's listener lock held, so
// Unlisten() returns only after a running listener has finished.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "video_window.h"

namespace cinelark::mci::x11 {

using EventListener = std::function<void(const xcb_generic_event_t&)>;

class Connection {
 public:
  // The shared connection to $DISPLAY, or nullptr when it is unset, empty or cannot be
  // opened. A failure is remembered: later calls do not try again.
  static Connection* Get();

  xcb_connection_t* Xcb() const { return c_; }
  const xcb_screen_t& Screen() const { return *screen_; }
  bool Broken() const { return xcb_connection_has_error(c_) != 0; }

  // The atom named `name`, interned once; XCB_ATOM_NONE when the server fails.
  xcb_atom_t Atom(std::string_view name);

  // Waits for a checked request and turns its error, if any, into an Error.
  Error Check(xcb_void_cookie_t cookie);
  // Turns the error of a reply request (may be nullptr) into an Error and frees it.
  Error ReplyError(xcb_generic_error_t* error);

  // The keycodes that carry the Escape keysym (looked up once).
  bool IsEscape(xcb_keycode_t code);

  // True when a window manager announces itself on the root window.
  bool WindowManagerRunning();

  void Listen(xcb_window_t window, EventListener listener);
  void Unlisten(xcb_window_t window);

 private:
  Connection(xcb_connection_t* c, const xcb_screen_t* screen);
  void StartPumpLocked();
  void StopPumpLocked();
  void Pump();
  void LoadEscapeCodes();

  xcb_connection_t* c_;
  const xcb_screen_t* screen_;

  std::mutex atoms_mutex_;
  std::map<std::string, xcb_atom_t, std::less<>> atoms_;

  std::once_flag escape_once_;
  std::vector<xcb_keycode_t> escape_codes_;

  // Held while starting or stopping the event thread; never taken by that thread.
  std::mutex pump_mutex_;
  std::thread pump_thread_;
  xcb_window_t wake_window_ = XCB_WINDOW_NONE;

  // Held while the table changes and while a listener runs.
  std::recursive_mutex listeners_mutex_;
  std::map<xcb_window_t, EventListener> listeners_;
};

}  // namespace cinelark::mci::x11
