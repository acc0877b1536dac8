// Without a sound server the bin's sink discards the audio but keeps to the clock, so a
// second of audio still takes a second. Runs with PULSE_SERVER naming no server.
#include <gtest/gtest.h>

#include <chrono>

#include "audio_sink.h"
#include "level_meter.h"

namespace cinelark::mci::audio {
namespace {

TEST(NoSoundServer, PlaybackStillRunsInRealTime) {
  gst_init(nullptr, nullptr);
  std::string error;
  auto bin = AudioSink::Create(error);
  ASSERT_NE(bin, nullptr) << error;
  GstElement* pipeline = gst_pipeline_new("player");
  GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
  // Ten buffers of 0.1 s: one second of audio.
  g_object_set(source, "samplesperbuffer", 4800, "num-buffers", 10, nullptr);
  GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
  GstCaps* rate = gst_caps_from_string("audio/x-raw,rate=48000,channels=2");
  g_object_set(caps, "caps", rate, nullptr);
  gst_caps_unref(rate);
  gst_bin_add_many(GST_BIN(pipeline), source, caps, bin->Bin(), nullptr);
  ASSERT_TRUE(gst_element_link_many(source, caps, bin->Bin(), nullptr));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(testing::RunToEnd(pipeline, std::chrono::seconds(10)), "");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  gst_object_unref(pipeline);
  EXPECT_GE(elapsed, std::chrono::milliseconds(900));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

}  // namespace
}  // namespace cinelark::mci::audio
