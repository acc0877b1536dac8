// UTF-8 <-> UTF-16 conversion.
//
// Component-model strings are UTF-16 (`std::u16string`); the rest of the system (file
// names, the registry, logs) speaks UTF-8. Both directions are total: a byte sequence
// that is not valid UTF-8 (stray continuation bytes, overlong forms, encoded surrogates,
// values past U+10FFFF, a cut-off sequence) becomes U+FFFD per bad sequence, and a lone
// surrogate in UTF-16 becomes U+FFFD in UTF-8. Nothing throws except on memory
// exhaustion.
#pragma once

#include <string>
#include <string_view>

#include "cinelark/com/api.h"

namespace cinelark::com {

CINELARK_COM_API std::u16string Utf8ToUtf16(std::string_view utf8);
CINELARK_COM_API std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace cinelark::com
