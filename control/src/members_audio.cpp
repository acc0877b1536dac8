// Audio, video and device information.
#include "video_player_members.h"

namespace cinelark {

std::int32_t VideoPlayerMembers::SetVolume(std::int32_t lValue) {
  return channel_.SendCommand(u"setaudio movie volume to " + DecimalText(lValue));
}

std::int32_t VideoPlayerMembers::SetLeftVolume(std::int32_t value) {
  return channel_.SendCommand(u"setaudio movie left volume to " + DecimalText(value));
}

// Unlike its siblings it records the code and returns 0.
std::int32_t VideoPlayerMembers::SetRightVolume(std::int32_t value) {
  error_ = channel_.SendCommand(u"setaudio movie right volume to " + DecimalText(value));
  return 0;
}

std::int32_t VideoPlayerMembers::SetAudioOn() {
  return channel_.SendCommand(u"set movie audio all on");
}
std::int32_t VideoPlayerMembers::SetAudioOff() {
  return channel_.SendCommand(u"set movie audio all off");
}
std::int32_t VideoPlayerMembers::SetLeftOn() {
  return channel_.SendCommand(u"set movie audio left on");
}
std::int32_t VideoPlayerMembers::SetLeftOff() {
  return channel_.SendCommand(u"set movie audio left off");
}
std::int32_t VideoPlayerMembers::SetRightOn() {
  return channel_.SendCommand(u"set movie audio right on");
}
std::int32_t VideoPlayerMembers::SetRightOff() {
  return channel_.SendCommand(u"set movie audio right off");
}
// Video on and off address every open device ("all").
std::int32_t VideoPlayerMembers::SetVideoOn() { return channel_.SendCommand(u"set all video on"); }
std::int32_t VideoPlayerMembers::SetVideoOff() {
  return channel_.SendCommand(u"set all video off");
}
// The door switches address the CD drive, whatever is open here.
std::int32_t VideoPlayerMembers::SetDoorOpen() {
  return channel_.SendCommand(u"set cdaudio door open");
}
std::int32_t VideoPlayerMembers::SetDoorClosed() {
  return channel_.SendCommand(u"set cdaudio door closed");
}

std::int32_t VideoPlayerMembers::GetVolume() { return NumberQuery(u"status movie volume"); }

std::int32_t VideoPlayerMembers::GetLeftVolume() {
  return NumberQuery(u"status movie left volume");
}

// The whole reply must be a number: an empty or mixed reply is run-time error 13.
std::int32_t VideoPlayerMembers::GetRightVolume() {
  return WholeTextNumber(TextQuery(u"status movie right volume"));
}

std::int32_t VideoPlayerMembers::GetNominalFrameRate() {
  return NumberQuery(u"status movie nominal frame rate wait");
}

// The device answers in frames per second x 1000; whole frames, truncated.
std::int32_t VideoPlayerMembers::GetFramePerSecRate() {
  return NumberQuery(u"status movie frame rate") / 1000;
}

// The only number query that leaves Error alone.
std::int32_t VideoPlayerMembers::GetBitsPerPixel() {
  channel_.QueryReply(u"status movie bitsperpel");
  return channel_.ReplyNumber();
}

std::u16string VideoPlayerMembers::GetAudioStatus() { return TextQuery(u"status movie audio"); }
std::u16string VideoPlayerMembers::GetVideoStatus() { return TextQuery(u"status movie video"); }
std::u16string VideoPlayerMembers::GetDeviceName() { return TextQuery(u"info movie product"); }
std::u16string VideoPlayerMembers::GetDeviceVersion() { return TextQuery(u"info movie version"); }
std::u16string VideoPlayerMembers::GetMovieInput() {
  return TextQuery(u"status movie monitor input");
}
std::u16string VideoPlayerMembers::GetMovieOutput() {
  return TextQuery(u"status movie monitor output");
}

}  // namespace cinelark
