// Numbers typed into the window's text boxes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace cinelark::host {

// The text's numeric value rounded to the nearest whole number (ties to even), when the
// text, blanks around it removed, is a decimal number whose rounded value fits a Long.
// Anything else (empty text, letters, a number out of range) gives no value.
std::optional<std::int32_t> ReadLong(const QString& text);

}  // namespace cinelark::host
