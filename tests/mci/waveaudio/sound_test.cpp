// The waveaudio device's sound edits and WAV files, without GStreamer.
#include "sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "wav_file.h"

namespace cinelark::mci::wave {
namespace {

// Frames 0, 1, 2, ... of 16-bit stereo: left = frame, right = -frame.
Sound Ramp(std::int64_t frames) {
  // Two channels of 16 bits make a frame of 4 bytes, written low byte first. The channels have
  // opposite signs, so swapped or shifted samples show up in a comparison.
  Sound sound{{2, 8000, 16}, {}};
  for (std::int64_t i = 0; i < frames; ++i) {
    for (const auto value : {static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)}) {
      sound.data.push_back(static_cast<std::uint8_t>(value & 0xff));
      sound.data.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
    }
  }
  return sound;
}

// Copies the bytes of frames `from` up to but not including `to`. Both must lie within the sound,
// as nothing is clamped here.
std::vector<std::uint8_t> FramesOf(const Sound& sound, std::int64_t from, std::int64_t to) {
  const std::int64_t align = sound.format.BlockAlign();
  return {sound.data.begin() + from * align, sound.data.begin() + to * align};
}

// Each case edits its own copy of a ten-frame ramp, then checks the length and one frame that
// shows where the old sound went. Positions past the end are clamped: an insert at 99 appends.
TEST(Sound, EditsMoveWholeFrames) {
  struct Case {
    const char* what;
    void (*edit)(Sound&, const std::vector<std::uint8_t>&);
    std::int64_t frames;       // afterwards
    std::int64_t probe, from;  // frame `probe` now holds what frame `from` of the ramp held
  };
  // Inserting four frames at 3 gives 14, with old frame 3 now at 7. Overwriting at 2 replaces 2 to
  // 5 and leaves 6 alone; at 8 it runs over the end, so the sound grows to 12. Erase leaves out
  // its end: 2..6 removes four frames and old frame 6 moves to 2.
  const Case cases[] = {
      {"insert at 3", [](Sound& s, const auto& f) { s.Insert(3, f); }, 14, 7, 3},
      {"insert past the end", [](Sound& s, const auto& f) { s.Insert(99, f); }, 14, 9, 9},
      {"overwrite at 2", [](Sound& s, const auto& f) { s.Overwrite(2, f); }, 10, 6, 6},
      {"overwrite past the end", [](Sound& s, const auto& f) { s.Overwrite(8, f); }, 12, 7, 7},
      {"erase 2..6", [](Sound& s, const auto&) { s.Erase(2, 6); }, 6, 2, 6},
      {"erase beyond", [](Sound& s, const auto&) { s.Erase(8, 50); }, 8, 7, 7},
  };
  const Sound ramp = Ramp(10);
  // Frames 90 to 93 do not occur in the ten-frame ramp, so inserted sound cannot be mistaken for
  // old sound.
  const std::vector<std::uint8_t> four = FramesOf(Ramp(100), 90, 94);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sound sound = ramp;
    c.edit(sound, four);
    EXPECT_EQ(sound.Frames(), c.frames);
    EXPECT_EQ(FramesOf(sound, c.probe, c.probe + 1), FramesOf(ramp, c.from, c.from + 1));
  }
  // The table probes only frames of the old ramp; this checks that the inserted frames themselves
  // arrive whole and in order.
  Sound inserted = ramp;
  inserted.Insert(3, four);
  EXPECT_EQ(FramesOf(inserted, 3, 7), four);
}

// A peak is the largest absolute sample of its channel, so the negative right channel reads the
// same as the left. The end frame is excluded, giving 49 for 0 to 50, and clamped to the sound,
// giving 99 for 60 to 200.
TEST(Sound, PeaksPerChannelOnTheSampleScale) {
  const Sound ramp = Ramp(100);
  EXPECT_EQ(ramp.Peaks(0, 50), (std::vector<std::int32_t>{49, 49}));
  EXPECT_EQ(ramp.Peaks(60, 200), (std::vector<std::int32_t>{99, 99}));
  // 8-bit samples are unsigned around 128, so 128 is silence, 28 and 228 are both 100 away, and
  // 255 gives 127. The result is not scaled up to 16 bits.
  Sound eight{{1, 8000, 8}, {128, 128, 28, 228, 255}};
  EXPECT_EQ(eight.Peaks(0, 2), std::vector<std::int32_t>{0});
  EXPECT_EQ(eight.Peaks(0, 5), std::vector<std::int32_t>{127});
  // 24 bits: given on the 16-bit scale (the top two bytes).
  Sound wide{{1, 8000, 24}, {0x00, 0x00, 0xc0}};
  // The bytes are low first, so the top two read 0xc000, which is -16384 as a signed 16-bit value.
  EXPECT_EQ(wide.Peaks(0, 1), std::vector<std::int32_t>{16384});
}

