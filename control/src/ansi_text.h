// Conversion between the control's UTF-16 texts and the service's byte texts.
//
// The service reads and writes texts in the locale's character set (nl_langinfo(CODESET)
// of the current LC_CTYPE); in the C or POSIX locale, whose set is plain ASCII, UTF-8 is
// used instead so that file names keep their characters. A character that the set cannot
// hold becomes "?", and bytes that are not valid in the set become U+FFFD: a conversion
// never fails and never drops or invents a NUL, so a converted text has a NUL exactly
// where the original had one.
#pragma once

#include <string>
#include <string_view>

namespace cinelark {

std::string ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view bytes);

// The set the two conversions use right now.
std::string AnsiCharacterSet();

// The same conversions for a named character set (an iconv name).
std::string EncodeFor(const std::string& set, std::u16string_view text);
std::u16string DecodeFrom(const std::string& set, std::string_view bytes);

}  // namespace cinelark
