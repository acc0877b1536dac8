// Proper-casing and the whole-text number conversion.
#include <cwctype>
#include <string>

#include "cinelark/runtime_error.h"
#include "video_player_members.h"

namespace cinelark {
namespace {

bool IsWordSeparator(char16_t c) {
  return c == u' ' || c == u'\0' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' ||
         c == u'\r';
}

// Case mapping of one UTF-16 unit; characters whose mapping leaves the Basic
// Multilingual Plane, and surrogates, are kept.
char16_t MapCase(char16_t c, bool upper) {
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const auto wide = static_cast<std::wint_t>(c);
  const std::wint_t mapped = upper ? std::towupper(wide) : std::towlower(wide);
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Skips a run of digits (and, when `grouping`, "," between digits); returns how many
// digits it passed.
std::size_t SkipDigits(std::u16string_view text, std::size_t& i, bool grouping) {
  // A comma passes only after a digit and directly before another, so "1,234" counts 4 digits,
  // while "1,,2" stops at the first comma. Group length is not checked: "1,2" passes too.
  std::size_t digits = 0;
  while (i < text.size()) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (!(grouping && text[i] == u',' && digits > 0 && i + 1 < text.size() &&
                 IsDigit(text[i + 1]))) {
      break;
    }
    ++i;
  }
  return digits;
}

// Walks one index through blanks, sign, digits, fraction and exponent, in that order. A blank
// between the sign and the digits therefore fails, as in "- 5".
bool IsWholeNumber(std::u16string_view text) {
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  std::size_t digits = SkipDigits(text, i, true);
  if (i < text.size() && text[i] == u'.') {
    ++i;
    digits += SkipDigits(text, i, false);
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (SkipDigits(text, i, false) == 0) return false;
  }
  skip_blanks();
  // Anything left over, such as the "x" in "12x", makes the text no number.
  return i == text.size();
}

}  // namespace

std::u16string ProperCase(std::u16string_view text) {
  std::u16string out(text);
  bool word_start = true;
  // Any character that is not a separator ends the word start, even a digit or an apostrophe:
  // "o'NEIL 3D" becomes "O'neil 3d".
  for (char16_t& c : out) {
    if (IsWordSeparator(c)) {
      word_start = true;
      continue;
    }
    c = MapCase(c, word_start);
    word_start = false;
  }
  return out;
}

std::int32_t WholeTextNumber(std::u16string_view text) {
  if (!IsWholeNumber(text)) throw RuntimeError(RuntimeErrorNumber::kTypeMismatch);
  std::u16string plain;
  // The check above must come first: it leaves commas only between digits of the integer part, so
  // dropping them turns "1,234.5" into "1234.5" without joining separate numbers.
  for (const char16_t c : text) {
    if (c != u',') plain.push_back(c);
  }
  return LeadingNumber(plain);
}

}  // namespace cinelark
