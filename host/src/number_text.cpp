/*
 * Parses in the C locale, so the decimal mark is a dot whatever the user's settings, and "1,000"
 * is refused.
 */
#include "number_text.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "twips.h"

namespace cinelark::host {

std::optional<std::int32_t> ReadLong(const QString& text) {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = c.toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  // Rounding precedes the range check: 2147483647.4 becomes 2147483647 and passes, 2147483647.5
  // becomes 2147483648 and fails.
  const double rounded = RoundHalfEven(value);
  constexpr auto kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr auto kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (rounded < kMin || rounded > kMax) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace cinelark::host
