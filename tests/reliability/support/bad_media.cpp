#include "bad_media.h"

#include <cstdint>
#include <fstream>
#include <random>

#include "service_calls.h"

namespace cinelark::reliability {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::string data(static_cast<std::size_t>(fs::file_size(file)), '\0');
  std::ifstream(file, std::ios::binary)
      .read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

void writeAll(const fs::path& file, const std::string& data) {
  std::ofstream(file, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The first `perMille` thousandths of a clip, at least `minimum` bytes.
auto prefix(std::string clip, int perMille, std::size_t minimum = 0) {
  return [clip, perMille, minimum](const fs::path& file) {
    const std::string data = readAll(mediaFile(clip));
    const std::size_t n =
        std::max(minimum, data.size() * static_cast<std::size_t>(perMille) / 1000);
    writeAll(file, data.substr(0, n));
  };
}

auto prefixBytes(std::string clip, std::size_t bytes) {
  return [clip, bytes](const fs::path& file) {
    writeAll(file, readAll(mediaFile(clip)).substr(0, bytes));
  };
}

auto randomBytes(std::size_t size, std::uint32_t seed, std::string header = {}) {
  return [size, seed, header](const fs::path& file) {
    std::mt19937 gen(seed);
    std::string data = header;
    while (data.size() < size) data += static_cast<char>(gen() & 0xff);
    writeAll(file, data);
  };
}

auto copyOf(std::string clip) {
  return [clip](const fs::path& file) { fs::copy_file(mediaFile(clip), file); };
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// An MP4 whose movie box claims nearly 4 GB and holds a few bytes.
void hugeMovieBox(const fs::path& file) {
  const std::string ftyp = be32(20) + "ftypisom" + be32(512) + "isom";
  writeAll(file, ftyp + be32(0xfffffff0u) + "moov" + be32(108) + "mvhd" + std::string(100, '\0'));
}

// A WAV whose header declares nearly 4 GB of samples; 0.2 s are there.
void hugeWave(const fs::path& file) {
  const std::uint32_t rate = 48000, bytes = rate * 2 * 2 / 5;
  std::string header = "RIFF" + le32(0xfffffff0u) + "WAVEfmt " + le32(16);
  header += std::string{1, 0, 2, 0} + le32(rate) + le32(rate * 4) + std::string{4, 0, 16, 0};
  writeAll(file, header + "data" + le32(0xffffffe0u) + std::string(bytes, '\0'));
}

// 16 GB of zeros that take no disk space: an open must not read the whole file.
void sparseZeros(const fs::path& file) {
  writeAll(file, {});
  fs::resize_file(file, std::uintmax_t{16} << 30);
}

void unreadable(const fs::path& file) {
  copyOf("clip320.mp4")(file);
  fs::permissions(file, fs::perms::none);
}

void truncations(std::vector<BadMediaCase>& cases) {
  for (const std::size_t bytes : {16u, 200u, 2000u}) {
    cases.push_back({"mp4_cut_to_" + std::to_string(bytes) + "_bytes", Expect::Fails,
                     prefixBytes("clip320.mp4", bytes)});
  }
  for (const int perMille : {10, 50, 100, 250, 500, 750, 900, 990, 999}) {
    const std::string at = std::to_string(perMille);
    cases.push_back(
        {"mp4_cut_at_" + at + "_per_mille", Expect::Either, prefix("clip320.mp4", perMille)});
    cases.push_back({"webm_cut_at_" + at + "_per_mille", Expect::Either,
                     prefix("clip320.webm", perMille), ".webm"});
  }
  cases.push_back({"mp4_1080p_cut_at_30_per_mille", Expect::Either, prefix("clip1080.mp4", 30)});
}

}  // namespace

std::vector<BadMediaCase> badMediaCases() {
  std::vector<BadMediaCase> cases{
      {"missing_file", Expect::NotFound, [](const fs::path&) {}},
      {"empty_file", Expect::Invalid, [](const fs::path& f) { writeAll(f, {}); }},
      {"directory", Expect::Fails, [](const fs::path& f) { fs::create_directory(f); }},
      {"unreadable_file", Expect::NotFound, unreadable, ".mp4", true},
      {"random_bytes", Expect::Invalid, randomBytes(64 << 10, 7)},
      {"random_bytes_after_an_mp4_header", Expect::Fails,
       randomBytes(64 << 10, 11, be32(20) + "ftypisom" + be32(512) + "isom")},
      {"random_bytes_after_a_webm_header", Expect::Fails,
       randomBytes(64 << 10, 13, std::string("\x1a\x45\xdf\xa3", 4)), ".webm"},
      {"text_file", Expect::Invalid, copyOf("notmedia.txt")},
      {"mp4_without_its_header", Expect::Invalid, copyOf("headless.mp4")},
      {"webm_named_mp4", Expect::Opens, copyOf("clip320.webm")},
      {"mp4_named_txt", Expect::Opens, copyOf("clip320.mp4"), ".txt"},
      {"mp4_declaring_a_4_GB_movie_box", Expect::Fails, hugeMovieBox},
      {"wav_declaring_4_GB_of_samples", Expect::Either, hugeWave, ".wav"},
      {"sparse_16_GB_of_zeros", Expect::Fails, sparseZeros},
  };
  truncations(cases);
  return cases;
}

}  // namespace cinelark::reliability
