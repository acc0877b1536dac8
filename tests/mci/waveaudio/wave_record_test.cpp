// Recording from the sound server's default input, heard for real: a 1000 Hz tone plays
// into a null sink of the test's own, whose monitor is the default input; the device
// records it, edits the recording and saves it, and the saved file is read back.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../command_table.h"
#include "null_sink.h"
#include "wav_file.h"

namespace cinelark::testing {
namespace {

using namespace std::chrono_literals;
using mci::audio::testing::NullSink;

class WaveRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    gst_init(nullptr, nullptr);
    if (!sink_.Ok()) GTEST_SKIP() << "no sound server (PULSE_SERVER) to record from";
    setenv("PULSE_SOURCE", (sink_.Name() + ".monitor").c_str(), 1);
    GError* error = nullptr;
    tone_ = gst_parse_launch(("audiotestsrc freq=1000 volume=0.5 is-live=true ! audioconvert ! "
                              "pulsesink device=" +
                              sink_.Name())
                                 .c_str(),
                             &error);
    ASSERT_NE(tone_, nullptr) << (error ? error->message : "");
    ASSERT_NE(gst_element_set_state(tone_, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    dir_ = ::testing::TempDir() + "/wave-record-" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(Send("close all").code, 0);
  }
  void TearDown() override {
    Send("close all");
    if (tone_) {
      gst_element_set_state(tone_, GST_STATE_NULL);
      gst_object_unref(tone_);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  NullSink sink_;
  GstElement* tone_ = nullptr;
  std::string dir_;
};

// The frequency of a 16-bit mono tone, from its zero crossings, and its RMS.
std::pair<double, double> ToneOf(const mci::wave::Sound& sound, std::int64_t from) {
  std::int64_t crossings = 0;
  double sum = 0;
  std::int16_t before = 0;
  const std::int64_t frames = sound.Frames();
  for (std::int64_t i = from; i < frames; ++i) {
    const auto sample =
        static_cast<std::int16_t>(sound.data[static_cast<std::size_t>(2 * i)] |
                                  sound.data[static_cast<std::size_t>(2 * i + 1)] << 8);
    if (i > from && (before < 0) != (sample < 0)) ++crossings;
    sum += static_cast<double>(sample) * sample;
    before = sample;
  }
  const double seconds = static_cast<double>(frames - from) / sound.format.samples_per_sec;
  return {static_cast<double>(crossings) / 2.0 / seconds,
          std::sqrt(sum / static_cast<double>(frames - from))};
}

TEST_F(WaveRecord, RecordsEditsAndSavesWhatTheInputPlays) {
  const std::map<std::string, std::string> files{{"out", dir_ + "/rec.wav"}};
  RunSteps({{"open new type waveaudio alias r"},
            {"set r bitspersample 16 samplespersec 48000 channels 1"},
            {"record r to 1000 wait"},
            {"status r mode", 0, "stopped"},
            {"status r length", 0, "1000"},
            {"status r position", 0, "1000"},
            {"set r channels 2", 302},
            {"save r {out}"},
            {"info r file", 0, dir_ + "/rec.wav"}},
           files);

  mci::wave::WavFile file;
  ASSERT_EQ(mci::wave::ReadWavFile(dir_ + "/rec.wav", file), mci::err::kOk);
  EXPECT_TRUE(file.pcm);
  EXPECT_EQ(file.format.channels, 1);
  EXPECT_EQ(file.format.samples_per_sec, 48000);
  EXPECT_EQ(file.format.bits_per_sample, 16);
  EXPECT_EQ(file.format.bytes_per_sec, 96000);
  ASSERT_EQ(file.sound.Frames(), 48000);
  // The second half: past any start-up silence of the input.
  const auto [frequency, rms] = ToneOf(file.sound, 24000);
  EXPECT_NEAR(frequency, 1000.0, 20.0);
  EXPECT_GT(rms, 0.5 * 32768 * 0.5 / std::sqrt(2.0));

  RunSteps({{"record r from 0 to 250 overwrite wait"},
            {"status r length", 0, "1000"},
            {"status r position", 0, "250"},
            {"record r from 0 to 250 insert wait"},
            {"status r length", 0, "1250"},
            {"record r from 1300", 282},
            {"delete r from 0 to 500"},
            {"status r length", 0, "750"},
            {"status r position", 0, "0"},
            {"set r time format samples"},
            {"status r length", 0, "36000"},
            {"save r"},  // to the file saved before
            {"open {out} alias saved"},
            {"set saved time format samples"},
            {"status saved length", 0, "36000"}},
           files);
}

TEST_F(WaveRecord, RecordingShowsItsLevelAndStopsWhereItGot) {
  RunSteps({{"open new type waveaudio alias r"},
            {"set r bitspersample 16 samplespersec 22050 channels 2"},
            {"record r"},
            {"status r mode", 0, "recording"}});
  // Stereo: left in the high 16 bits, right in the low ones; the tone is on both. The
  // first levels may still be of the input's start-up silence, or of the tone's first
  // moments: read until both channels carry it, for up to 2 s.
  const auto carries_tone = [](std::int64_t level) {
    return (level >> 16) > 8000 && (level & 0xffff) > 8000;
  };
  std::int64_t level = 0;
  for (int i = 0; i < 400 && !carries_tone(level); ++i) {
    level = AskNumber("status r level");
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_GT(level >> 16, 8000);
  EXPECT_GT(level & 0xffff, 8000);
  RunSteps({{"pause r"}, {"status r mode", 0, "paused"}, {"resume r"}, {"stop r"}});
  const std::int64_t length = AskNumber("status r length");
  EXPECT_GT(length, 0);
  EXPECT_EQ(AskNumber("status r position"), length);
  EXPECT_EQ(Ask("status r mode"), "stopped");
  EXPECT_EQ(Ask("status r level"), "0");
  ASSERT_EQ(Send("play r from 0 wait").code, 0);
  EXPECT_EQ(AskNumber("status r position"), length);
}

}  // namespace
}  // namespace cinelark::testing
