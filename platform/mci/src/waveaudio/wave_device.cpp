/*
 * Drives one sound held in memory through playing, recording, editing and saving, with at most one
 * player or recorder at a time. Play(), Record(), SeekTo() and Delete() first collect a stream
 * that ended by itself through TakeReports(), check their arguments, then Halt() what still runs
 * before they go on. Positions are kept in frames and converted at the edges by ToUnits() and
 * FromUnits(). Recorded bytes stay in the recorder until FinishRecording() merges them into the
 * sound. A wait gives up the mutex meanwhile, so that other calls can get in and end it.
 */
#include "wave_device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "wave_pipelines.h"

namespace cinelark::mci {
namespace {

using namespace std::chrono_literals;

// Slack on top of the sound's own duration for a wait: the output's start-up.
constexpr auto kWaitSlack = 10s;

// stat() follows links, so a link to a regular file passes, while directories, pipes and devices
// do not.
bool ReadableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), R_OK) == 0;
}

// a * b / c rounded down (up when `up`), for non-negative a and positive b, c. The
// callers' values (positions within a sound, rates) keep a * b far below 2^63.
std::int64_t Scale(std::int64_t a, std::int64_t b, std::int64_t c, bool up) {
  const std::int64_t product = a * b;
  // Adding c - 1 before dividing rounds up: 1 * 11025 / 1000 gives 12 with `up` and 11 without.
  return up ? (product + c - 1) / c : product / c;
}

}  // namespace

WaveAudioDevice::~WaveAudioDevice() {
  std::lock_guard lock(mutex_);
  if (player_) player_->Interrupt();
  if (recorder_) recorder_->Interrupt();
  player_.reset();
  recorder_.reset();
}

Code WaveAudioDevice::Open(const std::string& path, std::unique_ptr<WaveAudioDevice>& device) {
  if (!ReadableFile(path)) return err::kFileNotFound;
  wave::WavFile file;
  if (const Code code = wave::ReadWavFile(path, file); code != err::kOk) return code;
  std::unique_ptr<WaveAudioDevice> made(new WaveAudioDevice());
  if (file.pcm) {
    made->sound_ = std::move(file.sound);
  } else {
    // The header was acceptable but the samples are not plain PCM, so the decoder reads the file
    // again from its path. The file's own format is kept beside the decoded sound for Format() and
    // for byte positions.
    if (const Code code = wave::DecodeFile(path, made->sound_); code != err::kOk) return code;
    made->compressed_ = file.format;
  }
  made->path_ = path;
  // Assigned last, so a failed open leaves the caller's `device` as it was.
  device = std::move(made);
  return err::kOk;
}

std::unique_ptr<WaveAudioDevice> WaveAudioDevice::New() {
  return std::unique_ptr<WaveAudioDevice>(new WaveAudioDevice());
}

// ---- reports and units ---------------------------------------------------------------

void WaveAudioDevice::TakeReports() {
  // The streams only set flags and never call into the device. A play that ended by itself is
  // noticed here, by the next call that holds the mutex; until then mode_ still says playing.
  if (player_ && player_->Ended()) {
    position_ = player_->Failed() ? player_->Position() : play_to_;
    player_.reset();
    mode_ = WaveMode::kStopped;
  }
  // A recorder ends by itself when it reaches its limit or runs out of room, and its data has to
  // be merged before lengths or positions are worked out.
  if (recorder_ && recorder_->Ended()) FinishRecording();
}

// Ends what plays or records; the position stays where it got to.
void WaveAudioDevice::Halt() {
  TakeReports();
  if (player_) {
    position_ = player_->Position();
    // A thread in WaitForEnd() holds a shared pointer of its own, so reset() alone would not wake
    // it; the interrupt does.
    player_->Interrupt();
    player_.reset();
  }
  if (recorder_) FinishRecording();
  mode_ = WaveMode::kStopped;
}

// Needs a recorder. Take() stops the pipeline and hands over whole frames, which go in at
// record_at_. The position ends up behind them: 400 bytes of 16-bit stereo recorded at frame 1000
// leave it at 1000 + 400 / 4 = 1100.
void WaveAudioDevice::FinishRecording() {
  recorder_->Interrupt();
  const std::vector<std::uint8_t> recorded = recorder_->Take();
  recorder_.reset();
  if (overwrite_) {
    sound_.Overwrite(record_at_, recorded);
  } else {
    sound_.Insert(record_at_, recorded);
  }
  // An empty recording is no edit, so a compressed file keeps its own byte rate for positions.
  if (!recorded.empty()) compressed_.reset();
  position_ = record_at_ + static_cast<std::int64_t>(recorded.size()) / sound_.format.BlockAlign();
  mode_ = WaveMode::kStopped;
}

