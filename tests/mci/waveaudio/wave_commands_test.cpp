// The waveaudio device end to end through mciSendStringA, on generated WAV files: one
// table of command strings per verb, each with the code and reply it gives. Playback
// goes to the sound server when there is one (these tests do not listen to it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "../command_table.h"

namespace cinelark::testing {
namespace {

// Devices belong to the process and outlive a single test, so all are closed before and after each
// one; otherwise an alias such as `t` would still be taken.
class WaveCommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Send("close all").code, 0); }
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

// Each refusal has its own code: 289 for an alias in use, 296 for a file that is not a wave sound,
// 275 for a missing file. "open new" needs both parts, giving 299 without an alias and 287 without
// a type. A new sound has length 0 and no file name.
TEST_F(WaveCommands, Open) {
  RunSteps({
      {"open {tone.wav} alias t"},  // by its extension
      {"status t mode", 0, "stopped"},
      {"status t position", 0, "0"},
      {"status t time format", 0, "milliseconds"},
      {"info t product", 0, "Cinelark Wave Audio"},
      {"open {tone.wav} type waveaudio alias t", 289},
      {"open {tone8.wav} type WaveAudio alias t8"},
      {"open {adpcm.wav} alias a"},
      {"open {mulaw.wav} type waveaudio alias m buffer 4"},
      {"open {notmedia.txt} type waveaudio alias x", 296},
      {"open {clip320.mp4} type waveaudio alias x", 296},
      {"open {missing.wav} alias x", 275},
      {"open new type waveaudio", 299},
      {"open new alias x", 287},
      {"open new type waveaudio alias r"},
      {"status r length", 0, "0"},
      {"info r file", 0, ""},
      {"open {tone.wav} type nosuchtype alias x", 306},
  });
  // The open refused with 289 must leave the first `t` as it was, still on its own file.
  EXPECT_EQ(Ask("info t file"), MediaPath("tone.wav"));
}

// The values follow from one another: 2 channels of 16 bits align to 4 bytes, and 22050 of those a
// second make 88200. The format tag reads as a word for PCM and as a number otherwise, 7 for
// mu-law. A new sound starts as 8-bit mono at 11025 Hz.
TEST_F(WaveCommands, StatusOfEachFormat) {
  RunSteps({
      {"open {tone.wav} alias t"},
      {"status t length", 0, "2000"},
      {"status t channels", 0, "2"},
      {"status t samplespersec", 0, "22050"},
      {"status t bitspersample", 0, "16"},
      {"status t alignment", 0, "4"},
      {"status t bytespersec", 0, "88200"},
      {"status t format tag", 0, "pcm"},
      {"status t ready", 0, "true"},
      {"status t level", 0, "0"},
      {"status t frame rate", 274},
      {"status t length position", 284},
      {"open {tone8.wav} alias t8"},
      {"status t8 length", 0, "1000"},
      {"status t8 bytespersec", 0, "11025"},
      {"status t8 alignment", 0, "1"},
      {"open {mulaw.wav} alias m"},
      {"status m format tag", 0, "7"},
      {"status m samplespersec", 0, "8000"},
      {"status m bitspersample", 0, "8"},
      {"status m length", 0, "2000"},
      {"open new type waveaudio alias r"},
      {"status r samplespersec", 0, "11025"},
      {"status r bitspersample", 0, "8"},
      {"status r channels", 0, "1"},
      {"status r format tag", 0, "pcm"},
  });
}

