// UTF-8 sequences: decoding one at a time, and encoding code points as UTF-8 or UTF-16.
//
// A sequence is well formed when its lead byte announces its length, the continuation
// bytes are all there, and the value is the shortest form of a code point that is no
// surrogate and no greater than U+10FFFF. What a caller puts in place of a malformed one
// (U+FFFD, "?") and how far it skips (one byte, or the bytes that belong to it) is the
// caller's rule; DecodeAt reports both lengths. Internal to the tree, not installed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cinelark::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Sequence {
  // The code point; kReplacement when the sequence is malformed.
  char32_t code = kReplacement;
  // Bytes taken: the whole sequence when it is well formed; otherwise the lead byte
  // and the continuation bytes that follow it, up to as many as it announced (1 for a
  // byte that cannot lead a sequence).
  std::size_t length = 1;
  bool valid = false;
};

// The sequence that starts at `text[at]`; `at` must be less than text.size().
Sequence DecodeAt(std::string_view text, std::size_t at);

// Appends `code` (at most U+10FFFF, not a surrogate) as UTF-8 or as UTF-16.
void AppendUtf8(std::string& out, char32_t code);
void AppendUtf16(std::u16string& out, char32_t code);

}  // namespace cinelark::utf8
