// The display commands through mciSendStringA on the generated clip, a table of command
// strings per verb with the code and reply each gives: the aspect extension of `set`
// and `status`. What the picture then looks like is read back from the X server in
// gst/aspect_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>

#include "command_table.h"

namespace cinelark::testing {
namespace {

class DisplayCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Send("close all").code, 0);
    ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias v").code, 0);
  }
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

// Works without an X display too: the setting is kept for when a picture is shown.
TEST_F(DisplayCommands, SetAndStatusAspect) {
  RunSteps({
      {"status v aspect", 0, "stretch"},  // the classic behaviour
      {"set v aspect keep"},
      {"status v aspect", 0, "keep"},
      {"set v aspect CROP"},
      {"status v aspect", 0, "crop"},
      {"set v aspect keep test"},  // checked, not done
      {"status v aspect", 0, "crop"},
      {"set v aspect stretch"},
      {"status v aspect", 0, "stretch"},
      {"set v aspect letterbox", 290},
      {"set v aspect", 273},
      {"set v aspect keep speed 1000", 284},  // one setting per command
      {"where v destination", std::getenv("DISPLAY") ? 0 : 346, kAnyReply},
      {"open {audio.ogg} alias o"},
      {"set o aspect keep", 346},  // no picture
      {"open {tone.wav} alias w"},
      {"set w aspect keep", 274},
      {"status w aspect", 274},
  });
}

}  // namespace
}  // namespace cinelark::testing
