// Guid formatting and object identity.
#include "cinelark/com/guid.h"

#include "cinelark/com/unknown.h"

namespace cinelark::com {

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "{";
  for (std::size_t i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits, 38 characters with
    // braces.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  text += '}';
  return text;
}

bool SameObject(IUnknown* a, IUnknown* b) {
  // Null matches only null. Otherwise both are asked for IUnknown, since two interfaces of one
  // object can have different addresses.
  if (!a || !b) return a == b;
  ComPtr<IUnknown> ua, ub;
  if (Failed(a->QueryInterface(IUnknown::kIid, ua.OutVoid()))) return false;
  if (Failed(b->QueryInterface(IUnknown::kIid, ub.OutVoid()))) return false;
  return ua == ub;
}

}  // namespace cinelark::com
