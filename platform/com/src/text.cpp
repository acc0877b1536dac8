// UTF-8 <-> UTF-16 with U+FFFD for every malformed sequence.
#include "cinelark/com/text.h"

#include <cstdint>

#include "cinelark/utf8.h"

namespace cinelark::com {
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  // A malformed sequence gives one U+FFFD for its lead byte and the continuation bytes
  // that belong to it.
  for (std::size_t i = 0; i < utf8.size();) {
    const utf8::Sequence sequence = utf8::DecodeAt(utf8, i);
    utf8::AppendUtf16(out, sequence.code);
    i += sequence.length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    char32_t cp = u;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
           (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      cp = utf8::kReplacement;  // lone surrogate
    }
    utf8::AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace cinelark::com
