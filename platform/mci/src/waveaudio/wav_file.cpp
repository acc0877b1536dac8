/*
 * Turns the bytes of a RIFF WAVE file into a WavFile, and a PCM sound back into such a file.
 * Reading takes the whole file into memory, walks its chunks and lets ReadFormat() decide whether
 * the samples can be copied as they stand; a data chunk counts only once a format has been
 * accepted. Writing builds the header in a buffer, then sends header, samples and padding to a
 * temporary file that is renamed over the target. The small helpers assemble and split
 * little-endian numbers byte by byte.
 */
#include "wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace cinelark::mci::wave {
namespace {

constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// `size` is what the file really holds of the chunk, not what the chunk claims, so the checks on
// it keep the reads inside the buffer. The result says whether the format is usable at all;
// `file.pcm` is the narrower answer, whether the samples need no decoder.
bool ReadFormat(const std::uint8_t* p, std::uint32_t size, WavFile& file) {
  if (size < 16) return false;
  FileFormat& f = file.format;
  f.tag = Le16(p);
  f.channels = Le16(p + 2);
  // Clearing the top bit keeps a stated value of 2^31 or more from turning negative in the signed
  // field.
  f.samples_per_sec = static_cast<std::int32_t>(Le32(p + 4) & 0x7fffffff);
  f.bytes_per_sec = static_cast<std::int32_t>(Le32(p + 8) & 0x7fffffff);
  f.block_align = Le16(p + 12);
  f.bits_per_sample = Le16(p + 14);
  std::uint16_t effective = f.tag;
  // WAVE_FORMAT_EXTENSIBLE: the real tag is the first two bytes of the sub-format GUID.
  if (f.tag == kFormatExtensible && size >= 40) effective = Le16(p + 24);
  const bool plain_bits = f.bits_per_sample == 8 || f.bits_per_sample == 16 ||
                          f.bits_per_sample == 24 || f.bits_per_sample == 32;
  // Samples must be packed: 16-bit stereo needs a block of 2 * (16 / 8) = 4 bytes, and 24-bit
  // samples kept in 4-byte slots fail here. Passing also means block_align is not 0, which the
  // remainder taken in ReadWavFile() relies on.
  file.pcm = effective == kFormatPcm && plain_bits && f.channels > 0 && f.samples_per_sec > 0 &&
             f.block_align == f.channels * (f.bits_per_sample / 8);
  return f.channels > 0 && f.samples_per_sec > 0;
}

}  // namespace

Code ReadWavFile(const std::string& path, WavFile& file) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return err::kFileNotFound;
  if (static_cast<std::size_t>(in.tellg()) > kMaxSoundBytes) return err::kOutOfMemory;
  in.seekg(0);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return err::kInvalidFile;
  }
  file = {};
  bool have_format = false, have_data = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = Le32(chunk + 4);
    // The loop condition guarantees at + 8 <= size(), so this subtraction cannot wrap.
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - at - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      have_format = ReadFormat(chunk + 8, static_cast<std::uint32_t>(available), file);
    } else if (std::memcmp(chunk, "data", 4) == 0 && have_format) {
      have_data = true;
      if (file.pcm) {
        file.sound.format = {file.format.channels, file.format.samples_per_sec,
                             file.format.bits_per_sample};
        // Drops a torn last frame: with 4-byte frames and 10 bytes available, 8 are kept.
        const std::size_t whole =
            available - available % static_cast<std::size_t>(file.format.block_align);
        file.sound.data.assign(chunk + 8, chunk + 8 + whole);
      }
      break;
    }
    at += 8 + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
  }
  return have_format && have_data ? err::kOk : err::kInvalidFile;
}

Code WriteWavFile(const std::string& path, const Sound& sound) {
  const PcmFormat& f = sound.format;
  std::vector<std::uint8_t> header;
  const auto data_size = static_cast<std::uint32_t>(sound.data.size());
  PutTag(header, "RIFF");
  // 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8). Five data bytes
  // give 36 + 5 + 1 = 42, while the data chunk itself states 5, without the pad byte.
  Put32(header, 36 + data_size + (data_size & 1));
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put32(header, 16);
  Put16(header, kFormatPcm);
  Put16(header, static_cast<std::uint16_t>(f.channels));
  Put32(header, static_cast<std::uint32_t>(f.samples_per_sec));
  Put32(header, static_cast<std::uint32_t>(f.BytesPerSec()));
  Put16(header, static_cast<std::uint16_t>(f.BlockAlign()));
  Put16(header, static_cast<std::uint16_t>(f.bits_per_sample));
  PutTag(header, "data");
  Put32(header, data_size);

  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return err::kFileNotSaved;
  // A file that is replaced keeps its permissions; a new one gets the usual 0644.
  struct stat existing {};
  ::fchmod(fd, ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
  const std::uint8_t pad = 0;
  bool ok = true;
  using Piece = std::pair<const std::uint8_t*, std::size_t>;
  for (const auto& [p, n] :
       {Piece{header.data(), header.size()}, Piece{sound.data.data(), sound.data.size()},
        Piece{&pad, static_cast<std::size_t>(data_size & 1)}}) {
    std::size_t done = 0;
    // write() may take only part of a piece, so the loop goes on from where it stopped; once `ok`
    // is false the remaining pieces are skipped.
    while (ok && done < n) {
      const ssize_t written = ::write(fd, p + done, n - done);
      ok = written > 0;
      if (ok) done += static_cast<std::size_t>(written);
    }
  }
  // close() stands first so that the descriptor is released even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return err::kFileNotSaved;
  }
  return err::kOk;
}

}  // namespace cinelark::mci::wave