// The length in frames, counting a recording under way.
std::int64_t WaveAudioDevice::FramesNow() {
  const std::int64_t frames = sound_.Frames();
  if (!recorder_) return frames;
  const std::int64_t recorded = recorder_->Frames();
  // With 1000 frames held and 300 recorded so far from frame 900, overwriting gives max(1000,
  // 1200) = 1200 and inserting gives 1300.
  return overwrite_ ? std::max(frames, record_at_ + recorded) : frames + recorded;
}

std::int64_t WaveAudioDevice::ToUnits(std::int64_t frames) const {
  const std::int64_t rate = sound_.format.samples_per_sec;
  switch (format_) {
    case WaveTimeFormat::kSamples:
      return frames;
    case WaveTimeFormat::kBytes:
      // Compressed bytes are spread evenly over time: at 8000 bytes and 16000 frames a second,
      // frame 4000 is byte 2000.
      return compressed_ ? Scale(frames, compressed_->bytes_per_sec, rate, false)
                         : frames * sound_.format.BlockAlign();
    case WaveTimeFormat::kMilliseconds:
      break;
  }
  return Scale(frames, 1000, rate, false);
}

// Rounded up, so that ToUnits(FromUnits(n)) == n.
std::int64_t WaveAudioDevice::FromUnits(std::int64_t units) const {
  const std::int64_t rate = sound_.format.samples_per_sec;
  if (units <= 0) return 0;
  switch (format_) {
    case WaveTimeFormat::kSamples:
      return units;
    case WaveTimeFormat::kBytes:
      // The floor of 1 keeps the division valid when the file's header states a byte rate of 0.
      return compressed_ ? Scale(units, rate, std::max(compressed_->bytes_per_sec, 1), true)
                         : Scale(units, 1, sound_.format.BlockAlign(), true);
    case WaveTimeFormat::kMilliseconds:
      break;
  }
  // At 11025 Hz, 1 ms becomes frame 12, which converts back to 1 ms; frame 11 would convert back
  // to 0.
  return Scale(units, rate, 1000, true);
}

std::int64_t WaveAudioDevice::PositionFrames() const {
  if (player_) return player_->Position();
  if (recorder_) return record_at_ + recorder_->Frames();
  return position_;
}

// ---- transport -----------------------------------------------------------------------

Code WaveAudioDevice::StartPlay(std::int64_t from, std::int64_t to) {
  std::string error;
  // The player reads the samples in place from sound_ instead of copying them up front, so code
  // that alters sound_ has to end the play first.
  player_ = wave::Player::Start(sound_, from, to, error);
  if (!player_) {
    mode_ = WaveMode::kStopped;
    return err::kHardware;
  }
  play_to_ = to;
  mode_ = WaveMode::kPlaying;
  return err::kOk;
}

Code WaveAudioDevice::WaitForEnd(std::unique_lock<std::mutex>& lock) {
  // These copies keep the streams alive after the unlock, when another call may reset player_ or
  // recorder_.
  const std::shared_ptr<wave::Player> player = player_;
  const std::shared_ptr<wave::Recorder> recorder = recorder_;
  const std::int64_t rate = sound_.format.samples_per_sec;
  std::chrono::milliseconds bound = kWaitSlack;
  // While a player exists, position_ is still the frame it was started from. A play of 22050
  // frames at 11025 Hz is waited for at most 2 s plus the slack.
  if (player) bound += std::chrono::milliseconds(Scale(play_to_ - position_, 1000, rate, true));
  lock.unlock();
  if (player) player->WaitForEnd(bound);
  // A recording without an end runs until something stops it.
  while (recorder && !recorder->Ended() && !recorder->Interrupted()) recorder->WaitForEnd(1h);
  lock.lock();
  // With the mutex held again, a stream that ended is collected here, so mode and position are up
  // to date when the waiting call returns.
  TakeReports();
  return err::kOk;
}

Code WaveAudioDevice::Play(std::optional<std::int64_t> from, std::optional<std::int64_t> to,
                           bool wait) {
  std::unique_lock lock(mutex_);
  TakeReports();
  const std::int64_t length = ToUnits(FramesNow());
  if ((from && (*from < 0 || *from > length)) || (to && (*to < 0 || *to > length)) ||
      (from && to && *from > *to)) {
    return err::kOutOfRange;
  }
  // Without `from` the play starts at the current position, so `to` is checked against that, in
  // the caller's units.
  if (!from && to && *to < ToUnits(PositionFrames())) return err::kOutOfRange;
  // Has to come before `start` and `end` are worked out: it moves position_ to where the old
  // stream got to and merges a recording into the sound.
  Halt();
  const std::int64_t start = from ? FromUnits(*from) : position_;
  const std::int64_t end = to ? FromUnits(*to) : sound_.Frames();
  position_ = start;
  // The max() covers rounding: at 11025 Hz a position of frame 5 reads as 0 ms, so a `to` of 0
  // passes the check but converts to frame 0. The play then runs from 5 to 5 and ends at once.
  if (const Code code = StartPlay(start, std::max(start, end)); code != err::kOk) return code;
  return wait ? WaitForEnd(lock) : err::kOk;
}

