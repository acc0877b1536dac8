// UTF-16 from ASCII test text, and back ('?' for anything beyond ASCII).
#pragma once

#include <string>

namespace cinelark::testing {

inline std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline std::string A(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace cinelark::testing
