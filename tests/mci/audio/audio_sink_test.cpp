// The gains of the audio sink bin, measured on what comes out of it when it is playbin's
// audio sink: the generated stereo clip (440 Hz left, 1000 Hz right, amplitude 1/8)
// played as fast as it decodes into a measuring sink.
#include "audio_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level_meter.h"

namespace cinelark::mci::audio {
namespace {

using namespace std::chrono_literals;
using testing::LevelMeter;

constexpr double kToneRms = 0.125 / 1.4142135623730951;  // a sine of amplitude 1/8

struct Step {
  enum { kVolume, kSwitch } what;
  Channel channel;
  std::int32_t value;  // volume, or 0/1 for off/on
};

struct GainRow {
  const char* name;
  std::vector<Step> steps;
  double left, right;        // expected linear gains
  std::int32_t left_volume;  // what Volume(kLeft) reports afterwards
  bool all_on;               // what On(kAll) reports afterwards
};

void PrintTo(const GainRow& row, std::ostream* os) { *os << row.name; }

void Apply(AudioSink& sink, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.what == Step::kVolume) {
      sink.SetVolume(s.channel, s.value);
    } else {
      sink.SetOn(s.channel, s.value != 0);
    }
  }
}

// playbin playing `file` with `sink` as its audio sink and no video.
GstElement* MakePlaybin(const std::string& file, GstElement* sink) {
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
  g_object_set(playbin, "uri", uri, "audio-sink", sink, "video-sink",
               gst_element_factory_make("fakesink", nullptr), nullptr);
  g_free(uri);
  return playbin;
}

class AudioSinkGains : public ::testing::TestWithParam<GainRow> {
 protected:
  void SetUp() override {
    gst_init(nullptr, nullptr);
    file_ = testing::MediaFile("audio.ogg");
    if (file_.empty()) GTEST_SKIP() << "generated media missing";
  }
  std::string file_;
  LevelMeter meter_;
};

TEST_P(AudioSinkGains, AreWhatComesOut) {
  const GainRow& row = GetParam();
  std::string error;
  auto sink = AudioSink::Create(error, meter_.MakeSink(false));
  ASSERT_NE(sink, nullptr) << error;
  Apply(*sink, row.steps);
  EXPECT_NEAR(sink->Gain(Channel::kLeft), row.left, 1e-9);
  EXPECT_NEAR(sink->Gain(Channel::kRight), row.right, 1e-9);
  EXPECT_EQ(sink->Volume(Channel::kLeft), row.left_volume);
  EXPECT_EQ(sink->On(Channel::kAll), row.all_on);

  GstElement* playbin = MakePlaybin(file_, sink->Bin());
  EXPECT_EQ(testing::RunToEnd(playbin, 20s), "");
  gst_object_unref(playbin);
  ASSERT_GT(meter_.Frames(), 48000 * 4) << "most of the 5 s clip came through";
  EXPECT_NEAR(meter_.Rms(0), row.left * kToneRms, 0.03 * kToneRms + 1e-4);
  EXPECT_NEAR(meter_.Rms(1), row.right * kToneRms, 0.03 * kToneRms + 1e-4);
}

using S = Step;
constexpr auto kVol = Step::kVolume;
constexpr auto kSw = Step::kSwitch;

const GainRow kGainRows[] = {
    {"Unity", {}, 1.0, 1.0, 1000, true},
    {"MasterHalf", {{kVol, Channel::kAll, 500}}, 0.5, 0.5, 1000, true},
    {"LeftQuarter", {{kVol, Channel::kLeft, 250}}, 0.25, 1.0, 250, true},
    {"RightSilent", {{kVol, Channel::kRight, 0}}, 1.0, 0.0, 1000, true},
    {"MasterTimesChannel",
     {{kVol, Channel::kAll, 500}, {kVol, Channel::kLeft, 500}},
     0.25,
     0.5,
     500,
     true},
    {"LeftOffKeepsItsVolume",
     {{kVol, Channel::kLeft, 700}, {kSw, Channel::kLeft, 0}},
     0.0,
     1.0,
     700,
     true},
    {"RightOff", {{kSw, Channel::kRight, 0}}, 1.0, 0.0, 1000, true},
    {"AllOff", {{kSw, Channel::kAll, 0}}, 0.0, 0.0, 1000, false},
    {"AllOffThenOnRestores",
     {{kVol, Channel::kRight, 400}, {kSw, Channel::kAll, 0}, {kSw, Channel::kAll, 1}},
     1.0,
     0.4,
     1000,
     true},
    {"LeftBackOnAtItsVolume",
     {{kSw, Channel::kLeft, 0}, {kVol, Channel::kLeft, 300}, {kSw, Channel::kLeft, 1}},
     0.3,
     1.0,
     300,
     true},
    {"BothChannelsOffOneByOne",
     {{kSw, Channel::kLeft, 0}, {kSw, Channel::kRight, 0}},
     0.0,
     0.0,
     1000,
     false},
    {"OutOfRangeIsClamped",
     {{kVol, Channel::kLeft, 5000}, {kVol, Channel::kAll, -3}},
     0.0,
     0.0,
     1000,
     true},
};

