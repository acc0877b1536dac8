// Position, length, seeking and speed. Each getter and each relative move sends the time
// format it needs right before it reads or moves; the control keeps no copy of it.
#include <limits>

#include "cinelark/runtime_error.h"
#include "video_player_members.h"

namespace cinelark {
namespace {

constexpr std::u16string_view kFrames = u"set movie time format frames";
constexpr std::u16string_view kFramesWait = u"set movie time format frames wait";
constexpr std::u16string_view kMilliseconds = u"set movie time format ms";

// A Long result of 64-bit arithmetic; outside the Long range it is run-time error 6.
std::int32_t CheckedLong(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw RuntimeError(RuntimeErrorNumber::kOverflow);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

struct VideoPlayerMembers::Move {
  std::u16string_view time_format;                 // sent first; its code is dropped
  std::int32_t (VideoPlayerMembers::*position)();  // the getter that reads the position
  std::int64_t factor;                             // sign and unit of the amount
  bool records_in_error;                           // ForwardBySeconds: codes go to Error
};

namespace {
using M = VideoPlayerMembers;
}  // namespace

std::int32_t VideoPlayerMembers::ReadInUnits(std::u16string_view time_format,
                                             std::u16string_view query) {
  error_ = channel_.SendCommand(time_format);
  error_ = channel_.QueryReply(query);
  return channel_.ReplyNumber();
}

std::int32_t VideoPlayerMembers::GetLengthInFrames() {
  return ReadInUnits(kFrames, u"status movie length");
}

std::int32_t VideoPlayerMembers::GetPositionInFrames() {
  return ReadInUnits(kFramesWait, u"status movie position");
}

std::int32_t VideoPlayerMembers::GetLengthInMS() {
  return ReadInUnits(kMilliseconds, u"status movie length");
}

std::int32_t VideoPlayerMembers::GetPositionInMS() {
  return ReadInUnits(kMilliseconds, u"status movie position wait");
}

std::int32_t VideoPlayerMembers::GetLengthInSec() { return GetLengthInMS() / 1000; }
std::int32_t VideoPlayerMembers::GetPositionInSec() { return GetPositionInMS() / 1000; }

std::u16string VideoPlayerMembers::GetFormatLength() { return MSAsTimeString(GetLengthInMS()); }

std::u16string VideoPlayerMembers::GetFormatPosition() { return MSAsTimeString(GetPositionInMS()); }

// The target is relative to the position at the time of the read; it is not compared
// with the start or the length. Overflow of the target fails before the play is sent.
std::int32_t VideoPlayerMembers::RelativeMove(const Move& move, std::int32_t amount) {
  const std::int32_t code = channel_.SendCommand(move.time_format);
  if (move.records_in_error) error_ = code;
  const std::int32_t position = (this->*move.position)();
  // Seconds are made milliseconds first, in Long arithmetic of their own.
  const std::int64_t offset = move.factor * amount;
  if (move.factor != 1 && move.factor != -1) CheckedLong(offset);
  const std::int32_t target = CheckedLong(position + offset);
  const std::int32_t play = channel_.SendCommand(u"play movie from " + DecimalText(target));
  if (!move.records_in_error) return play;
  error_ = play;
  return 0;
}

std::int32_t VideoPlayerMembers::RewindByMS(std::int32_t numMS) {
  return RelativeMove({kMilliseconds, &M::GetPositionInMS, -1, false}, numMS);
}

std::int32_t VideoPlayerMembers::ForwardByMS(std::int32_t numMS) {
  return RelativeMove({kMilliseconds, &M::GetPositionInMS, 1, false}, numMS);
}

std::int32_t VideoPlayerMembers::RewindByFrames(std::int32_t numFrames) {
  return RelativeMove({kFrames, &M::GetPositionInFrames, -1, false}, numFrames);
}

std::int32_t VideoPlayerMembers::ForwardByFrames(std::int32_t numFrames) {
  return RelativeMove({kFrames, &M::GetPositionInFrames, 1, false}, numFrames);
}

std::int32_t VideoPlayerMembers::RewindBySeconds(std::int32_t numSec) {
  return RelativeMove({kMilliseconds, &M::GetPositionInMS, -1000, false}, numSec);
}

std::int32_t VideoPlayerMembers::ForwardBySeconds(std::int32_t numSec) {
  return RelativeMove({kMilliseconds, &M::GetPositionInMS, 1000, true}, numSec);
}

// A playing movie plays on from the target; one that is not playing is moved there
// without starting. The mode is asked a second time before seeking, so that playback
// that began in between is not stopped. The command's code is reported nowhere.
std::int32_t VideoPlayerMembers::SetPositionTo(std::int32_t lSecond) {
  const std::u16string target = DecimalText(CheckedLong(std::int64_t{lSecond} * 1000));
  if (IsMoviePlaying() != 0) {
    channel_.SendCommand(u"play movie from " + target);
  } else if (IsMoviePlaying() == 0) {
    channel_.SendCommand(u"seek movie to " + target);
  }
  return 0;
}

std::int32_t VideoPlayerMembers::StepFrames(std::int32_t value) {
  return channel_.SendCommand(u"step movie by " + DecimalText(value));
}

std::int32_t VideoPlayerMembers::SetSpeed(std::int32_t value) {
  return channel_.SendCommand(u"set movie speed " + DecimalText(value));
}

std::int32_t VideoPlayerMembers::GetRate() { return NumberQuery(u"status movie speed"); }

std::u16string VideoPlayerMembers::GetTimeFormat() {
  return TextQuery(u"status movie time format");
}

}  // namespace cinelark
