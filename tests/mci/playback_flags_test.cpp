// Flags and items of the classic playback commands that ported programs send, through
// mciSendStringA on the generated clip: the test flag, play and stop flags, seek
// exactly, the status items of a file, setaudio and setvideo switches.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "command_table.h"

namespace cinelark::testing {
namespace {

using PlaybackFlags = OpenClip;

TEST_F(PlaybackFlags, TestChecksAndDoesNothing) {
  RunSteps({
      {"play v test"},
      {"status v mode", 0, "stopped"},
      {"seek v to 1000 test"},
      {"status v position", 0, "0"},
      {"status v mode test", 0, ""},
      {"set v time format frames test"},
      {"status v time format", 0, "milliseconds"},
      {"play v frum 3 test", 259},  // the command itself is still checked
      {"play nosuch test", 263},
      {"play all test"},
      {"sysinfo all quantity test", 0, ""},
      {"sysinfo all name 99 test", 282},
      {"set cdaudio door open test"},
      {"open {clip320.mp4} alias w test", 259},
      {"close v test", 259},
      {"capability v can test", 0, "true"},
  });
}

TEST_F(PlaybackFlags, PlayAndStopFlags) {
  RunSteps({
      {"play v reverse", 274},  // files play forward only
      {"capability v can reverse", 0, "false"},
      {"status v mode", 0, "stopped"},
      {"play v from 4500 window wait"},
      {"status v position", 0, "5000"},
      {"play v from 0"},
      {"stop v hold"},
      {"status v mode", 0, "stopped"},
      {"open {tone.wav} alias w"},
      {"play w repeat", 274},  // the wave device plays a range once
      {"play w reverse", 274},
  });
}

// play ... repeat goes back to its `from` at the end of its range until it is stopped.
TEST_F(PlaybackFlags, RepeatLoopsWithinTheRangeUntilStopped) {
  ASSERT_EQ(Send("play v from 4600 repeat wait").code, 0);  // returns at once: no end
  std::int64_t last = AskNumber("status v position");
  bool wrapped = false;
  for (int i = 0; i < 1000 && !wrapped; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::int64_t now = AskNumber("status v position");
    wrapped = now < last;
    last = now;
  }
  EXPECT_TRUE(wrapped) << "the play did not start again";
  EXPECT_GE(last, 4600);
  EXPECT_EQ(Ask("status v mode"), "playing");
  ASSERT_EQ(Send("stop v").code, 0);
  EXPECT_EQ(Ask("status v mode"), "stopped");
  ASSERT_EQ(Send("play v from 4900 wait").code, 0);  // a plain play after it ends
  EXPECT_EQ(Ask("status v position"), "5000");
  EXPECT_EQ(Ask("status v mode"), "stopped");
}

TEST_F(PlaybackFlags, StatusItemsOfAFile) {
  RunSteps({
      {"status v media present", 0, "true"},
      {"status v number of tracks", 0, "1"},
      {"status v current track", 0, "1"},
      {"status v start position", 0, "0"},
      {"status v length track 1", 0, "5000"},
      {"status v position track 1", 0, "0"},
      {"status v length track 2", 282},
      {"status v length track", 270},
      {"status v audio stream", 0, "1"},
      {"status v video stream", 0, "1"},
      {"status v audio samplespersec", 0, "48000"},  // as decoded: AAC gives 32-bit floats
      {"status v audio bitspersample", 0, "32"},
      {"status v audio alignment", 0, "8"},
      {"status v audio bytespersec", 0, "384000"},
      {"status v forward", 0, "true"},
      {"status v monitor", 0, "file"},
      {"status v monitor input", 0, "file"},
      {"status v unsaved", 0, "false"},
      {"status v frames skipped", 0, "0"},
      {"status v seek exactly", 0, "on"},
      {"set v seek exactly off"},
      {"status v seek exactly", 0, "off"},
      {"seek v to 2000"},  // seeks stay exact
      {"status v position", 0, "2000"},
      {"set v seek exactly on"},
      {"status v seek exactly", 0, "on"},
      {"set v seek exactly maybe", 290},
      {"open {audio.ogg} alias o"},
      {"status o video stream", 0, "0"},
      {"status o audio stream", 0, "1"},
      {"open {tone.wav} alias w"},
      {"status w media present", 0, "true"},
      {"status w number of tracks", 0, "1"},
      {"status w start position", 0, "0"},
      {"status w length track 1", 0, "2000"},
      {"status w position track 0", 282},
      {"status w seek exactly", 274},
  });
}

TEST_F(PlaybackFlags, SetAudioAndSetVideoSwitches) {
  RunSteps({
      {"setaudio v volume to 600"},
      {"setaudio v off"},
      {"status v audio", 0, "off"},
      {"status v volume", 0, "600"},  // the volumes survive
      {"setaudio v on"},
      {"status v audio", 0, "on"},
      {"setaudio v left off"},
      {"status v audio", 0, "on"},  // the right channel still plays
      {"setaudio v right off"},
      {"status v audio", 0, "off"},
      {"setaudio v left on"},
      {"status v audio", 0, "on"},
      {"setaudio v right on"},
      {"setaudio v left maybe", 290},
      {"setaudio v on off", 284},
      {"setaudio v bass to 500", 274},
      {"setaudio v treble to 500", 274},
      {"status v bass", 274},
      {"status v treble", 274},
      {"status v left volume", 0, "1000"},
      {"setvideo v off"},
      {"status v video", 0, "off"},
      {"setvideo v on"},
      {"status v video", 0, "on"},
      {"setvideo v", 273},
      {"setvideo v brightness to 5", 259},
      {"open {tone.wav} alias w"},
      {"setaudio w off", 274},
      {"setvideo w off", 274},
  });
}

// The picture fills its display window: destination and window are one rectangle.
TEST_F(PlaybackFlags, PutAndWhereEveryRectangle) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  EXPECT_GT(AskNumber("status v window handle"), 0);
  RunSteps({
      {"where v source", 0, "0 0 320 240"},
      {"where v source max", 0, "0 0 320 240"},
      {"where v window", 0, "0 0 320 240"},
      {"put v destination at 0 0 160 120"},
      {"where v destination", 0, "0 0 160 120"},
      {"where v window", 0, "0 0 160 120"},
      {"put v destination"},  // back to the natural size
      {"where v destination", 0, "0 0 320 240"},
      {"put v window at 10 10 200 150"},
      {"where v destination", 0, "0 0 200 150"},
      {"put v destination at 0 0 160", 270},
      {"where v frame", 0, "0 0 320 240"},       // no frame buffer apart from the picture
      {"info v window text", 0, "clip320.mp4"},  // the file's name until a text is set
      {"window v text \"A \"\"quoted\"\" caption\""},
      {"info v window text", 0, "A \"quoted\" caption"},
      {"window v text", 269},
      {"window v state hide"},
      {"status v window visible", 0, "false"},
      {"window v state show"},
      {"status v window visible", 0, "true"},
      {"status v window minimized", 0, "false"},
      {"status v window maximized", 0, "false"},
      {"window v state minimize"},
      {"status v window minimized", 0, "true"},
      {"window v state restore"},
      {"status v window minimized", 0, "false"},
      {"open {audio.ogg} alias o"},
      {"where o window", 346},
      {"put o destination at 0 0 10 10", 346},
      {"window o text caption", 346},
      {"info o window text", 346},
      {"status o window handle", 346},
  });
}

}  // namespace
}  // namespace cinelark::testing
