/*
 * Builds a table of named cases, each pairing an expected open result with a callable that creates
 * its file at a given path. Building the table touches no file: clips are read and output is
 * written when a case's callable runs. Generated and cut files are assembled whole in memory and
 * pass through WriteAll, while plain copies and the sparse file leave the bulk of the work to the
 * file system.
 */
#include "bad_media.h"

#include <cstdint>
#include <fstream>
#include <random>

#include "service_calls.h"

namespace cinelark::reliability {
namespace {

namespace fs = std::filesystem;

// The size is taken first so that one read fills the string. file_size throws for a missing clip,
// so absent media shows up as an exception instead of an empty case file.
std::string ReadAll(const fs::path& file) {
  std::string data(static_cast<std::size_t>(fs::file_size(file)), '\0');
  std::ifstream(file, std::ios::binary)
      .read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

// An existing file is replaced. The temporary stream closes at the end of the statement, so the
// bytes are in the file before a caller resizes it.
void WriteAll(const fs::path& file, const std::string& data) {
  std::ofstream(file, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The first `per_mille` thousandths of a clip, at least `minimum` bytes.
auto Prefix(const std::string& clip, int per_mille, std::size_t minimum = 0) {
  // Captures by value, because the callable outlives this function's arguments.
  return [clip, per_mille, minimum](const fs::path& file) {
    const std::string data = ReadAll(MediaFile(clip));
    // Multiplying before dividing keeps small shares from becoming zero: 30 per mille of 100000
    // bytes is 3000. A minimum beyond the clip's end yields the whole clip, since substr stops
    // there.
    const std::size_t n =
        std::max(minimum, data.size() * static_cast<std::size_t>(per_mille) / 1000);
    WriteAll(file, data.substr(0, n));
  };
}

auto PrefixBytes(const std::string& clip, std::size_t bytes) {
  return [clip, bytes](const fs::path& file) {
    WriteAll(file, ReadAll(MediaFile(clip)).substr(0, bytes));
  };
}

auto RandomBytes(std::size_t size, std::uint32_t seed, const std::string& header = {}) {
  return [size, seed, header](const fs::path& file) {
    // A fixed seed gives the same bytes on every run, so a failing case can be repeated.
    std::mt19937 gen(seed);
    // The header counts towards the size: after a 20-byte header, a 65536-byte file gets 65516
    // random bytes.
    std::string data = header;
    while (data.size() < size) data += static_cast<char>(gen() & 0xff);
    WriteAll(file, data);
  };
}

auto CopyOf(const std::string& clip) {
  // copy_file throws if the target exists, so the path must be fresh.
  return [clip](const fs::path& file) { fs::copy_file(MediaFile(clip), file); };
}

// Most significant byte first, as MP4 boxes store numbers: 20 becomes 00 00 00 14.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Least significant byte first, as RIFF files store numbers: 48000 becomes 80 BB 00 00.
std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// An MP4 whose movie box claims nearly 4 GB and holds a few bytes.
void HugeMovieBox(const fs::path& file) {
  // The box size counts itself: five fields of four bytes make 20.
  const std::string ftyp = Be32(20) + "ftypisom" + Be32(512) + "isom";
  WriteAll(file, ftyp + Be32(0xfffffff0u) + "moov" + Be32(108) + "mvhd" + std::string(100, '\0'));
}

// A WAV whose header declares nearly 4 GB of samples; 0.2 s are there.
void HugeWave(const fs::path& file) {
  // Two channels of two bytes at 48000 Hz make 192000 bytes a second; a fifth of that is 38400.
  const std::uint32_t rate = 48000, bytes = rate * 2 * 2 / 5;
  std::string header = "RIFF" + Le32(0xfffffff0u) + "WAVEfmt " + Le32(16);
  header += std::string{1, 0, 2, 0} + Le32(rate) + Le32(rate * 4) + std::string{4, 0, 16, 0};
  WriteAll(file, header + "data" + Le32(0xffffffe0u) + std::string(bytes, '\0'));
}

// 16 GB of zeros that take no disk space: an open must not read the whole file.
void SparseZeros(const fs::path& file) {
  // resize_file needs an existing file, so an empty one is created first.
  WriteAll(file, {});
  fs::resize_file(file, std::uintmax_t{16} << 30);
}

void Unreadable(const fs::path& file) {
  // The copy comes first, because the permissions can only be taken from a file that exists.
  CopyOf("clip320.mp4")(file);
  fs::permissions(file, fs::perms::none);
}

void Truncations(std::vector<BadMediaCase>& cases) {
  // These cuts are so short that an open has to fail; the proportional cuts below may still play.
  for (const std::size_t bytes : {16u, 200u, 2000u}) {
    cases.push_back({"mp4_cut_to_" + std::to_string(bytes) + "_bytes", Expect::kFails,
                     PrefixBytes("clip320.mp4", bytes)});
  }
  for (const int per_mille : {10, 50, 100, 250, 500, 750, 900, 990, 999}) {
    const std::string at = std::to_string(per_mille);
    cases.push_back(
        {"mp4_cut_at_" + at + "_per_mille", Expect::kEither, Prefix("clip320.mp4", per_mille)});
    cases.push_back({"webm_cut_at_" + at + "_per_mille", Expect::kEither,
                     Prefix("clip320.webm", per_mille), ".webm"});
  }
  cases.push_back({"mp4_1080p_cut_at_30_per_mille", Expect::kEither, Prefix("clip1080.mp4", 30)});
}

}  // namespace

std::vector<BadMediaCase> BadMediaCases() {
  std::vector<BadMediaCase> cases{
      {"missing_file", Expect::kNotFound, [](const fs::path&) {}},
      {"empty_file", Expect::kInvalid, [](const fs::path& f) { WriteAll(f, {}); }},
      {"directory", Expect::kFails, [](const fs::path& f) { fs::create_directory(f); }},
      {"unreadable_file", Expect::kNotFound, Unreadable, ".mp4", true},
      {"random_bytes", Expect::kInvalid, RandomBytes(64 << 10, 7)},
      {"random_bytes_after_an_mp4_header", Expect::kFails,
       RandomBytes(64 << 10, 11, Be32(20) + "ftypisom" + Be32(512) + "isom")},
      {"random_bytes_after_a_webm_header", Expect::kFails,
       RandomBytes(64 << 10, 13, std::string("\x1a\x45\xdf\xa3", 4)), ".webm"},
      {"text_file", Expect::kInvalid, CopyOf("notmedia.txt")},
      {"mp4_without_its_header", Expect::kInvalid, CopyOf("headless.mp4")},
      {"webm_named_mp4", Expect::kOpens, CopyOf("clip320.webm")},
      {"mp4_named_txt", Expect::kOpens, CopyOf("clip320.mp4"), ".txt"},
      {"mp4_declaring_a_4_GB_movie_box", Expect::kFails, HugeMovieBox},
      {"wav_declaring_4_GB_of_samples", Expect::kEither, HugeWave, ".wav"},
      {"sparse_16_GB_of_zeros", Expect::kFails, SparseZeros},
  };
  // Appended last, so the handwritten cases keep their places at the front.
  Truncations(cases);
  return cases;
}

}  // namespace cinelark::reliability