// Changing the format changes the unit and not the place: 2000 ms at 22050 Hz is 44100 samples or
// 176400 bytes, and sample 11025 reads as byte 44100. Byte 1001 lies inside the frame from 1000 to
// 1004, so the seek lands on 1004. 501 ms falls between two samples (11047.05) and must still read
// back as 501. A refused format leaves the old one in force.
TEST_F(WaveCommands, TimeFormats) {
  RunSteps({
      {"open {tone.wav} alias t"},
      {"set t time format samples"},
      {"status t time format", 0, "samples"},
      {"status t length", 0, "44100"},
      {"seek t to 11025"},
      {"status t position", 0, "11025"},
      {"set t time format bytes"},
      {"status t length", 0, "176400"},
      {"status t position", 0, "44100"},
      {"seek t to 1001"},  // a byte inside a frame: the frame's end
      {"status t position", 0, "1004"},
      {"seek t to 176401", 282},
      {"set t time format frames", 293},
      {"set t time format smpte", 293},
      {"status t time format", 0, "bytes"},
      {"set t time format ms"},
      {"seek t to 501"},
      {"status t position", 0, "501"},
      {"seek t to end"},
      {"status t position", 0, "2000"},
      {"seek t to start"},
      {"status t position", 0, "0"},
      // A compressed file counts bytes at its own byte rate: mu-law, one byte a sample.
      {"open {mulaw.wav} alias m"},
      {"set m time format bytes"},
      {"status m length", 0, "16000"},
      {"set m time format samples"},
      {"status m length", 0, "16000"},
      // The video device keeps its own two formats.
      {"open {clip320.mp4} alias v"},
      {"set v time format bytes", 293},
      {"set v time format samples", 293},
      {"status v time format", 0, "milliseconds"},
  });
}

// Ranges are checked before anything moves: the plays refused with 282 leave the position at 800,
// where the last good one ended. A play without "to" runs to the end, and resuming there has
// nothing left to play. Verbs that belong to video, such as "step", "where" and "setaudio", give
// 274.
TEST_F(WaveCommands, Play) {
  RunSteps({
      {"open {tone.wav} alias t"},
      {"play t from 500 to 800 wait"},
      {"status t position", 0, "800"},
      {"status t mode", 0, "stopped"},
      {"play t from 2001", 282},
      {"play t from 900 to 600", 282},
      {"play t to 2001", 282},
      {"status t position", 0, "800"},
      {"play t from 1800 wait"},
      {"status t position", 0, "2000"},
      {"resume t"},  // at the end it stays stopped
      {"status t mode", 0, "stopped"},
      {"play t from 0"},
      {"status t mode", 0, "playing"},
      {"pause t"},
      {"status t mode", 0, "paused"},
      {"resume t"},
      {"status t mode", 0, "playing"},
      {"stop t"},
      {"status t mode", 0, "stopped"},
      {"step t", 274},
      {"where t source", 274},
      {"setaudio t volume to 500", 274},
      {"open {adpcm.wav} alias a"},
      {"set a time format samples"},
      {"play a from 40000 wait"},
      {"status a mode", 0, "stopped"},
      {"open {tone8.wav} alias t8"},
      {"play t8 from 900 wait"},
      {"status t8 position", 0, "1000"},
      {"open new type waveaudio alias r"},
      {"play r wait"},  // nothing to play: done at once
      {"status r position", 0, "0"},
  });
  // The table cannot hold an exact number here, because the decoded length depends on whole ADPCM
  // blocks; what must hold is that the play ended exactly at the length the device reports.
  const std::int64_t played = AskNumber("status a position");
  EXPECT_EQ(played, AskNumber("status a length"));
  EXPECT_GE(played, 44100);  // 2 s at 22050 Hz; whole ADPCM blocks may add a little
  EXPECT_LE(played, 44100 + 2048);
}