Code WaveAudioDevice::Record(std::optional<std::int64_t> from, std::optional<std::int64_t> to,
                             bool overwrite, bool wait) {
  std::unique_lock lock(mutex_);
  TakeReports();
  const std::int64_t length = ToUnits(FramesNow());
  // `to` is not held against the length, since a recording may run past the end of the sound.
  if (from && (*from < 0 || *from > length)) return err::kOutOfRange;
  Halt();
  const std::int64_t at = from ? FromUnits(*from) : position_;
  std::optional<std::int64_t> limit;
  if (to) {
    const std::int64_t end = FromUnits(*to);
    if (*to < 0 || end < at) return err::kOutOfRange;
    // Counted in frames from the start of the recording: from 2000 ms to 5000 ms at 11025 Hz gives
    // 55125 - 22050 = 33075.
    limit = end - at;
  }
  std::string error;
  // What the sound already holds before (overwrite) or around (insert) the recording.
  const std::size_t used =
      overwrite ? static_cast<std::size_t>(at * sound_.format.BlockAlign()) : sound_.data.size();
  // What is left of kMaxSoundBytes becomes the recorder's room, so that a long recording ends by
  // itself at the size limit.
  recorder_ = wave::Recorder::Start(sound_.format, limit, wave::kMaxSoundBytes - used, error);
  if (!recorder_) return err::kHardware;
  record_at_ = at;
  overwrite_ = overwrite;
  mode_ = WaveMode::kRecording;
  return wait ? WaitForEnd(lock) : err::kOk;
}

Code WaveAudioDevice::Wait() {
  std::unique_lock lock(mutex_);
  TakeReports();
  return WaitForEnd(lock);
}

// Wakes the waiting threads only; the streams themselves are not stopped here.
void WaveAudioDevice::Interrupt() {
  std::lock_guard lock(mutex_);
  if (player_) player_->Interrupt();
  if (recorder_) recorder_->Interrupt();
}

Code WaveAudioDevice::Pause() {
  std::lock_guard lock(mutex_);
  TakeReports();
  if (mode_ == WaveMode::kPlaying && !player_->SetPaused(true)) return err::kHardware;
  if (mode_ == WaveMode::kRecording && !recorder_->SetPaused(true)) return err::kHardware;
  // The interrupts end waits but leave player_ and recorder_ in place, paused, for Resume() to
  // carry on.
  if (player_) player_->Interrupt();
  if (recorder_) recorder_->Interrupt();
  // A stopped device gets here too and becomes paused with no stream behind it; Resume() then
  // plays from position_.
  mode_ = WaveMode::kPaused;
  return err::kOk;
}

Code WaveAudioDevice::Resume() {
  std::lock_guard lock(mutex_);
  TakeReports();
  if (mode_ == WaveMode::kPlaying || mode_ == WaveMode::kRecording) return err::kOk;
  if (player_) {
    if (!player_->SetPaused(false)) return err::kHardware;
    mode_ = WaveMode::kPlaying;
    return err::kOk;
  }
  if (recorder_) {
    if (!recorder_->SetPaused(false)) return err::kHardware;
    mode_ = WaveMode::kRecording;
    return err::kOk;
  }
  const std::int64_t end = sound_.Frames();
  // Nothing is left to play, which includes an empty sound (0 >= 0), so a paused device simply
  // becomes stopped.
  if (position_ >= end) {
    mode_ = WaveMode::kStopped;
    return err::kOk;
  }
  return StartPlay(position_, end);
}

Code WaveAudioDevice::Stop() {
  std::lock_guard lock(mutex_);
  Halt();
  return err::kOk;
}

Code WaveAudioDevice::SeekTo(std::optional<std::int64_t> position) {
  std::lock_guard lock(mutex_);
  TakeReports();
  if (position && (*position < 0 || *position > ToUnits(FramesNow()))) return err::kOutOfRange;
  Halt();
  // No position means the end, counted after Halt() has merged any recording.
  position_ = position ? std::min(FromUnits(*position), sound_.Frames()) : sound_.Frames();
  return err::kOk;
}

