// A second X client for the window tests: plays the host (owns parent windows) and
// looks at what the code under test did, through its own connection.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "video_window.h"

namespace cinelark::mci::x11::testing {

class XClient {
 public:
  XClient();  // ok() is false when there is no display
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return c_ != nullptr; }
  xcb_window_t root() const { return screen_->root; }

  // A mapped top-level window of this client, as a host's widget would be.
  xcb_window_t createWindow(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h,
                            bool mapped = true);
  void destroyWindow(xcb_window_t w);
  void unmapWindow(xcb_window_t w);

  xcb_window_t parentOf(xcb_window_t w);  // XCB_WINDOW_NONE when it does not exist
  std::vector<xcb_window_t> childrenOf(xcb_window_t w);
  bool exists(xcb_window_t w);
  // As the server reports it; unmapped when the window does not exist.
  x11::MapState mapState(xcb_window_t w);
  // The topmost mapped child of the root that contains root point (x, y).
  xcb_window_t topmostAt(std::int16_t x, std::int16_t y);

  // The property's bytes and type name, or nullopt when it is not set.
  std::optional<std::string> property(xcb_window_t w, const char* name, std::string* type);

  xcb_window_t focus();
  // Sends a synthetic key press of Escape (or of another key) to the focus window, and a
  // synthetic button press to the window under the pointer: the paths real input takes.
  void pressKeyOnFocus(bool escape);
  void clickUnderPointer();

 private:
  xcb_atom_t atom(const char* name);
  std::string atomName(xcb_atom_t atom);
  xcb_keycode_t keycodeFor(std::uint32_t keysym);
  void sync();  // a round trip: everything sent before has been handled

  xcb_connection_t* c_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

}  // namespace cinelark::mci::x11::testing
