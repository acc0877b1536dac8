// Pictures put into windows: one 32-bit image in the screen's own pixel format, in
// memory the X server reads itself (MIT-SHM) where it can, else sent with each put.
//
// Format: the screen's root visual, TrueColor with 8 bits per channel stored in 32 bits
// per pixel, least significant byte first (every little-endian X server at depth 24 or
// 32). ScreenLayout() says which byte holds red; on any other screen it is empty and no
// image can be made.
//
// Shared memory: one System V segment per image, readable and writable by this user
// only, and marked for removal as soon as the server attached it, so it goes when both
// let it go, whatever ends the process. A server that cannot attach it (one on another
// machine, or without the extension) gets the pixels in the put requests instead, for
// the rest of the process.
//
// Errors: every request is a checked one, so an error comes back to the caller as a
// value and no process-wide error handler hears of it. A window that went away gives
// kBadWindow; the image itself stays usable.
//
// Threading: an Image is not locked; the caller serialises calls on one image.
// Different images may be used from different threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "video_window.h"

namespace cinelark::mci::x11 {

// Byte order of a pixel in memory: blue, green, red, unused; or red, green, blue, unused.
enum class PixelLayout { kBgrx, kRgbx };

// The layout of the screen's pixels; empty without a display, or on a screen whose
// pixels are not one of those.
std::optional<PixelLayout> ScreenLayout();

class Image {
 public:
  // An image of `size` (both above 0), its pixels undefined. kNoDisplay without a
  // display, kBadValue for a size that is not positive or too large, kFailed when the
  // screen's pixels are not a layout above or memory runs out.
  static Error Create(Size size, std::unique_ptr<Image>& image);

  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  Size GetSize() const;
  std::uint8_t* Pixels();
  std::int32_t Stride() const;  // bytes from one line to the next
  bool Shared() const;          // the server reads the pixels from shared memory

  // Draws the image into `window`, whose size is `window_size`: in its middle where the
  // image is smaller, its top left part where it is larger. With `borders` the rest of
  // the window is painted black. Returns once the server has read the pixels, so they
  // may be written again at once.
  Error Put(std::uint32_t window, Size window_size, bool borders);

 private:
  struct Impl;
  explicit Image(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace cinelark::mci::x11
