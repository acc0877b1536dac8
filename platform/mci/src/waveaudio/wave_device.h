// The waveaudio device: one sound, held in memory, played, recorded, edited and saved.
//
// Lifecycle: Open() reads a WAV file (plain PCM as it is; every other format GStreamer
// decodes, as 16-bit PCM); New() starts an empty sound, PCM 11025 Hz 8-bit mono, that
// `set` may change while it is still empty. Afterwards: mode stopped, position 0, time
// format milliseconds. Destroying the device stops what it plays or records.
//
// Units: positions and lengths are in the current time format: milliseconds (rounded
// down), samples (frames: one sample per channel) or bytes. A file opened in a
// compressed format counts bytes at its own byte rate until the sound is edited; from
// then on the sound is the PCM the device holds.
//
// Recording comes from the sound server's default input, converted to the sound's
// format; `insert` (the default) puts the new sound in at the recording position,
// `overwrite` writes over what is there. A recording becomes part of the sound when it
// ends: at its `to` position, on stop, pause-less seek, play, save or delete.
//
// Modes: stopped, paused, playing, recording. `pause` holds a play or a recording,
// `resume` carries it on; on a stopped device `resume` plays from the position.
//
// Threading: every call holds the device's lock; a `wait` releases it while it waits, and
// whatever ends the play or recording (stop, pause, another play or record) ends the wait.
// Every call returns 0 or a code of error_codes.h and changes nothing on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../error_codes.h"
#include "sound.h"
#include "wav_file.h"

namespace cinelark::mci {

namespace wave {
class Player;
class Recorder;
}  // namespace wave

enum class WaveTimeFormat { kMilliseconds, kBytes, kSamples };
enum class WaveMode { kStopped, kPaused, kPlaying, kRecording };

// Items of `set` that describe the format of a new recording; what is not given stays.
// The block alignment and byte rate follow from the others for PCM, so values given for
// them are accepted and the derived ones kept.
struct WaveFormatChange {
  std::optional<std::int32_t> channels;         // 1..8
  std::optional<std::int32_t> samples_per_sec;  // 1000..192000
  std::optional<std::int32_t> bits_per_sample;  // 8, 16, 24, 32
};

class WaveAudioDevice {
 public:
  // 275 when `path` cannot be read, 296 when it is not a WAV file GStreamer can decode.
  static Code Open(const std::string& path, std::unique_ptr<WaveAudioDevice>& device);
  static std::unique_ptr<WaveAudioDevice> New();
  ~WaveAudioDevice();
  WaveAudioDevice(const WaveAudioDevice&) = delete;
  WaveAudioDevice& operator=(const WaveAudioDevice&) = delete;

  // Transport. Positions outside 0..length (for `record ... to`, below `from`) give 282.
  Code Play(std::optional<std::int64_t> from, std::optional<std::int64_t> to, bool wait);
  Code Record(std::optional<std::int64_t> from, std::optional<std::int64_t> to, bool overwrite,
              bool wait);
  // Waits for the play or recording under way to end, or for whatever ends it; with
  // nothing under way returns at once.
  Code Wait();
  // Ends every wait at once (the device is closing).
  void Interrupt();
  Code Pause();
  Code Resume();
  Code Stop();
  Code SeekTo(std::optional<std::int64_t> position);  // none: the end

  // Editing. Save: to `path`, or with "" to the file the device holds (298 for a new
  // sound); the device holds the saved file afterwards. Delete: [from, to), by default
  // from the position to the end; the position moves to `from`.
  Code Save(const std::string& path);
  Code Delete(std::optional<std::int64_t> from, std::optional<std::int64_t> to);

  Code SetTimeFormat(WaveTimeFormat format);
  WaveTimeFormat CurrentTimeFormat() const;
  // 282 for a value out of range, 302 once the sound holds anything.
  Code SetFormat(const WaveFormatChange& change);

  // Status items.
  WaveMode CurrentMode();
  std::int64_t Length();
  std::int64_t Position();
  wave::FileFormat Format();  // as a file of the sound would state it
  // The current peak level: of the input while recording, of what is heard while
  // playing, 0 otherwise. 8-bit sounds count 0..128, wider ones 0..32768; for a stereo
  // sound the left channel is in the high 16 bits, the right in the low 16 bits.
  std::int64_t Level();
  std::string File() const;

 private:
  WaveAudioDevice() = default;
  void TakeReports();
  void Halt();
  void FinishRecording();
  std::int64_t FramesNow();
  std::int64_t PositionFrames() const;
  std::int64_t ToUnits(std::int64_t frames) const;
  std::int64_t FromUnits(std::int64_t units) const;
  Code StartPlay(std::int64_t from, std::int64_t to);
  Code WaitForEnd(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  wave::Sound sound_;
  std::optional<wave::FileFormat> compressed_;  // the file's own format, until edited
  std::string path_;
  WaveTimeFormat format_ = WaveTimeFormat::kMilliseconds;
  WaveMode mode_ = WaveMode::kStopped;
  std::int64_t position_ = 0;  // frames, while neither playing nor recording

  std::shared_ptr<wave::Player> player_;
  std::int64_t play_to_ = 0;
  std::shared_ptr<wave::Recorder> recorder_;
  std::int64_t record_at_ = 0;
  bool overwrite_ = false;
};

}  // namespace cinelark::mci