// ---- editing -------------------------------------------------------------------------

Code WaveAudioDevice::Save(const std::string& path) {
  std::lock_guard lock(mutex_);
  const std::string target = path.empty() ? path_ : path;
  if (target.empty()) return err::kUnnamedResource;
  // Comes after the name check, so a save without a target leaves a play or recording running. It
  // also brings a recording under way into the sound before the file is written.
  Halt();
  if (const Code code = wave::WriteWavFile(target, sound_); code != err::kOk) return code;
  path_ = target;
  compressed_.reset();  // the file now holds the PCM sound
  return err::kOk;
}

Code WaveAudioDevice::Delete(std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
  std::lock_guard lock(mutex_);
  TakeReports();
  const std::int64_t length = ToUnits(FramesNow());
  if ((from && (*from < 0 || *from > length)) || (to && (*to < 0 || *to > length))) {
    return err::kOutOfRange;
  }
  Halt();
  const std::int64_t start = from ? FromUnits(*from) : position_;
  const std::int64_t end = to ? FromUnits(*to) : sound_.Frames();
  if (start > end) return err::kOutOfRange;
  sound_.Erase(start, end);
  // An empty range changes nothing, so the file's own format stays in force.
  if (end > start) compressed_.reset();
  position_ = std::min(start, sound_.Frames());
  return err::kOk;
}

// ---- settings and status -------------------------------------------------------------

Code WaveAudioDevice::SetTimeFormat(WaveTimeFormat format) {
  std::lock_guard lock(mutex_);
  format_ = format;
  return err::kOk;
}

WaveTimeFormat WaveAudioDevice::CurrentTimeFormat() const {
  std::lock_guard lock(mutex_);
  return format_;
}

Code WaveAudioDevice::SetFormat(const WaveFormatChange& change) {
  std::lock_guard lock(mutex_);
  TakeReports();
  // A value that was not given is never outside.
  const auto outside = [](const std::optional<std::int32_t>& v, std::int32_t lo, std::int32_t hi) {
    return v && (*v < lo || *v > hi);
  };
  if (outside(change.channels, 1, 8) || outside(change.samples_per_sec, 1000, 192000) ||
      (change.bits_per_sample && *change.bits_per_sample != 8 && *change.bits_per_sample != 16 &&
       *change.bits_per_sample != 24 && *change.bits_per_sample != 32)) {
    return err::kOutOfRange;
  }
  // recorder_ is tested by itself because a recording that has just started may still count 0
  // frames, while its pipeline is already set to the present format.
  if (FramesNow() > 0 || recorder_) return err::kNonapplicableFunction;
  wave::PcmFormat& f = sound_.format;
  f.channels = change.channels.value_or(f.channels);
  f.samples_per_sec = change.samples_per_sec.value_or(f.samples_per_sec);
  f.bits_per_sample = change.bits_per_sample.value_or(f.bits_per_sample);
  compressed_.reset();
  position_ = 0;
  return err::kOk;
}

WaveMode WaveAudioDevice::CurrentMode() {
  std::lock_guard lock(mutex_);
  TakeReports();
  return mode_;
}

std::int64_t WaveAudioDevice::Length() {
  std::lock_guard lock(mutex_);
  TakeReports();
  return ToUnits(FramesNow());
}

std::int64_t WaveAudioDevice::Position() {
  std::lock_guard lock(mutex_);
  TakeReports();
  return ToUnits(PositionFrames());
}

wave::FileFormat WaveAudioDevice::Format() {
  std::lock_guard lock(mutex_);
  if (compressed_) return *compressed_;
  const wave::PcmFormat& f = sound_.format;
  return {wave::kFormatPcm, f.channels,     f.samples_per_sec,
          f.BytesPerSec(),  f.BlockAlign(), f.bits_per_sample};
}

std::int64_t WaveAudioDevice::Level() {
  std::lock_guard lock(mutex_);
  TakeReports();
  std::vector<std::int32_t> peaks;
  if (mode_ == WaveMode::kPlaying && player_) peaks = player_->Peaks();
  if (mode_ == WaveMode::kRecording && recorder_) peaks = recorder_->Peaks();
  if (peaks.empty()) return 0;
  if (peaks.size() == 1) return peaks[0];
  // Peaks of 0x4000 left and 0x2000 right give 0x40002000. The cap keeps the right level from
  // spilling into the left one's bits; channels after the second are not reported.
  return static_cast<std::int64_t>(std::min(peaks[0], 0xffff)) << 16 | std::min(peaks[1], 0xffff);
}

std::string WaveAudioDevice::File() const {
  std::lock_guard lock(mutex_);
  return path_;
}

}  // namespace cinelark::mci
