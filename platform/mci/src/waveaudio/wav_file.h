// RIFF WAVE files: the format chunk read from a file, and a PCM sound written to one.
//
// ReadWavFile() reads any RIFF WAVE file's header. Its data is taken in as it is when the
// file holds plain PCM of 8, 16, 24 or 32 bits (format tag 1, or the extensible tag with
// a PCM sub-format); for every other tag `pcm` is false and the caller decodes the file.
// Chunks other than "fmt " and "data" are skipped; a data chunk that claims more bytes
// than the file has is cut to what is there (recorders that died leave such files).
#pragma once

#include <cstdint>
#include <string>

#include "../error_codes.h"
#include "sound.h"

namespace cinelark::mci::wave {

inline constexpr std::uint16_t kFormatPcm = 1;

// The format chunk as the file states it.
struct FileFormat {
  std::uint16_t tag = kFormatPcm;
  std::int32_t channels = 0;
  std::int32_t samples_per_sec = 0;
  std::int32_t bytes_per_sec = 0;
  std::int32_t block_align = 0;
  std::int32_t bits_per_sample = 0;
};

struct WavFile {
  FileFormat format;
  bool pcm = false;  // `sound` holds the data
  Sound sound;
};

// 0, 275 when the file cannot be read, 296 when it is not a RIFF WAVE file, 264 when it
// is larger than kMaxSoundBytes.
Code ReadWavFile(const std::string& path, WavFile& file);

// Writes `sound` as a PCM WAV file: to a new file beside `path` first, which then
// replaces `path`, so a failed save never leaves half a file. 0 or 286.
Code WriteWavFile(const std::string& path, const Sound& sound);

}  // namespace cinelark::mci::wave
