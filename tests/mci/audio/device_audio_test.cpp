// The mpegvideo device's volume and channel commands, heard: the generated stereo file
// (440 Hz left, 1000 Hz right) plays into a null sink of the test's own whose monitor is
// measured per channel after each command.
#include <gtest/gtest.h>

#include "level_meter.h"
#include "mpegvideo_device.h"
#include "null_sink.h"

namespace cinelark::mci {
namespace {

using namespace std::chrono_literals;
using audio::testing::AtGains;
using audio::testing::LevelMeter;
using audio::testing::NullSink;
using audio::testing::SteadyAbove;

struct Command {
  const char* what;  // the command string it stands for
  enum { kVolume, kAudio } kind;
  Channel channel;
  std::int32_t value;  // volume, or 0/1 for off/on
  double left, right;  // gains heard afterwards, relative to the start
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.what; }

// Each level is measured over 0.15 s of the recording, once the command is heard.
constexpr std::int64_t kWindow = 7200;

// Each sequence builds on its rows before; two sequences so each fits the 5 s file.
const Command kVolumeCommands[] = {
    {"setaudio movie volume to 500", Command::kVolume, Channel::kAll, 500, 0.5, 0.5},
    {"setaudio movie left volume to 200", Command::kVolume, Channel::kLeft, 200, 0.1, 0.5},
    {"setaudio movie volume to 1000", Command::kVolume, Channel::kAll, 1000, 0.2, 1.0},
    {"setaudio movie right volume to 0", Command::kVolume, Channel::kRight, 0, 0.2, 0.0},
};
const Command kAudioCommands[] = {
    {"set movie audio left off", Command::kAudio, Channel::kLeft, 0, 0.0, 1.0},
    {"set movie audio right off", Command::kAudio, Channel::kRight, 0, 0.0, 0.0},
    {"set movie audio all on", Command::kAudio, Channel::kAll, 1, 1.0, 1.0},
    {"set movie audio all off", Command::kAudio, Channel::kAll, 0, 0.0, 0.0},
    {"set movie audio right on", Command::kAudio, Channel::kRight, 1, 0.0, 1.0},
};

class DeviceAudio : public ::testing::TestWithParam<std::vector<Command>> {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("CINELARK_TEST_MEDIA");
    file_ = std::string(dir ? dir : "") + "/audio.ogg";
    if (!dir) GTEST_SKIP() << "generated media missing";
    if (!sink_.Ok()) GTEST_SKIP() << "no sound server (PULSE_SERVER) to listen to";
    gst_init(nullptr, nullptr);
    ASSERT_EQ(sink_.Record(meter_), "");
    ASSERT_TRUE(meter_.WaitForFrames(4800, 5s)) << "the recorder hears nothing";
  }

  std::string file_;
  // The meter outlives the recorder that feeds it from its own thread: members go in
  // the reverse order, so the sink (and its recorder) stops first.
  LevelMeter meter_;
  NullSink sink_;
};

Code Send(MpegVideoDevice& device, const Command& c) {
  return c.kind == Command::kVolume ? device.SetVolume(c.channel, c.value)
                                    : device.SetAudio(c.channel, c.value != 0);
}

TEST_P(DeviceAudio, EachCommandIsHeard) {
  std::unique_ptr<MpegVideoDevice> device;
  ASSERT_EQ(MpegVideoDevice::Open(file_, {}, device), err::kOk);
  ASSERT_EQ(device->Play(std::nullopt, std::nullopt, false, false), err::kOk);
  const auto [left0, right0] = meter_.ListenUntil(kWindow, SteadyAbove(0.05), 3s);
  ASSERT_GT(left0, 0.05) << "the left tone is not heard";
  ASSERT_GT(right0, 0.05) << "the right tone is not heard";
  for (const Command& c : GetParam()) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Send(*device, c), err::kOk);
    const auto [left, right] =
        meter_.ListenUntil(kWindow, AtGains(left0, right0, c.left, c.right, 0.06), 3s);
    EXPECT_NEAR(left, c.left * left0, 0.06 * left0);
    EXPECT_NEAR(right, c.right * right0, 0.06 * right0);
    EXPECT_EQ(device->AudioOn(), c.left > 0 || c.right > 0 || c.kind == Command::kVolume);
  }
  EXPECT_EQ(device->CurrentMode(), Mode::kPlaying) << "the sequence must fit the 5 s file";
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DeviceAudio,
    ::testing::Values(std::vector<Command>(std::begin(kVolumeCommands), std::end(kVolumeCommands)),
                      std::vector<Command>(std::begin(kAudioCommands), std::end(kAudioCommands))),
    [](const auto& row) {
      return row.index == 0 ? std::string("Volumes") : std::string("ChannelSwitches");
    });

}  // namespace
}  // namespace cinelark::mci
