// Video window placement and sizes.
#include "cinelark/runtime_error.h"
#include "video_player_members.h"

namespace cinelark {
namespace {

// 1-based position of the first blank of `text` at or after 1-based `from`; 0 if none.
std::size_t BlankAt(std::u16string_view text, std::size_t from) {
  if (from == 0 || from > text.size()) return 0;
  const std::size_t at = text.find(u' ', from - 1);
  return at == std::u16string_view::npos ? 0 : at + 1;
}

}  // namespace

std::int32_t VideoPlayerMembers::SizeLocateMovie(std::int32_t Left, std::int32_t Top,
                                                 std::int32_t Width, std::int32_t Height) {
  return channel_.SendCommand(u"put movie window at " + DecimalText(Left) + u" " +
                              DecimalText(Top) + u" " + DecimalText(Width) + u" " +
                              DecimalText(Height));
}

std::int32_t VideoPlayerMembers::RestoreSizeDefault() {
  return channel_.SendCommand(u"put movie window");
}

std::int32_t VideoPlayerMembers::MinimizeMovie() {
  return channel_.SendCommand(u"window movie state minimized");
}

std::int32_t VideoPlayerMembers::HideMovie() {
  return channel_.SendCommand(u"window movie state hide");
}

std::int32_t VideoPlayerMembers::ShowMovie() {
  return channel_.SendCommand(u"window movie state show");
}

std::int32_t VideoPlayerMembers::RestoreMovie() {
  return channel_.SendCommand(u"window movie state restore");
}

std::u16string VideoPlayerMembers::GetCurrentSize() {
  return TextQuery(u"where movie destination max");
}

std::u16string VideoPlayerMembers::GetDefaultSize() { return TextQuery(u"where movie source"); }

// Splits "left top width height" into the last two numbers. Each step that fails is
// skipped and the next runs with what the earlier ones left; nothing reaches the caller.
// An output whose step fails keeps the caller's value.
std::int32_t VideoPlayerMembers::ExtractSize(std::u16string (VideoPlayerMembers::*query)(),
                                             std::int32_t* wWidth, std::int32_t* wHeight) {
  std::u16string text;
  try {
    text = (this->*query)();
  } catch (const RuntimeError&) {
  }
  const std::size_t first = BlankAt(text, 1);
  const std::size_t second = first == 0 ? 0 : BlankAt(text, first + 1);
  const std::u16string rest = second < text.size() ? text.substr(second) : std::u16string();
  const std::size_t third = BlankAt(rest, 1);
  try {
    *wWidth = LeadingNumber(std::u16string_view(rest).substr(0, third));
  } catch (const RuntimeError&) {
  }
  if (third != 0) {
    try {
      *wHeight = LeadingNumber(std::u16string_view(rest).substr(third - 1));
    } catch (const RuntimeError&) {
    }
  }
  return 0;
}

std::int32_t VideoPlayerMembers::ExtractCurrentMovieSize(std::int32_t /*wLeft*/,
                                                         std::int32_t /*wTop*/,
                                                         std::int32_t* wWidth,
                                                         std::int32_t* wHeight) {
  return ExtractSize(&VideoPlayerMembers::GetCurrentSize, wWidth, wHeight);
}

std::int32_t VideoPlayerMembers::ExtractDefaultMovieSize(std::int32_t* wWidth,
                                                         std::int32_t* wHeight) {
  return ExtractSize(&VideoPlayerMembers::GetDefaultSize, wWidth, wHeight);
}

}  // namespace cinelark
