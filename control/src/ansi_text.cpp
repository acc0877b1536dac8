#include "ansi_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>

#include "cinelark/utf8.h"

namespace cinelark {
namespace {

bool IsUtf8(const std::string& set) {
  return strcasecmp(set.c_str(), "UTF-8") == 0 || strcasecmp(set.c_str(), "utf8") == 0;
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
    utf8::AppendUtf8(out, c);
  }
  return out;
}

// Decodes one sequence at `bytes[i]`; returns its value and advances `i`. A malformed
// sequence yields U+FFFD and consumes one byte.
char32_t DecodeOne(std::string_view bytes, std::size_t& i) {
  const utf8::Sequence sequence = utf8::DecodeAt(bytes, i);
  if (!sequence.valid) return ++i, utf8::kReplacement;
  i += sequence.length;
  return sequence.code;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) utf8::AppendUtf16(out, DecodeOne(bytes, i));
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
