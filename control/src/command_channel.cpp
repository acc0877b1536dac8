#include "cinelark/command_channel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ansi_text.h"
#include "cinelark/runtime_error.h"
#include "service_binding.h"

namespace cinelark {
namespace {

// Return code for a command that carries a NUL. Cutting the command at the NUL, as a
// C string would, could drop words after it (the type or the alias of an open); the
// command is not sent and the caller gets "file name missing or invalid".
constexpr std::int32_t kCommandHoldsNul = 304;

// Byte area of exactly `length` bytes made from a UTF-16 text of that many characters;
// multi-byte characters can make the copy longer, so it is cut, and blank-padded.
std::string AreaFrom(std::u16string_view text, std::size_t length) {
  std::string area = ToAnsi(text);
  area.resize(length, ' ');
  return area;
}

// The whole byte area back as exactly `length` UTF-16 characters, blank-padded or cut.
std::u16string TextFrom(std::string_view area, std::size_t length) {
  std::u16string text = FromAnsi(area);
  text.resize(length, u' ');
  return text;
}

// ASCII reads the same in every character set the service may use, so an ASCII text
// (nearly every command and reply) is copied unit by unit into a buffer kept from call
// to call, with no conversion and no allocation; anything else goes through ToAnsi.
template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
  return std::all_of(text.begin(), text.end(), [](Char c) { return (c & ~Char{0x7F}) == 0; });
}

void EncodeInto(std::u16string_view text, std::string& out) {
  if (!IsAscii(text)) {
    out = ToAnsi(text);
    return;
  }
  out.resize(text.size());
  std::transform(text.begin(), text.end(), out.begin(),
                 [](char16_t c) { return static_cast<char>(c); });
}

// The area (kReplyLength bytes) back into `text`; true when it was ASCII, so that `text`
// converts back to exactly `area`.
bool DecodeInto(std::string_view area, std::u16string& text) {
  if (!IsAscii(area)) {
    text = TextFrom(area, kReplyLength);
    return false;
  }
  text.resize(area.size());
  std::transform(area.begin(), area.end(), text.begin(),
                 [](char c) { return static_cast<char16_t>(c); });
  return true;
}

bool IsSkipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Collects the characters of the leading number as ASCII, skipping blanks.
struct NumberScan {
  std::string mantissa;
  std::string exponent;  // without the letter; empty when there is none
  bool mantissa_digit = false;
};

NumberScan ScanNumber(std::u16string_view text) {
  enum class Stage { kSign, kMantissa, kExponentSign, kExponentDigits };
  NumberScan scan;
  Stage stage = Stage::kSign;
  bool point = false;
  std::string pending_exponent;
  for (const char16_t c : text) {
    if (IsSkipped(c)) continue;
    if (stage == Stage::kSign) {
      stage = Stage::kMantissa;
      if (c == u'+' || c == u'-') {
        scan.mantissa.push_back(static_cast<char>(c));
        continue;
      }
    }
    if (stage == Stage::kMantissa) {
      if (IsDigit(c) || (c == u'.' && !point)) {
        point = point || c == u'.';
        scan.mantissa_digit = scan.mantissa_digit || IsDigit(c);
        scan.mantissa.push_back(static_cast<char>(c));
        continue;
      }
      if ((c == u'E' || c == u'e') && scan.mantissa_digit) {
        stage = Stage::kExponentSign;
        continue;
      }
      break;
    }
    if (stage == Stage::kExponentSign) {
      stage = Stage::kExponentDigits;
      if (c == u'+' || c == u'-') {
        pending_exponent.push_back(static_cast<char>(c));
        continue;
      }
    }
    if (!IsDigit(c)) break;
    pending_exponent.push_back(static_cast<char>(c));
    scan.exponent = pending_exponent;  // only an exponent with digits counts
  }
  return scan;
}

}  // namespace

std::u16string TrimAtNull(std::u16string_view text) {
  const std::size_t nul = text.find(u'\0');
  if (nul == std::u16string_view::npos) throw RuntimeError(RuntimeErrorNumber::kInvalidCall);
  return std::u16string(text.substr(0, nul));
}

std::int32_t LeadingNumber(std::u16string_view text) {
  const NumberScan scan = ScanNumber(text);
  if (!scan.mantissa_digit) return 0;
  std::string number = scan.mantissa;
  if (!number.empty() && number.front() == '+') number.erase(0, 1);
  if (!scan.exponent.empty()) number += "e" + scan.exponent;
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too small to tell from zero, or too large for any Long.
    if (!scan.exponent.empty() && scan.exponent.front() == '-') return 0;
    throw RuntimeError(RuntimeErrorNumber::kOverflow);
  }
  const double rounded = std::nearbyint(value);  // the default mode rounds ties to even
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    throw RuntimeError(RuntimeErrorNumber::kOverflow);
  }
  return static_cast<std::int32_t>(rounded);
}

CommandChannel::CommandChannel(ServiceBinding& service)
    : service_(&service), reply_(kReplyLength, u'\0'), area_(kReplyLength, '\0') {}

std::int32_t CommandChannel::SendCommand(std::u16string_view command) {
  auto send = service_->SendStringEntry();
  if (command.find(u'\0') != std::u16string_view::npos) return kCommandHoldsNul;
  EncodeInto(command, bytes_);
  return send(bytes_.c_str(), nullptr, 0, 0);
}

std::int32_t CommandChannel::QueryReply(std::u16string_view command) {
  auto send = service_->SendStringEntry();
  if (command.find(u'\0') != std::u16string_view::npos) return kCommandHoldsNul;
  if (!area_holds_reply_) area_ = AreaFrom(reply_, kReplyLength);
  EncodeInto(command, bytes_);
  const std::int32_t code = send(bytes_.c_str(), area_.data(), kReplyLength, 0);
  area_holds_reply_ = DecodeInto(area_, reply_);
  return code;
}

std::int32_t CommandChannel::ReplyNumber() const { return LeadingNumber(reply_); }

std::u16string CommandChannel::ReplyText() const { return TrimAtNull(reply_); }

std::u16string CommandChannel::MessageFor(std::int32_t code) {
  auto get_error = service_->GetErrorStringEntry();
  std::string area(kMessageLength, ' ');
  get_error(code, area.data(), kMessageLength);
  return TrimAtNull(TextFrom(area, kMessageLength));
}

}  // namespace cinelark
