// Playback transport and state.
#include "cinelark/video_player_ids.h"
#include "video_player_members.h"

namespace cinelark {
namespace {
constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;
}  // namespace

std::int32_t VideoPlayerMembers::Transport(std::u16string_view command, std::int32_t event_id) {
  const std::int32_t code = channel_.SendCommand(command);
  if (code == 0) site_->Raise(event_id, nullptr);
  return code;
}

std::int32_t VideoPlayerMembers::PlayMovie() { return Transport(u"play movie", event_id::Play); }

std::int32_t VideoPlayerMembers::PauseMovie() { return Transport(u"pause movie", event_id::Pause); }

std::int32_t VideoPlayerMembers::ResumeMovie() {
  return Transport(u"resume movie", event_id::UnPause);
}

std::int32_t VideoPlayerMembers::StopMovie() {
  return Transport(u"stop movie", event_id::StopPlay);
}

std::int32_t VideoPlayerMembers::PlayFullScreen() {
  return channel_.SendCommand(u"play movie fullscreen");
}

// The play's own code is dropped: a host learns of a refused play only by the missing
// Play event.
std::int32_t VideoPlayerMembers::RestartMovie() {
  const std::int32_t code = channel_.SendCommand(u"seek movie to start");
  PlayMovie();
  return code;
}

std::u16string VideoPlayerMembers::GetStatus() {
  RecordedQuery(u"status movie mode");
  return TrimAtNull(ProperCase(channel_.Reply()));
}

// Reads the raw area: neither converted nor cut at the NUL, so it never fails.
std::int16_t VideoPlayerMembers::IsMoviePlaying() {
  RecordedQuery(u"status movie mode");
  return channel_.Reply().compare(0, 7, u"playing") == 0 ? kTrue : kFalse;
}

std::int16_t VideoPlayerMembers::IsMoviePaused() {
  return GetStatus() == u"Paused" ? kTrue : kFalse;
}

std::u16string VideoPlayerMembers::CheckDeviceReady() { return TextQuery(u"status movie ready"); }

}  // namespace cinelark
