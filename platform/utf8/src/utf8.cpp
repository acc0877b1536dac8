/*
 * Decodes UTF-8 one sequence at a time and appends single code points as UTF-8 or UTF-16. The
 * functions share no state: a caller walks a text by adding each returned length, which is at
 * least 1, to its position. The two encoders check nothing and rely on the caller for a valid code
 * point.
 */
#include "cinelark/utf8.h"

namespace cinelark::utf8 {

Sequence DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t extra = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return {};  // a continuation byte, or a byte that leads nothing
  }
  std::size_t length = 1;
  for (; length <= extra; ++length) {
    if (at + length >= text.size()) return {kReplacement, length, false};
    const auto next = static_cast<unsigned char>(text[at + length]);
    // The byte that breaks the sequence is not counted, so a caller can decode from it next: E2 41
    // gives length 1.
    if ((next & 0xC0) != 0x80) return {kReplacement, length, false};
    code = (code << 6) | (next & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Tested after all the bytes are read: C0 80 yields code 0, below the minimum 0x80, and is
  // malformed with length 2.
  if (code < minimum || code > 0x10FFFF || surrogate) return {kReplacement, length, false};
  return {code, length, true};
}

void AppendUtf8(std::string& out, char32_t code) {
  const auto byte = [&out](char32_t v) { out.push_back(static_cast<char>(v)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    // U+1F600 leaves v = 0xF600, which becomes the pair D83D DE00.
    const char32_t v = code - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  }
}

}  // namespace cinelark::utf8
