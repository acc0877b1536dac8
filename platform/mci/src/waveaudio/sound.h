// A sound held in memory: interleaved little-endian PCM and the format that describes it.
//
// Every waveaudio device keeps its whole sound here, so positions are exact to the
// sample and recording, deleting and saving are edits of one byte array. Frames are
// sample instants (one sample per channel); 8-bit samples are unsigned, wider ones
// signed, as in WAV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cinelark::mci::wave {

// The most a sound may hold: a device keeps all of it in memory. About 100 minutes of
// CD-quality stereo.
inline constexpr std::size_t kMaxSoundBytes = std::size_t{1} << 30;

struct PcmFormat {
  std::int32_t channels = 1;
  std::int32_t samples_per_sec = 11025;
  std::int32_t bits_per_sample = 8;  // 8, 16, 24 or 32

  std::int32_t BlockAlign() const { return channels * (bits_per_sample / 8); }
  std::int32_t BytesPerSec() const { return BlockAlign() * samples_per_sec; }
  friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

struct Sound {
  PcmFormat format;
  std::vector<std::uint8_t> data;  // whole frames only

  std::int64_t Frames() const;
  // Puts `frames` (whole frames of the same format) in at frame `at`, moving what follows.
  void Insert(std::int64_t at, const std::vector<std::uint8_t>& frames);
  // Writes `frames` over the sound from frame `at` on, growing it where they run past the end.
  void Overwrite(std::int64_t at, const std::vector<std::uint8_t>& frames);
  // Removes frames [from, to).
  void Erase(std::int64_t from, std::int64_t to);
  // The largest magnitude of each channel over frames [from, to), on the scale of the
  // sample size (0..128 for 8 bits, 0..32768 for 16; wider samples are given on the
  // 16-bit scale). Channel 0 is the left (or only) one.
  std::vector<std::int32_t> Peaks(std::int64_t from, std::int64_t to) const;
};

// The peaks of whole frames in `bytes`, as Sound::Peaks.
std::vector<std::int32_t> PeaksOf(const PcmFormat& format, const std::uint8_t* bytes,
                                  std::size_t size);

}  // namespace cinelark::mci::wave
