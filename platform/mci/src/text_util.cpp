/*
 * ASCII case folding and strict decimal parsing for matching keywords and reading numbers.
 */
#include "text_util.h"

#include <charconv>

namespace cinelark::mci {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::optional<std::int64_t> ParseDecimal(std::string_view text, bool& overflow) {
  overflow = false;
  const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
  // Refuses both the empty text and a lone "-".
  if (text.size() == digits) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i) {
    // Checked before converting, because from_chars stops quietly at the first non-digit. It also
    // keeps `overflow` for real numbers: a long run of digits ending in "x" is just not a number.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    overflow = true;
    return std::nullopt;
  }
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace cinelark::mci
