// Text for window titles (internal to this folder).
#pragma once

#include <string>
#include <string_view>

namespace cinelark::mci::x11 {

// `text` with every byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF included) replaced by U+FFFD, so a
// file name in any encoding gives a title every window manager can show.
std::string ValidUtf8(std::string_view text);

// True when `text` is plain ASCII (then WM_NAME can be of type STRING).
bool IsAscii(std::string_view text);

}  // namespace cinelark::mci::x11
