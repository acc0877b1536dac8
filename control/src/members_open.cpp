// Opening and closing media, messages, and the helpers the other members share.
#include <string>

#include "cinelark/runtime_error.h"
#include "cinelark/video_player_ids.h"
#include "video_player_members.h"

namespace cinelark {

std::u16string DecimalText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

VideoPlayerMembers::VideoPlayerMembers(ServiceBinding& service, Site& site)
    : channel_(service), site_(&site) {}

std::int32_t VideoPlayerMembers::RecordedQuery(std::u16string_view command) {
  error_ = channel_.QueryReply(command);
  return error_;
}

std::u16string VideoPlayerMembers::TextQuery(std::u16string_view command) {
  RecordedQuery(command);
  return channel_.ReplyText();
}

std::int32_t VideoPlayerMembers::NumberQuery(std::u16string_view command) {
  RecordedQuery(command);
  return channel_.ReplyNumber();
}

// Closes whatever is open under the alias (its code is ignored: nothing may be open),
// opens Filename, and raises OpenMedia with Filename by reference. The command is
// "open " Filename `words`, then, when `with_handle`, the surface's handle (read after
// the close) and `after_handle`.
std::int32_t VideoPlayerMembers::Open(std::u16string_view words, bool with_handle,
                                      std::u16string_view after_handle) {
  channel_.SendCommand(u"close movie");
  std::u16string command = u"open " + filename_;
  command += words;
  if (with_handle) {
    command += DecimalText(site_->SurfaceHandle());
    command += after_handle;
  }
  const std::int32_t code = channel_.SendCommand(command);
  if (code == 0) site_->Raise(event_id::OpenMedia, &filename_);
  return code;
}

std::int32_t VideoPlayerMembers::OpenMovieWindow(const std::u16string& sFileName,
                                                 std::int16_t bNewWindow) {
  if (sFileName.empty()) return -1;
  filename_ = u"\"" + sFileName + u"\"";
  if (bNewWindow != 0) return Open(u" type mpegvideo alias movie", false, u"");
  return Open(u" type mpegvideo alias movie parent ", true, u" style child ");
}

std::int32_t VideoPlayerMembers::OpenMovie() {
  filename_ = u"\"" + filename_ + u"\"";
  return Open(u" type mpegvideo alias movie handle ", true, u"");
}

std::int32_t VideoPlayerMembers::CloseMovie() { return channel_.SendCommand(u"close movie"); }

std::u16string VideoPlayerMembers::CheckError(const std::int32_t* lErr) {
  const std::int32_t code = (lErr != nullptr && *lErr != 0) ? *lErr : error_;
  return channel_.MessageFor(code);
}

std::u16string VideoPlayerMembers::SecondsAsTimeString(std::int32_t wSeconds) {
  return cinelark::SecondsAsTimeString(wSeconds);
}

}  // namespace cinelark
