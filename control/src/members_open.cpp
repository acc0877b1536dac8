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

namespace {

// `name` between quotes as the service reads a quoted token: each quote inside doubled,
// so the service receives exactly `name`, whatever words or quotes it holds.
std::u16string QuotedForService(std::u16string_view name) {
  std::u16string quoted = u"\"";
  for (const char16_t c : name) {
    quoted += c;
    if (c == u'"') quoted += u'"';
  }
  return quoted + u"\"";
}

}  // namespace

// Closes whatever is open under the alias (its code is ignored: nothing may be open),
// sends "open " `quoted_name` `words`, then, when `with_handle`, the surface's handle
// (read after the close) and `after_handle`, and raises OpenMedia with Filename by
// reference.
std::int32_t VideoPlayerMembers::Open(std::u16string_view quoted_name, std::u16string_view words,
                                      bool with_handle, std::u16string_view after_handle) {
  channel_.SendCommand(u"close movie");
  std::u16string command = u"open ";
  command += quoted_name;
  command += words;
  if (with_handle) {
    command += DecimalText(site_->SurfaceHandle());
    command += after_handle;
  }
  const std::int32_t code = channel_.SendCommand(command);
  surface_ = code != 0 || !with_handle ? Surface::kNone
             : after_handle.empty()    ? Surface::kHandle
                                       : Surface::kParent;
  if (code == 0) site_->Raise(event_id::OpenMedia, &filename_);
  return code;
}

// Filename keeps the name as asked, in one pair of quotes; the command carries it with
// its inner quotes doubled (for a name without quotes the two are the same), so a name
// such as `two""q.mp4` or `a" alias x` opens that very file.
std::int32_t VideoPlayerMembers::OpenMovieWindow(const std::u16string& sFileName,
                                                 std::int16_t bNewWindow) {
  if (sFileName.empty()) return -1;
  filename_ = u"\"" + sFileName + u"\"";
  const std::u16string quoted = QuotedForService(sFileName);
  if (bNewWindow != 0) return Open(quoted, u" type mpegvideo alias movie", false, u"");
  return Open(quoted, u" type mpegvideo alias movie parent ", true, u" style child ");
}

// Filename gains one pair of quotes per call and goes into the command as it then reads,
// so a name with quotes in it does not reach the service intact: such names are opened
// with OpenMovieWindow.
std::int32_t VideoPlayerMembers::OpenMovie() {
  filename_ = u"\"" + filename_ + u"\"";
  return Open(filename_, u" type mpegvideo alias movie handle ", true, u"");
}

std::int32_t VideoPlayerMembers::CloseMovie() {
  surface_ = Surface::kNone;
  return channel_.SendCommand(u"close movie");
}

void VideoPlayerMembers::SurfaceChanged() {
  if (surface_ == Surface::kNone) return;
  const std::u16string_view verb =
      surface_ == Surface::kParent ? u"window movie parent " : u"window movie handle ";
  channel_.SendCommand(std::u16string(verb) + DecimalText(site_->SurfaceHandle()));
}

std::u16string VideoPlayerMembers::CheckError(const std::int32_t* lErr) {
  const std::int32_t code = (lErr != nullptr && *lErr != 0) ? *lErr : error_;
  return channel_.MessageFor(code);
}

std::u16string VideoPlayerMembers::SecondsAsTimeString(std::int32_t wSeconds) {
  return cinelark::SecondsAsTimeString(wSeconds);
}

}  // namespace cinelark
