// What the audio sink bin plays is heard at the sound server: a sine on both channels,
// played in real time into a null sink of the test's own, whose monitor is recorded and
// measured per channel after each change, made while playing.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "audio_sink.h"
#include "level_meter.h"
#include "null_sink.h"

namespace cinelark::mci::audio {
namespace {

using namespace std::chrono_literals;
using testing::LevelMeter;
using testing::NullSink;

struct Change {
  const char* what;
  enum { kVolume, kSwitch } kind;
  Channel channel;
  std::int32_t value;
  double left, right;  // gains heard afterwards, relative to the start
};

// Each level is measured over 0.3 s of the recording, once the change is heard.
constexpr std::int64_t kWindow = 14400;

// One sequence, each row building on the one before.
const Change kChanges[] = {
    {"volume 500", Change::kVolume, Channel::kAll, 500, 0.5, 0.5},
    {"left volume 200", Change::kVolume, Channel::kLeft, 200, 0.1, 0.5},
    {"volume 1000", Change::kVolume, Channel::kAll, 1000, 0.2, 1.0},
    {"right volume 600", Change::kVolume, Channel::kRight, 600, 0.2, 0.6},
    {"audio left off", Change::kSwitch, Channel::kLeft, 0, 0.0, 0.6},
    {"audio left on", Change::kSwitch, Channel::kLeft, 1, 0.2, 0.6},
    {"audio right off", Change::kSwitch, Channel::kRight, 0, 0.2, 0.0},
    {"audio all off", Change::kSwitch, Channel::kAll, 0, 0.0, 0.0},
    {"audio all on", Change::kSwitch, Channel::kAll, 1, 0.2, 0.6},
    {"left volume 1000", Change::kVolume, Channel::kLeft, 1000, 1.0, 0.6},
};

class HeardLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    gst_init(nullptr, nullptr);
    if (!sink_.Ok()) GTEST_SKIP() << "no sound server (PULSE_SERVER) to listen to";
    ASSERT_EQ(sink_.Record(meter_), "");
    ASSERT_TRUE(meter_.WaitForFrames(4800, 5s)) << "the recorder hears nothing";
  }
  void TearDown() override {
    if (player_) {
      gst_element_set_state(player_, GST_STATE_NULL);
      gst_object_unref(player_);
    }
  }

  // audiotestsrc (1000 Hz sine, amplitude 0.5, the same on both channels) ! the bin.
  void Play(AudioSink& bin) {
    player_ = gst_pipeline_new("player");
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    g_object_set(source, "freq", 1000.0, "volume", 0.5, nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    gst_bin_add_many(GST_BIN(player_), source, convert, bin.Bin(), nullptr);
    ASSERT_TRUE(gst_element_link_many(source, convert, bin.Bin(), nullptr));
    ASSERT_EQ(testing::StartPlaying(player_, 5s), "");
  }

  // The meter outlives the recorder that feeds it from its own thread: members go in
  // the reverse order, so the sink (and its recorder) stops first.
  LevelMeter meter_;
  NullSink sink_;
  GstElement* player_ = nullptr;
};

TEST_F(HeardLevels, FollowEachVolumeAndChannelChange) {
  std::string error;
  auto bin = AudioSink::Create(error);
  ASSERT_NE(bin, nullptr) << error;
  Play(*bin);
  const auto [left0, right0] = meter_.ListenUntil(kWindow, testing::SteadyAbove(0.2), 5s);
  ASSERT_GT(left0, 0.2) << "the tone is not heard on the left";
  ASSERT_GT(right0, 0.2) << "the tone is not heard on the right";

  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    // Changed from another thread than the one that built the bin, while it plays.
    std::thread([&] {
      if (c.kind == Change::kVolume) {
        bin->SetVolume(c.channel, c.value);
      } else {
        bin->SetOn(c.channel, c.value != 0);
      }
    }).join();
    const auto [left, right] =
        meter_.ListenUntil(kWindow, testing::AtGains(left0, right0, c.left, c.right, 0.05), 5s);
    EXPECT_NEAR(left, c.left * left0, 0.05 * left0);
    EXPECT_NEAR(right, c.right * right0, 0.05 * right0);
  }
}

}  // namespace
}  // namespace cinelark::mci::audio
