// The device's volume and channel switches as heard: the stereo clip (440 Hz left,
// 1000 Hz right) played through a null sink of the test's own, its monitor measured
// per channel after each change.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "device_fixture.h"
#include "null_sink.h"

namespace cinelark::mci::test {
namespace {

using audio::testing::LevelMeter;
using audio::testing::NullSink;
using namespace std::chrono_literals;

// Measures both channels once at the default settings, then applies each row to the playing device
// and compares the new levels with that baseline as ratios. A row sets all three volumes and both
// switches, so its result does not depend on the row before. The test is skipped where the
// PulseAudio plugin or a sound server is missing.
struct LevelCase {
  const char* what;
  std::int32_t master, left, right;
  bool left_on, right_on;
  // Master and channel volume scale from 1000 as full: a right volume of 250 under a master of
  // 1000 gives 0.25, and a channel switched off gives 0 whatever its volume.
  double expect_left, expect_right;  // relative to the level at the defaults
};

constexpr LevelCase kCases[] = {
    {"master half", 500, 1000, 1000, true, true, 0.5, 0.5},
    {"left volume 0", 1000, 0, 1000, true, true, 0.0, 1.0},
    {"right volume 250", 1000, 1000, 250, true, true, 1.0, 0.25},
    {"left off keeps its volume", 1000, 1000, 1000, false, true, 0.0, 1.0},
    {"all off", 1000, 1000, 1000, false, false, 0.0, 0.0},
};

TEST(HeardLevels, VolumesAndChannelSwitchesChangeWhatIsHeard) {
  // The element factory lookup below needs GStreamer's registry, which is loaded by gst_init.
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  if (GstElementFactory* source = gst_element_factory_find("pulsesrc")) {
    gst_object_unref(source);
  } else {
    GTEST_SKIP() << "GStreamer's PulseAudio plugin is not installed";
  }
  NullSink sink;
  if (!sink.Ok()) GTEST_SKIP() << "no sound server";
  LevelMeter meter;
  ASSERT_EQ(sink.Record(meter), "");
  auto device = OpenOrFail("clip320.mp4", {WindowSpec::Kind::kOwn, 0});
  ASSERT_TRUE(device);
  // 0.1 s of the recording, once the change is heard.
  const auto measure = [&](const std::function<bool(double, double)>& heard) {
    // 4800 samples for 0.1 s means a recording at 48 kHz.
    return meter.ListenUntil(4800, heard, 5s);
  };
  ASSERT_EQ(device->Play(0, std::nullopt, false, false), err::kOk);
  const auto [baseLeft, baseRight] = measure(audio::testing::SteadyAbove(0.05));
  // The baselines divide the later readings, so silence here must stop the test before the ratios
  // lose their meaning.
  ASSERT_GT(baseLeft, 0.05);
  ASSERT_GT(baseRight, 0.05);
  for (const LevelCase& c : kCases) {
    ASSERT_EQ(device->SetVolume(Channel::kAll, c.master), err::kOk);
    ASSERT_EQ(device->SetVolume(Channel::kLeft, c.left), err::kOk);
    ASSERT_EQ(device->SetVolume(Channel::kRight, c.right), err::kOk);
    ASSERT_EQ(device->SetAudio(Channel::kLeft, c.left_on), err::kOk);
    ASSERT_EQ(device->SetAudio(Channel::kRight, c.right_on), err::kOk);
    // One channel switched on is enough to count as audio on; only the last row, with both off,
    // expects false.
    EXPECT_EQ(device->AudioOn(), c.left_on || c.right_on);
    const auto [left, right] =
        measure(audio::testing::AtGains(baseLeft, baseRight, c.expect_left, c.expect_right, 0.1));
    EXPECT_NEAR(left / baseLeft, c.expect_left, 0.1) << c.what;
    EXPECT_NEAR(right / baseRight, c.expect_right, 0.1) << c.what;
    ASSERT_EQ(device->SetAudio(Channel::kAll, true), err::kOk);
  }
  // The last row set 1000 and switched the channel off; switching it on again must leave that
  // volume as it was.
  EXPECT_EQ(device->Volume(Channel::kRight), 1000);
  // The accepted range is 0 to 1000, tried here one step beyond each end.
  EXPECT_EQ(device->SetVolume(Channel::kLeft, 1001), err::kOutOfRange);
  EXPECT_EQ(device->SetVolume(Channel::kAll, -1), err::kOutOfRange);
}

}  // namespace
}  // namespace cinelark::mci::test
