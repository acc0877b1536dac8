// The 16 x 15 pixel toolbox picture of the control (resource 30000), as the bytes of a
// 24-bit BMP file: a film frame with a play triangle.
#pragma once

#include <cstdint>
#include <vector>

namespace cinelark {

inline constexpr int kToolboxWidth = 16;
inline constexpr int kToolboxHeight = 15;

// Built once; valid for the life of the library.
const std::vector<std::uint8_t>& ToolboxPicture();

}  // namespace cinelark
