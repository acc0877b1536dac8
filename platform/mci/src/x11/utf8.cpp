/*
 * Walks the text once, copying well-formed sequences whole and replacing other bytes singly, so
 * "a\xFFb" becomes a, U+FFFD, b.
 */
#include "utf8.h"

#include "cinelark/utf8.h"

namespace cinelark::mci::x11 {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const utf8::Sequence sequence = utf8::DecodeAt(text, i); sequence.valid) {
      out.append(text.substr(i, sequence.length));
      i += sequence.length;
    } else {
      out.append(kReplacement);
      // Stepping a single byte lets a valid sequence right after the bad byte survive.
      ++i;
    }
  }
  return out;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace cinelark::mci::x11
