// Globally unique identifiers of classes, interfaces and type libraries.
//
// A GUID is 16 bytes, written as text in the usual form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits, braces optional when parsing,
// either case). The bytes are stored in the order the hex digits are written, so the
// text form and the byte form map one to one, without any byte swapping.
//
// `CinelarkGuid` is the plain C layout used by the server exports (server.h); `Guid`
// is the same 16 bytes with parsing, formatting, comparison and hashing. Both are
// trivially copyable values; a `const Guid*` converts to `const CinelarkGuid*`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cinelark/com/api.h"

extern "C" {
struct CinelarkGuid {
  std::uint8_t bytes[16];
};
}

namespace cinelark::com {

struct Guid : CinelarkGuid {
  // The all-zero GUID ("no GUID").
  constexpr Guid() : CinelarkGuid{} {}
  constexpr explicit Guid(const CinelarkGuid& raw) : CinelarkGuid(raw) {}

  // Parses "{8-4-4-4-12}" with or without the braces; nothing else is accepted
  // (no blanks, no other grouping). Usable at compile time:
  //   inline constexpr Guid kIid = Guid::Parse("{...}").value();
  static constexpr std::optional<Guid> Parse(std::string_view text);

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
  CINELARK_COM_API std::string ToString() const;

  constexpr bool IsNull() const { return *this == Guid(); }

  friend constexpr bool operator==(const Guid& a, const Guid& b) {
    for (std::size_t i = 0; i < 16; ++i) {
      if (a.bytes[i] != b.bytes[i]) return false;
    }
    return true;
  }
  friend constexpr bool operator<(const Guid& a, const Guid& b) {
    for (std::size_t i = 0; i < 16; ++i) {
      if (a.bytes[i] != b.bytes[i]) return a.bytes[i] < b.bytes[i];
    }
    return false;
  }
};

namespace guid_detail {
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace guid_detail

constexpr std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  Guid g;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int hi = guid_detail::HexValue(text[i]);
    const int lo = guid_detail::HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    g.bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return g;
}

}  // namespace cinelark::com

template <>
struct std::hash<cinelark::com::Guid> {
  std::size_t operator()(const cinelark::com::Guid& g) const noexcept {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (std::uint8_t b : g.bytes) h = (h ^ b) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
  }
};
