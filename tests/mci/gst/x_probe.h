// Test helpers that look at the X server: host windows for the device to draw into,
// and reading what a window shows (the frame-number barcode the test media carries in
// rows 0..19, 20 px per bit, bit 15 leftmost, white = 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's name for Display

namespace cinelark::mci::test {

struct Brightness {
  double mean = 0;  // 0..255 over the sampled area
};

class XProbe {
 public:
  XProbe();  // opens $DISPLAY; Ok() says whether that worked
  ~XProbe();
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  bool Ok() const { return display_ != nullptr; }

  // A mapped black top-level window of `width` x `height` (the host's window H).
  std::uint64_t MakeWindow(int width, int height);
  void DestroyWindow(std::uint64_t xid);

  // The frame number shown at the window's top-left, or nullopt when the bits are not
  // clean black or white (no picture, or black). The scales say how the picture is
  // shown: at twice its size the barcode is read at 40 px per bit in rows 0..39.
  // `left` is where the picture starts inside the window (a centred picture).
  std::optional<int> FrameShown(std::uint64_t xid, double scale_x = 1, double scale_y = 1,
                                int left = 0);
  // Luma (0..255) of the window's pixels at (x, y) for x, y = 0, step, 2 step, ... below
  // width and height, row by row; nullopt when the window cannot be read.
  std::optional<std::vector<double>> LumaGrid(std::uint64_t xid, int width, int height, int step);
  // Mean brightness of the window's area below the barcode (the test pattern).
  std::optional<Brightness> PictureBrightness(std::uint64_t xid, int width, int height);

  // A top-level window titled `title`, if one exists.
  std::optional<std::uint64_t> FindTitled(const std::string& title);
  // A child window of `parent`, if any.
  std::optional<std::uint64_t> FirstChild(std::uint64_t parent);
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
  };
  std::optional<Geometry> GeometryOf(std::uint64_t xid);
  // The window holding the keyboard focus, if it is a real window.
  std::optional<std::uint64_t> FocusWindow();
  // Sends an Escape key press to `xid` (a synthetic event).
  void SendEscape(std::uint64_t xid);
  void Sync();

 private:
  ::_XDisplay* display_ = nullptr;
};

// Polls `done` every 10 ms until it holds or `bound_ms` pass.
template <class Done>
bool Eventually(Done done, int bound_ms = 3000);

}  // namespace cinelark::mci::test

#include <chrono>
#include <thread>

template <class Done>
bool cinelark::mci::test::Eventually(Done done, int bound_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
