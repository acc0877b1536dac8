// The GStreamer side of the waveaudio device: decoding a compressed file, playing a
// range of an in-memory sound, recording from the sound server's default input.
//
// Each pipeline runs on the system clock without a GLib main loop: a bus sync handler
// notes end of stream and errors, and the device asks (or waits, with a bound).
//
// Threading: the public calls of one object come from one thread at a time (the device
// serialises them); Interrupt() and the waits may come from any thread. Streaming threads
// only read the sound being played and append to the recording, under the object's lock.
// Ownership: destroying a Player or Recorder sets its pipeline to NULL and waits for it,
// so no streaming thread runs afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../error_codes.h"
#include "sound.h"

namespace cinelark::mci::wave {

// Decodes all of the audio file `path` into `sound` as 16-bit PCM at the file's own
// rate and channels. 0, 296 when it cannot be decoded (bounded: a stream that makes no
// progress for a few seconds fails), 264 when it decodes to more than kMaxSoundBytes.
Code DecodeFile(const std::string& path, Sound& sound);

class Stream;

// What a player and a recorder share: a running pipeline and how it ended.
class Running {
 public:
  virtual ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  bool SetPaused(bool paused);
  bool Ended() const;  // the sound or the limit was reached, or the pipeline failed
  bool Failed() const;
  bool Interrupted() const;
  // Waits until Ended() or Interrupt(), at most `bound`.
  void WaitForEnd(std::chrono::milliseconds bound) const;
  void Interrupt();

 protected:
  explicit Running(std::unique_ptr<Stream> stream);
  // Sets the pipeline to NULL and waits for it: derived classes call it first in their
  // destructors, so no streaming thread reads their members afterwards.
  void Stop();
  std::unique_ptr<Stream> stream_;
};

class Player : public Running {
 public:
  // Plays frames [from, to) of `sound`, which must not change or go away while the
  // player lives. nullptr, with a reason in `error`, when playback cannot start.
  static std::unique_ptr<Player> Start(const Sound& sound, std::int64_t from, std::int64_t to,
                                       std::string& error);
  ~Player() override;

  std::int64_t Position() const;  // the frame being heard, within [from, to]
  // The peaks (Sound::Peaks) of the 50 ms being heard.
  std::vector<std::int32_t> Peaks() const;

 private:
  struct Feed;
  Player(std::unique_ptr<Stream> stream, std::unique_ptr<Feed> feed);
  std::unique_ptr<Feed> feed_;
};

class Recorder : public Running {
 public:
  // Records from the sound server's default input, converted to `format`, at most
  // `limit` frames (none: until taken), and never more than `room` bytes (the recording
  // then ends as at its limit). nullptr, with a reason, when it cannot start.
  static std::unique_ptr<Recorder> Start(const PcmFormat& format, std::optional<std::int64_t> limit,
                                         std::size_t room, std::string& error);
  ~Recorder() override;

  std::int64_t Frames() const;              // recorded so far
  std::vector<std::int32_t> Peaks() const;  // of the latest buffer
  // Stops recording and hands over what was recorded (whole frames, within the limit).
  std::vector<std::uint8_t> Take();

 private:
  struct Capture;
  Recorder(std::unique_ptr<Stream> stream, std::unique_ptr<Capture> capture);
  std::unique_ptr<Capture> capture_;
};

}  // namespace cinelark::mci::wave
