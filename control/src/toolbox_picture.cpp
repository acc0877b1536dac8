/*
 * Turns a character drawing into a complete BMP file in memory, on first request. The headers are
 * written field by field, low byte first, and the pixels follow from the last row of the drawing
 * to the first. Later requests share the same bytes by reference.
 */
#include "toolbox_picture.h"

#include <array>

namespace cinelark {
namespace {

// One character per pixel, top row first: '#' black, '.' grey, 'o' white.
constexpr std::array<const char*, kToolboxHeight> kPixels{{
    "################",
    "#o#o#o#o#o#o#o##",
    "################",
    "#..............#",
    "#....o.........#",
    "#....ooo.......#",
    "#....ooooo.....#",
    "#....ooooooo...#",
    "#....ooooo.....#",
    "#....ooo.......#",
    "#....o.........#",
    "#..............#",
    "################",
    "#o#o#o#o#o#o#o##",
    "################",
}};

// Shifting makes the result independent of the machine's byte order: the file size, 54 + 720 = 774
// (0x306), is stored as 06 03 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint8_t Grey(char pixel) {
  if (pixel == 'o') return 0xFF;
  if (pixel == '.') return 0x80;
  return 0x00;
}

std::vector<std::uint8_t> Build() {
  constexpr std::uint32_t kRowBytes = kToolboxWidth * 3;  // 48: already a multiple of 4
  constexpr std::uint32_t kPixelBytes = kRowBytes * kToolboxHeight;
  constexpr std::uint32_t kHeaderBytes = 14 + 40;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLe(out, kHeaderBytes + kPixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, kHeaderBytes, 4);
  PutLe(out, 40, 4);  // BITMAPINFOHEADER
  PutLe(out, kToolboxWidth, 4);
  PutLe(out, kToolboxHeight, 4);  // positive: rows stored bottom-up
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);  // no compression
  PutLe(out, kPixelBytes, 4);
  PutLe(out, 2835, 4);  // 72 dpi
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // The row order must match the positive height in the header, or the picture would appear upside
  // down.
  for (int row = kToolboxHeight - 1; row >= 0; --row) {
    for (int x = 0; x < kToolboxWidth; ++x) {
      const std::uint8_t v = Grey(kPixels[static_cast<std::size_t>(row)][x]);
      // Equal values in all three channels give a grey, whatever the channel order.
      out.insert(out.end(), {v, v, v});
    }
  }
  return out;
}

}  // namespace

const std::vector<std::uint8_t>& ToolboxPicture() {
  // Initialization of a local static runs once, even when threads make the first call together.
  static const std::vector<std::uint8_t> kPicture = Build();
  return kPicture;
}

}  // namespace cinelark