INSTANTIATE_TEST_SUITE_P(Rows, AudioSinkGains, ::testing::ValuesIn(kGainRows),
                         [](const ::testing::TestParamInfo<GainRow>& row) {
                           return std::string(row.param.name);
                         });

// The bin outlives either owner: the object may go first (playbin keeps the bin), and
// the setters keep working after playbin let go of it.
TEST(AudioSinkOwnership, EitherMayBeDestroyedFirst) {
  gst_init(nullptr, nullptr);
  std::string error;
  auto first = AudioSink::Create(error);
  ASSERT_NE(first, nullptr) << error;
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  g_object_set(playbin, "audio-sink", first->Bin(), nullptr);
  first.reset();
  GstElement* held = nullptr;
  g_object_get(playbin, "audio-sink", &held, nullptr);
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(GST_ELEMENT_NAME(held), "cinelark-audio-sink");
  gst_object_unref(held);
  gst_object_unref(playbin);

  auto second = AudioSink::Create(error);
  ASSERT_NE(second, nullptr) << error;
  playbin = gst_element_factory_make("playbin", nullptr);
  g_object_set(playbin, "audio-sink", second->Bin(), nullptr);
  gst_object_unref(playbin);
  second->SetVolume(Channel::kRight, 600);
  EXPECT_NEAR(second->Gain(Channel::kRight), 0.6, 1e-9);
}

// The slave method of every audio sink inside `bin`, at any depth.
std::vector<std::string> SlaveMethods(GstElement* bin) {
  std::vector<std::string> methods;
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method")) {
      gint method = -1;
      g_object_get(element, "slave-method", &method, nullptr);
      GEnumClass* kind = G_ENUM_CLASS(g_type_class_peek(
          g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method")->value_type));
      const GEnumValue* value = g_enum_get_value(kind, method);
      methods.emplace_back(value ? value->value_nick : "?");
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return methods;
}

// Audio sinks play at their device's rate instead of slaving to the pipeline's clock
// (slaving reads the sound server's stream time on every buffer, also when it is wrong):
// a sink given to the bin, and the one autoaudiosink picks when it leaves NULL.
TEST(AudioSinkClock, SinksDoNotSlave) {
  gst_init(nullptr, nullptr);
  GstElementFactory* pulse = gst_element_factory_find("pulsesink");
  if (!pulse) GTEST_SKIP() << "GStreamer's PulseAudio plugin is not installed";
  gst_object_unref(pulse);
  std::string error;
  auto given = AudioSink::Create(error, gst_element_factory_make("pulsesink", nullptr));
  ASSERT_NE(given, nullptr) << error;
  EXPECT_EQ(SlaveMethods(given->Bin()), std::vector<std::string>{"none"});

  auto picked = AudioSink::Create(error);
  ASSERT_NE(picked, nullptr) << error;
  ASSERT_NE(gst_element_set_state(picked->Bin(), GST_STATE_READY), GST_STATE_CHANGE_FAILURE);
  // With a sound server autoaudiosink picks pulsesink; without, a sink that has no
  // slave method at all.
  for (const std::string& method : SlaveMethods(picked->Bin())) EXPECT_EQ(method, "none");
  gst_element_set_state(picked->Bin(), GST_STATE_NULL);
}

// A bin that never reaches a pipeline (a device whose open fails after making it)
// closes the sink it opened, connected to the sound server, when it goes.
TEST(AudioSinkLifetime, ABinThatNoPipelineTookClosesItsSink) {
  gst_init(nullptr, nullptr);
  std::string error;
  auto sink = AudioSink::Create(error);
  ASSERT_NE(sink, nullptr) << error;
  const gst::Owned<GstElement> output{gst_bin_get_by_name(GST_BIN(sink->Bin()), "sink")};
  ASSERT_NE(output, nullptr);
  sink.reset();
  GstState state = GST_STATE_VOID_PENDING;
  gst_element_get_state(output.get(), &state, nullptr, 0);
  EXPECT_EQ(state, GST_STATE_NULL) << "the sink is still open";
  gst_element_set_state(output.get(), GST_STATE_NULL);
}

}  // namespace
}  // namespace cinelark::mci::audio
