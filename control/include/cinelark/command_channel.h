// The control's command channel to the media command service.
//
// Every member of cVideoPlayer reaches the service through one CommandChannel: it sends
// commands (SendCommand: no reply read), sends queries into the instance's reply area
// (QueryReply), and decodes that area (ReplyNumber, ReplyText). The channel records no
// return code anywhere; the members store codes into the control's `Error` themselves.
//
// The reply area `sReply` is exactly kReplyLength UTF-16 characters, all NUL at first.
// Each query hands the service a byte copy of the whole area, so whatever the service
// leaves unwritten keeps its old content: after a short reply written over a longer one
// the area holds the new reply, its NUL, and the tail of the old one. The decoders stop at
// the first NUL.
//
// Errors: service failures are codes. Decoding may throw RuntimeError 5 (a text with no
// NUL to cut at) or 6 (a number outside the Long range); binding the service may throw
// 48 or 453 (see ServiceBinding). Nothing here catches, retries or waits.
//
// Threading: one instance belongs to one control and is used from its thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cinelark {

class ServiceBinding;

inline constexpr std::size_t kReplyLength = 128;
inline constexpr std::size_t kMessageLength = 255;

// The characters before the first NUL of `text`. Throws RuntimeError 5 when there is none.
std::u16string TrimAtNull(std::u16string_view text);

// The number that `text` begins with: blanks, tabs and line feeds are skipped wherever
// they stand; an optional sign, digits with at most one "." and an optional exponent
// ("E", sign, digits). Reading stops at the first character that does not continue the
// number (a NUL always stops it); with no digit the value is 0. The value is rounded to
// the nearest Long, ties to even. Throws RuntimeError 6 when it does not fit a Long.
std::int32_t LeadingNumber(std::u16string_view text);

// Whole seconds as "H:MM:SS": hours floor(s / 3600) in as many digits as they need (a
// minus sign when negative), minutes counted up from those hours (0 to 59, two digits),
// seconds the remainder with the sign of `seconds` (two digits, "-01" for -1).
// Never fails: -1 gives "-1:59:-01", 2147483647 gives "596523:14:07".
std::u16string SecondsAsTimeString(std::int32_t seconds);

// Milliseconds as "M:SS", with "H:" in front only when there is a whole hour. Seconds are
// rounded to the nearest whole second, ties to even; the minutes are never padded, also
// behind an hours field ("1:0:00" for one hour); every negative count gives "0:00".
std::u16string MSAsTimeString(std::int32_t milliseconds);

class CommandChannel {
 public:
  // `service` must outlive the channel; the control passes ServiceBinding::Default().
  explicit CommandChannel(ServiceBinding& service);

  // Sends `command` with no reply area; returns the service's code.
  std::int32_t SendCommand(std::u16string_view command);
  // Sends `command` with the reply area (capacity kReplyLength) and stores the whole area
  // back into `sReply`; returns the service's code.
  std::int32_t QueryReply(std::u16string_view command);
  // LeadingNumber of `sReply`.
  std::int32_t ReplyNumber() const;
  // TrimAtNull of `sReply`: the newest reply. Throws RuntimeError 5 without a NUL.
  std::u16string ReplyText() const;
  // The service's message for `code`, cut at its NUL; throws RuntimeError 5 when the
  // service wrote nothing into the kMessageLength area.
  std::u16string MessageFor(std::int32_t code);

  // The reply area as it stands, always kReplyLength characters.
  const std::u16string& Reply() const noexcept { return reply_; }

 private:
  ServiceBinding* service_;
  std::u16string reply_;
  // Kept from call to call so that a call allocates nothing: the command's bytes, and
  // the byte area the service wrote last. While `area_holds_reply_`, `area_` is exactly
  // `reply_` in bytes (an ASCII area converts both ways unchanged), so the next query
  // hands it over as it is.
  std::string bytes_;
  std::string area_;
  bool area_holds_reply_ = true;
};

}  // namespace cinelark
