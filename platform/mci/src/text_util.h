// Small text helpers of the interpreter. Case folding is ASCII only: bytes outside
// ASCII (UTF-8 file names, aliases) compare exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cinelark::mci {

inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);

// A decimal number with an optional leading minus sign and nothing else; nullopt when
// the text is not such a number. `overflow` is set when it is one but does not fit
// 64 bits.
std::optional<std::int64_t> ParseDecimal(std::string_view text, bool& overflow);

}  // namespace cinelark::mci
