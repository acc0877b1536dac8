// The two time formatters. Their arithmetic is done in 64 bits so that no 32-bit input
// can overflow, which is why neither has an error path.
#include <cmath>
#include <cstdint>
#include <string>

#include "cinelark/command_channel.h"

namespace cinelark {
namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// At least two digits, a minus sign in front of them when negative ("-01").
std::string TwoDigits(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return value < 0 ? "-" + digits : digits;
}

std::int64_t FloorDiv(std::int64_t value, double divisor) {
  return static_cast<std::int64_t>(std::floor(static_cast<double>(value) / divisor));
}

}  // namespace

std::u16string SecondsAsTimeString(std::int32_t seconds) {
  const std::int64_t h = FloorDiv(seconds, 3600.0);
  const std::int64_t m = FloorDiv(seconds, 60.0) - 60 * h;
  const std::int64_t s = seconds % 60;
  return Ascii(std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s));
}

std::u16string MSAsTimeString(std::int32_t milliseconds) {
  auto t = static_cast<std::int64_t>(std::nearbyint(milliseconds / 1000.0));
  const std::int64_t h = FloorDiv(t, 3600.0);
  t %= 3600;
  const std::int64_t m = FloorDiv(t, 60.0);
  const std::int64_t s = t % 60;
  std::string text;
  if (h > 0) text += std::to_string(h) + ":";
  text += m > 0 ? std::to_string(m) : "0";
  text += ":";
  if (s >= 10) {
    text += std::to_string(s);
  } else if (s >= 1) {
    text += "0" + std::to_string(s);
  } else {
    text += "00";
  }
  return Ascii(text);
}

}  // namespace cinelark
