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
  XClient();  // Ok() is false when there is no display
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Ok() const { return c_ != nullptr; }
  xcb_window_t Root() const { return screen_->root; }
  std::uint8_t RootDepth() const { return screen_->root_depth; }

  // A mapped top-level window of this client, as a host's widget would be.
  xcb_window_t CreateWindow(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h,
                            bool mapped = true);
  void DestroyWindow(xcb_window_t w);
  void UnmapWindow(xcb_window_t w);

  xcb_window_t ParentOf(xcb_window_t w);  // XCB_WINDOW_NONE when it does not exist
  std::vector<xcb_window_t> ChildrenOf(xcb_window_t w);
  bool Exists(xcb_window_t w);
  // As the server reports it; unmapped when the window does not exist.
  x11::MapState GetMapState(xcb_window_t w);
  // The topmost mapped child of the root that contains root point (x, y).
  xcb_window_t TopmostAt(std::int16_t x, std::int16_t y);

  // The property's bytes and type name, or nullopt when it is not set.
  std::optional<std::string> Property(xcb_window_t w, const char* name, std::string* type);

  // The window's pixels from its top left, line by line, as 0xRRGGBB (a 24-bit screen).
  std::vector<std::uint32_t> Pixels(xcb_window_t w, std::uint16_t width, std::uint16_t height);
  bool HasExtension(const char* name);

  xcb_window_t Focus();
  // Sends a synthetic key press of Escape (or of another key) to the focus window, and a
  // synthetic button press to the window under the pointer: the paths real input takes.
  void PressKeyOnFocus(bool escape);
  void ClickUnderPointer();

 private:
  xcb_atom_t Atom(const char* name);
  std::string AtomName(xcb_atom_t atom);
  xcb_keycode_t KeycodeFor(std::uint32_t keysym);
  void Sync();  // a round trip: everything sent before has been handled

  xcb_connection_t* c_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

}  // namespace cinelark::mci::x11::testing
