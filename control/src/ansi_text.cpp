#include "ansi_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>

namespace cinelark {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf8(const std::string& set) {
  return strcasecmp(set.c_str(), "UTF-8") == 0 || strcasecmp(set.c_str(), "utf8") == 0;
}

void AppendUtf8(std::string& out, char32_t c) {
  auto byte = [&out](std::uint32_t v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

// UTF-16 to UTF-8; a lone surrogate becomes "?".
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = U'?';
    }
    AppendUtf8(out, c);
  }
  return out;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Length of the UTF-8 sequence led by `lead`, 0 for a byte that cannot lead one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes one sequence at `bytes[i]`; returns its value and advances `i`. A malformed
// sequence yields U+FFFD and consumes one byte.
char32_t DecodeOne(std::string_view bytes, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  const std::size_t n = SequenceLength(lead);
  if (n == 1) return ++i, lead;
  if (n == 0 || i + n > bytes.size()) return ++i, kReplacement;
  char32_t c = lead & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return ++i, kReplacement;
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return ++i, kReplacement;
  }
  i += n;
  return c;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) AppendUtf16(out, DecodeOne(bytes, i));
  return out;
}

// Converts with iconv; an input byte sequence it cannot take is replaced by `bad` and
// skipped (one byte of input, or one UTF-8 sequence when converting from UTF-8).
std::string Iconv(const std::string& to, const std::string& from, std::string_view in,
                  std::string_view bad, bool from_utf8) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  // iconv_open reports failure as (iconv_t)-1, an integer cast to a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  std::string buffer(in.size() * 4 + 16, '\0');
  std::size_t pos = 0;
  while (pos < in.size()) {
    char* src = const_cast<char*>(in.data() + pos);
    std::size_t src_left = in.size() - pos;
    char* dst = buffer.data();
    std::size_t dst_left = buffer.size();
    const std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer.data(), buffer.size() - dst_left);
    pos = in.size() - src_left;
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out.append(bad);  // EILSEQ or EINVAL: skip what cannot be converted
    std::size_t skip = 1;
    if (from_utf8) {
      DecodeOne(in, pos);
      skip = 0;
    }
    pos += skip;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string AnsiCharacterSet() {
  const char* set = nl_langinfo(CODESET);
  std::string name = set ? set : "";
  if (name.empty() || name == "ANSI_X3.4-1968" || strcasecmp(name.c_str(), "ASCII") == 0 ||
      strcasecmp(name.c_str(), "US-ASCII") == 0) {
    return "UTF-8";
  }
  return name;
}

std::string EncodeFor(const std::string& set, std::u16string_view text) {
  std::string utf8 = Utf16ToUtf8(text);
  if (IsUtf8(set)) return utf8;
  return Iconv(set, "UTF-8", utf8, "?", true);
}

std::u16string DecodeFrom(const std::string& set, std::string_view bytes) {
  if (IsUtf8(set)) return Utf8ToUtf16(bytes);
  return Utf8ToUtf16(Iconv("UTF-8", set, bytes, "\xEF\xBF\xBD", false));
}

std::string ToAnsi(std::u16string_view text) { return EncodeFor(AnsiCharacterSet(), text); }

std::u16string FromAnsi(std::string_view bytes) { return DecodeFrom(AnsiCharacterSet(), bytes); }

}  // namespace cinelark