// Shows that the position advances during a play and freezes at stop. The tone lasts 2000 ms, so
// at 300 there is plenty left for the mode to read "playing".
TEST_F(WaveCommands, PositionMovesWhilePlaying) {
  ASSERT_EQ(Send("open " + Quoted(MediaPath("tone.wav")) + " alias t").code, 0);
  ASSERT_EQ(Send("play t").code, 0);
  std::int64_t at = 0;
  // Stops as soon as 300 ms is reached. The 400 turns of at least 5 ms allow two seconds or more,
  // so a position that never moves fails the check below and does not loop for good.
  for (int i = 0; i < 400 && at < 300; ++i) {
    at = AskNumber("status t position");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(at, 300);
  EXPECT_EQ(Ask("status t mode"), "playing");
  EXPECT_GT(AskNumber("status t level"), 0);  // the tone being heard
  ASSERT_EQ(Send("stop t").code, 0);
  const std::int64_t stopped = AskNumber("status t position");
  // The clip may play on between the last poll and the stop, so the stopped position can be later
  // than `at` but not earlier. The second reading must be equal, as nothing moves any more.
  EXPECT_GE(stopped, at);
  EXPECT_EQ(AskNumber("status t position"), stopped);
}

// The derived values must agree with the rest: 2 channels of 16 bits align to 4, and 44100 times 4
// is 176400. A set command applies as a whole or not at all, so "bitspersample 8" has no effect
// when a later "channels 0" or "time format frames" is refused.
TEST_F(WaveCommands, SetTheFormatOfANewSound) {
  RunSteps({
      {"open new type waveaudio alias r"},
      // As classic programs send it: everything in one command, with the derived values.
      {"set r time format ms bitspersample 16 samplespersec 44100 channels 2 alignment 4 "
       "bytespersec 176400 format tag pcm"},
      {"status r bytespersec", 0, "176400"},
      {"status r alignment", 0, "4"},
      {"set r channels 9", 282},
      {"set r bitspersample 12", 282},
      {"set r samplespersec 500", 282},
      {"set r format tag adpcm", 290},
      {"set r bitspersample 8 channels 0", 282},  // nothing of a refused command applies
      {"status r bitspersample", 0, "16"},
      {"set r bitspersample 8 time format frames", 293},
      {"status r bitspersample", 0, "16"},
      {"open {tone.wav} alias t"},
      {"set t channels 1", 302},  // a sound that holds something keeps its format
      {"set t speed 500", 274},
  });
}

// Deleting 500 to 1500 of 2000 ms leaves 1000 and puts the position at the cut, 500; an end of
// 1001 is then out of range. In samples 22050 remain, so a delete from 22000 to the end takes the
// last 50.
TEST_F(WaveCommands, DeleteAndSave) {
  const std::string dir = ::testing::TempDir() + "/wave-delete-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // The folder `none` is never created, so saving there fails with 286, and the device keeps the
  // name from its last good save. The mu-law sound is later saved over out.wav, so `m2` reads the
  // new file with its length of 2000 ms.
  const std::map<std::string, std::string> files{{"out", dir + "/out.wav"},
                                                 {"nofolder", dir + "/none/out.wav"}};
  RunSteps({{"open {tone.wav} alias t"},
            {"delete t from 500 to 1500"},
            {"status t length", 0, "1000"},
            {"status t position", 0, "500"},
            {"delete t from 900 to 1001", 282},
            {"delete t from 900 to 800", 282},
            {"set t time format samples"},
            {"seek t to 22000"},
            {"delete t"},  // from the position to the end
            {"status t length", 0, "22000"},
            {"save t {out}"},
            {"save t {nofolder}", 286},
            {"info t file", 0, dir + "/out.wav"},
            {"open {out} alias saved"},
            {"set saved time format samples"},
            {"status saved length", 0, "22000"},
            {"status saved channels", 0, "2"},
            {"status saved samplespersec", 0, "22050"},
            {"open new type waveaudio alias r"},
            {"save r", 298},
            // A compressed file is saved as the PCM the device decoded.
            {"open {mulaw.wav} alias m"},
            {"save m {out}"},
            {"open {out} alias m2"},
            {"status m2 format tag", 0, "pcm"},
            {"status m2 bitspersample", 0, "16"},
            {"status m2 length", 0, "2000"}},
           files);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cinelark::testing