// Gives each test a folder named after the process id, so test programs running side by side do
// not share files.
class WavFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "/wav-file-" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes as they are; formatted reading would skip those that
    // look like white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string dir_;
};

TEST_F(WavFileTest, WrittenFileReadsBackTheSameSound) {
  const Sound ramp = Ramp(1001);
  const std::string path = dir_ + "/ramp.wav";
  ASSERT_EQ(WriteWavFile(path, ramp), err::kOk);
  WavFile file;
  ASSERT_EQ(ReadWavFile(path, file), err::kOk);
  EXPECT_TRUE(file.pcm);
  EXPECT_EQ(file.format.tag, kFormatPcm);
  // 8000 frames a second times 4 bytes a frame.
  EXPECT_EQ(file.format.bytes_per_sec, 32000);
  EXPECT_EQ(file.format.block_align, 4);
  EXPECT_EQ(file.sound.format, ramp.format);
  EXPECT_EQ(file.sound.data, ramp.data);
  // The header is 12 bytes of RIFF and WAVE, 24 of fmt chunk and 8 of data chunk header.
  EXPECT_EQ(Read(path).size(), 44 + ramp.data.size());

  // An odd data size gets its pad byte, and the pad is not read back as sound.
  const Sound odd{{1, 8000, 8}, {1, 2, 3}};
  ASSERT_EQ(WriteWavFile(path, odd), err::kOk);
  // Three bytes of sound and one of padding. The file also shrinks from the ramp's size, so
  // writing replaces the old content, and the read below must likewise replace the sound already
  // in `file`.
  EXPECT_EQ(Read(path).size(), 44u + 4u);
  ASSERT_EQ(ReadWavFile(path, file), err::kOk);
  EXPECT_EQ(file.sound.data, odd.data);
  EXPECT_EQ(WriteWavFile(dir_ + "/no/such/folder.wav", odd), err::kFileNotSaved);
}

TEST_F(WavFileTest, HeadersOfEveryKind) {
  // RIFF, size, WAVE, then chunks.
  const auto riff = [](std::vector<std::uint8_t> chunks) {
    // The RIFF size stays 0 in every case, so the accepted ones also show that the reader does not
    // rely on it.
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
  };
  // fmt chunk of 16 bytes: tag, channels 1, 8000 Hz, byte rate, align, bits.
  const auto fmt = [](std::uint8_t tag, std::uint8_t align, std::uint8_t bits) {
    return std::vector<std::uint8_t>{'f',  'm',  't', ' ', 16,   0,    0, 0, tag,   0, 1,    0,
                                     0x40, 0x1f, 0,   0,   0x40, 0x1f, 0, 0, align, 0, bits, 0};
  };
  // The size says 3 but 4 bytes follow: a reader that did not skip the pad would look for the fmt
  // chunk one byte early.
  const std::vector<std::uint8_t> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  const std::vector<std::uint8_t> data{'d', 'a', 't', 'a', 4, 0, 0, 0, 10, 20, 30, 40};
  // A data chunk that claims more than the file holds (a recorder that died).
  const std::vector<std::uint8_t> cut{'d', 'a', 't', 'a', 0xff, 0xff, 0, 0, 10, 20, 30};
  const auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    Code code;
    bool pcm;
    std::size_t data_size;
  };
  // A cut data chunk claims 65535 bytes and yields the 3 that are there. Mu-law and 12-bit files
  // read without error, but with `pcm` false and no sound data. An fmt chunk must come before the
  // data, and an empty file is invalid, whereas a missing one is not found.
  const Case cases[] = {
      {"plain", riff(join({fmt(1, 1, 8), data})), err::kOk, true, 4},
      {"odd chunk before fmt", riff(join({list, fmt(1, 1, 8), data})), err::kOk, true, 4},
      {"cut data", riff(join({fmt(1, 1, 8), cut})), err::kOk, true, 3},
      {"mu-law", riff(join({fmt(7, 1, 8), data})), err::kOk, false, 0},
      {"12 bits", riff(join({fmt(1, 2, 12), data})), err::kOk, false, 0},
      {"no data", riff(fmt(1, 1, 8)), err::kInvalidFile, false, 0},
      {"data before fmt", riff(join({data, fmt(1, 1, 8)})), err::kInvalidFile, false, 0},
      {"not RIFF",
       {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
       err::kInvalidFile,
       false,
       0},
      {"empty", {}, err::kInvalidFile, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavFile file;
    EXPECT_EQ(ReadWavFile(Write("case.wav", c.bytes), file), c.code);
    // After a failed read only the code counts; the contents of `file` are not checked.
    if (c.code != err::kOk) continue;
    EXPECT_EQ(file.pcm, c.pcm);
    EXPECT_EQ(file.sound.data.size(), c.data_size);
  }
  WavFile file;
  EXPECT_EQ(ReadWavFile(dir_ + "/missing.wav", file), err::kFileNotFound);
}

}  // namespace
}  // namespace cinelark::mci::wave
