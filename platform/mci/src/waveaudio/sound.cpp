/*
 * Edits and measures interleaved PCM held in one byte vector. Callers give positions in frames;
 * each method clamps them to the sound and multiplies by the block alignment to get byte offsets,
 * so edits begin on frame boundaries. Peaks() selects a range this way and leaves the scan to
 * PeaksOf(), which also works on bytes outside a Sound.
 */
#include "sound.h"

#include <algorithm>
#include <cstdlib>

namespace cinelark::mci::wave {
namespace {

// One sample as a signed value on the 16-bit scale (8-bit samples stay on their own).
std::int32_t SampleAt(const std::uint8_t* p, std::int32_t bits) {
  // Unsigned 8-bit samples have their zero at 128: byte 0 gives -128 and byte 255 gives 127.
  if (bits == 8) return static_cast<std::int32_t>(p[0]) - 128;
  // The sample's top two bytes, little-endian: its value on the 16-bit scale.
  const std::size_t top = static_cast<std::size_t>(bits / 8) - 2;
  // For 24 bits `top` is 1, so bytes 1 and 2 are used and the lowest is dropped. The cast to
  // int16_t restores the sign: 0xFFFF becomes -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[top] | (p[top + 1] << 8)));
}

}  // namespace

std::int64_t Sound::Frames() const {
  const std::int32_t align = format.BlockAlign();
  // An alignment of 0 counts as no frames instead of dividing by zero.
  return align > 0 ? static_cast<std::int64_t>(data.size()) / align : 0;
}

void Sound::Insert(std::int64_t at, const std::vector<std::uint8_t>& frames) {
  const auto offset = static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, Frames())) *
                      static_cast<std::size_t>(format.BlockAlign());
  // A position past the end was clamped to it, so the frames are appended.
  data.insert(data.begin() + static_cast<std::ptrdiff_t>(offset), frames.begin(), frames.end());
}

void Sound::Overwrite(std::int64_t at, const std::vector<std::uint8_t>& frames) {
  const auto offset = static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, Frames())) *
                      static_cast<std::size_t>(format.BlockAlign());
  // Grown first because std::copy does not extend the vector: 4 bytes written at offset 8 of a
  // 10-byte sound make it 12.
  if (data.size() < offset + frames.size()) data.resize(offset + frames.size());
  std::copy(frames.begin(), frames.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
}

void Sound::Erase(std::int64_t from, std::int64_t to) {
  const std::int64_t total = Frames();
  from = std::clamp<std::int64_t>(from, 0, total);
  // The lower bound is `from`, so a reversed range becomes empty and erases nothing.
  to = std::clamp<std::int64_t>(to, from, total);
  const auto align = static_cast<std::ptrdiff_t>(format.BlockAlign());
  data.erase(data.begin() + from * align, data.begin() + to * align);
}

std::vector<std::int32_t> Sound::Peaks(std::int64_t from, std::int64_t to) const {
  const std::int64_t total = Frames();
  from = std::clamp<std::int64_t>(from, 0, total);
  to = std::clamp<std::int64_t>(to, from, total);
  const auto align = static_cast<std::size_t>(format.BlockAlign());
  return PeaksOf(format, data.data() + static_cast<std::size_t>(from) * align,
                 static_cast<std::size_t>(to - from) * align);
}

std::vector<std::int32_t> PeaksOf(const PcmFormat& format, const std::uint8_t* bytes,
                                  std::size_t size) {
  // Holds at least one entry, so channel 0 can be read even if the format has no channels.
  std::vector<std::int32_t> peaks(static_cast<std::size_t>(std::max(format.channels, 1)), 0);
  const auto width = static_cast<std::size_t>(format.bits_per_sample / 8);
  const auto align = static_cast<std::size_t>(format.BlockAlign());
  // An alignment of 0 would keep the loop below from ever advancing.
  if (width == 0 || align == 0) return peaks;
  // An incomplete frame at the end is left out.
  for (std::size_t frame = 0; frame + align <= size; frame += align) {
    for (std::size_t c = 0; c < peaks.size(); ++c) {
      // Taken in 32 bits, where the magnitude of -32768 still fits.
      const std::int32_t magnitude =
          std::abs(SampleAt(bytes + frame + c * width, format.bits_per_sample));
      peaks[c] = std::max(peaks[c], magnitude);
    }
  }
  return peaks;
}

}  // namespace cinelark::mci::wave
