// Kinds of media that classic programs play, through mciSendStringA: each opens by its
// extension at position 0, reports the length of its longest stream (in milliseconds
// and, with video, in frames) and plays to that end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "service_client.h"

namespace cinelark::testing {
namespace {

struct Kind {
  const char* file;
  // Of the longest stream: mpeg1.mpg's audio, 2 s past its video; mpeg1v.mpg's video,
  // 1 s past its audio.
  std::int64_t length_ms;
  std::int64_t length_frames = 0;  // at the video's rate; 0 without video
};

class MediaKinds : public ::testing::TestWithParam<Kind> {
 protected:
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

TEST_P(MediaKinds, OpenReportTheLengthAndPlayToTheEnd) {
  const Kind& kind = GetParam();
  ASSERT_EQ(Send("open " + Quoted(MediaPath(kind.file)) + " alias m").code, 0);
  // MPEG system streams keep the time stamps they start with (about 0.5 s): positions
  // still count from the start of the media.
  EXPECT_EQ(AskNumber("status m position"), 0);
  if (kind.length_frames != 0) {
    ASSERT_EQ(Send("set m time format frames").code, 0);
    EXPECT_LE(std::llabs(AskNumber("status m length") - kind.length_frames), 1);
    // From the beginning: the first frames, not a group of pictures later (where a seek
    // to an MPEG program stream's first time stamp lands). At 1 % speed a frame lasts
    // 4 s, so the play has not run on before the pause, however loaded the machine.
    ASSERT_EQ(Send("set m speed 10").code, 0);
    ASSERT_EQ(Send("play m from 0").code, 0);
    ASSERT_EQ(Send("pause m").code, 0);
    EXPECT_LE(AskNumber("status m position"), 2);
    ASSERT_EQ(Send("set m speed 1000").code, 0);
    ASSERT_EQ(Send("set m time format ms").code, 0);
  }
  const std::int64_t length = AskNumber("status m length");
  EXPECT_LE(std::llabs(length - kind.length_ms), 60) << length;
  ASSERT_EQ(Send("play m from " + std::to_string(length - 300) + " wait").code, 0);
  EXPECT_EQ(AskNumber("status m position"), length);
  EXPECT_EQ(Ask("status m mode"), "stopped");
  ASSERT_EQ(Send("seek m to start").code, 0);
  EXPECT_EQ(AskNumber("status m position"), 0);
}

INSTANTIATE_TEST_SUITE_P(Media, MediaKinds,
                         ::testing::Values(Kind{"audio.wma", 3000}, Kind{"mpeg1.mpg", 3000, 75},
                                           Kind{"mpeg1v.mpg", 3000, 75}, Kind{"tone.wav", 2000},
                                           Kind{"adpcm.wav", 2000}),
                         [](const ::testing::TestParamInfo<Kind>& param_info) {
                           std::string name = param_info.param.file;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace cinelark::testing
