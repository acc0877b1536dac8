// The mpegvideo device's transport on the generated media: opening, lengths and
// positions in both time formats, modes, play ranges, the end of media and speed.
#include <gst/audio/audio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "device_fixture.h"
#include "pipeline.h"
#include "x_probe.h"

// A sink bin that offers the pipeline a clock which, once told to, jumps centuries
// ahead, as a PulseAudio stream's clock can just after an uncork. Plain C types for
// GObject.
struct JumpingSink {
  GstBin parent;
  GstClock* clock;
  std::atomic<bool>* jumped;
};
struct JumpingSinkClass {
  GstBinClass parent_class;
};

namespace {

GObjectClass* jumpingSinkParent = nullptr;

// Real time until the jump, then far past what a clock wait can represent (the audio
// clock never goes back, so it stays there).
GstClockTime jumpingTime(GstClock*, gpointer data) {
  const auto* jumped = static_cast<std::atomic<bool>*>(data);
  const GstClockTime now = static_cast<GstClockTime>(g_get_monotonic_time()) * GST_USECOND;
  return jumped->load() ? now + 0xD000000000000000ull : now;
}

GstClock* jumpingSinkProvideClock(GstElement* element) {
  return GST_CLOCK(gst_object_ref(reinterpret_cast<JumpingSink*>(element)->clock));
}

void jumpingSinkDispose(GObject* object) {
  auto* self = reinterpret_cast<JumpingSink*>(object);
  if (self->clock) gst_object_unref(self->clock);
  self->clock = nullptr;
  delete self->jumped;
  self->jumped = nullptr;
  jumpingSinkParent->dispose(object);
}

void jumpingSinkClassInit(gpointer klass, gpointer) {
  jumpingSinkParent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->dispose = jumpingSinkDispose;
  GST_ELEMENT_CLASS(klass)->provide_clock = jumpingSinkProvideClock;
}

void jumpingSinkInit(GTypeInstance* instance, gpointer) {
  auto* self = reinterpret_cast<JumpingSink*>(instance);
  self->jumped = new std::atomic<bool>(false);
  self->clock = gst_audio_clock_new("jumping-clock", jumpingTime, self->jumped, nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  g_object_set(sink, "sync", TRUE, nullptr);
  gst_bin_add(GST_BIN(self), sink);
  GstPad* target = gst_element_get_static_pad(sink, "sink");
  gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("sink", target));
  gst_object_unref(target);
  GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_PROVIDE_CLOCK);
}

GType jumpingSinkType() {
  static const GType type = g_type_register_static_simple(
      GST_TYPE_BIN, "CinelarkTestJumpingSink", sizeof(JumpingSinkClass), jumpingSinkClassInit,
      sizeof(JumpingSink), jumpingSinkInit, GTypeFlags{});
  return type;
}

}  // namespace

namespace cinelark::mci::test {
namespace {

using namespace std::chrono_literals;

struct OpenCase {
  const char* file;
  Code expected;
};

class OpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenTest, ReportsWhatIsWrongWithTheFile) {
  std::unique_ptr<MpegVideoDevice> device;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(MpegVideoDevice::open(media(GetParam().file), {}, device), GetParam().expected);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 9s) << "open must be bounded";
  EXPECT_EQ(device != nullptr, GetParam().expected == err::kOk);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenTest,
                         ::testing::Values(OpenCase{"clip320.mp4", err::kOk},
                                           OpenCase{"clip320.webm", err::kOk},
                                           OpenCase{"truncated.mp4", err::kOk},
                                           OpenCase{"audio.ogg", err::kOk},
                                           OpenCase{"missing.mp4", err::kFileNotFound},
                                           OpenCase{".", err::kFileNotFound},
                                           OpenCase{"headless.mp4", err::kInvalidFile},
                                           OpenCase{"notmedia.txt", err::kInvalidFile}),
                         [](const auto& param) { return testName(param.param.file); });

struct ClipCase {
  const char* file;
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    device = openOrFail(GetParam().file);
    ASSERT_TRUE(device);
  }
  std::unique_ptr<MpegVideoDevice> device;
};

TEST_P(ClipTest, OpensStoppedAtZeroWithTheDefaults) {
  EXPECT_EQ(device->mode(), Mode::Stopped);
  EXPECT_EQ(device->position(), 0);
  EXPECT_EQ(device->timeFormat(), TimeFormat::Milliseconds);
  EXPECT_EQ(device->speed(), 1000);
  EXPECT_EQ(device->volume(Channel::All), 1000);
  EXPECT_TRUE(device->audioOn());
  EXPECT_TRUE(device->videoOn());
  EXPECT_TRUE(device->hasVideo());
  EXPECT_EQ(device->bitsPerPixel(), 12);
  EXPECT_EQ(device->nominalFrameRate(), 25000);
  EXPECT_EQ(device->frameRate(), 25000);
}

TEST_P(ClipTest, LengthInBothFormats) {
  EXPECT_NEAR(static_cast<double>(device->length()), kClipMs, 50);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  EXPECT_EQ(device->length(), kClipFrames);
}

struct SeekCase {
  TimeFormat format;
  std::int64_t to;
};

TEST_P(ClipTest, SeeksReadBackExactlyInBothFormats) {
  const SeekCase cases[] = {{TimeFormat::Frames, 1},        {TimeFormat::Frames, 62},
                            {TimeFormat::Frames, 124},      {TimeFormat::Milliseconds, 1234},
                            {TimeFormat::Milliseconds, 40}, {TimeFormat::Frames, 0}};
  for (const SeekCase& c : cases) {
    ASSERT_EQ(device->setTimeFormat(c.format), err::kOk);
    ASSERT_EQ(device->seekTo(c.to), err::kOk) << c.to;
    EXPECT_EQ(device->position(), c.to);
    EXPECT_EQ(device->mode(), Mode::Stopped);
  }
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  ASSERT_EQ(device->seekTo(1000 / 40), err::kOk);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Milliseconds), err::kOk);
  // Frame 25 starts at 1 s after the first frame, which WebM puts a few ms in.
  EXPECT_GE(device->position(), 1000);
  EXPECT_LT(device->position(), 1010);
  ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
  EXPECT_EQ(device->position(), 25);
}

TEST_P(ClipTest, SeekToEndAndStartAndOutOfRange) {
  for (TimeFormat format : {TimeFormat::Milliseconds, TimeFormat::Frames}) {
    ASSERT_EQ(device->setTimeFormat(format), err::kOk);
    ASSERT_EQ(device->seekToEnd(), err::kOk);
    EXPECT_EQ(device->position(), device->length());
    ASSERT_EQ(device->seekTo(device->length()), err::kOk);
    EXPECT_EQ(device->position(), device->length());
    ASSERT_EQ(device->seekToStart(), err::kOk);
    EXPECT_EQ(device->position(), 0);
    ASSERT_EQ(device->seekTo(10), err::kOk);
    EXPECT_EQ(device->seekTo(device->length() + 1), err::kOutOfRange);
    EXPECT_EQ(device->seekTo(-1), err::kOutOfRange);
    EXPECT_EQ(device->position(), 10) << "a refused seek changes nothing";
  }
}

TEST_P(ClipTest, ModeTransitions) {
  ASSERT_EQ(device->seekTo(1000), err::kOk);
  EXPECT_EQ(device->pause(), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Paused) << "pause on a stopped device";
  EXPECT_EQ(device->position(), 1000);
  EXPECT_EQ(device->resume(), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Playing);
  EXPECT_EQ(device->resume(), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Playing) << "resume while playing does nothing";
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(device->pause(), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Paused);
  const std::int64_t paused = device->position();
  EXPECT_GT(paused, 1000);
  EXPECT_LT(paused, 2500);
  EXPECT_EQ(device->stop(), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Stopped);
  EXPECT_EQ(device->position(), paused) << "stop keeps the position";
  EXPECT_EQ(device->resume(), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Playing) << "resume from stopped plays on";
  EXPECT_EQ(device->stop(), err::kOk);
  EXPECT_GE(device->position(), paused);
}

struct RangeCase {
  TimeFormat format;
  std::int64_t from, to;
};

TEST_P(ClipTest, PlayFromToWaitEndsStoppedAtTo) {
  const RangeCase cases[] = {{TimeFormat::Milliseconds, 1000, 1400}, {TimeFormat::Frames, 10, 20}};
  for (const RangeCase& c : cases) {
    ASSERT_EQ(device->setTimeFormat(c.format), err::kOk);
    ASSERT_EQ(device->play(c.from, c.to, false, true), err::kOk);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_EQ(device->position(), c.to);
  }
}

TEST_P(ClipTest, PlayRangeErrorsChangeNothing) {
  ASSERT_EQ(device->seekTo(500), err::kOk);
  const std::int64_t length = device->length();
  const RangeCase cases[] = {{TimeFormat::Milliseconds, -1, 100},
                             {TimeFormat::Milliseconds, 0, length + 1},
                             {TimeFormat::Milliseconds, 2000, 1000},
                             {TimeFormat::Milliseconds, length + 1, length + 2}};
  for (const RangeCase& c : cases) {
    EXPECT_EQ(device->play(c.from, c.to, false, false), err::kOutOfRange) << c.from << " " << c.to;
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_EQ(device->position(), 500);
  }
}

TEST_P(ClipTest, EndOfMediaLeavesItStoppedAtTheLength) {
  for (TimeFormat format : {TimeFormat::Milliseconds, TimeFormat::Frames}) {
    ASSERT_EQ(device->setTimeFormat(TimeFormat::Milliseconds), err::kOk);
    ASSERT_EQ(device->play(device->length() - 300, std::nullopt, false, true), err::kOk);
    ASSERT_EQ(device->setTimeFormat(format), err::kOk);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_EQ(device->position(), device->length());
    EXPECT_EQ(device->resume(), err::kOk);
    EXPECT_EQ(device->mode(), Mode::Stopped) << "resume at the end stays stopped";
  }
}

TEST_P(ClipTest, EndOfMediaIsTakenInWithoutWaiting) {
  ASSERT_EQ(device->play(device->length() - 200, std::nullopt, false, false), err::kOk);
  EXPECT_TRUE(eventually([&] { return device->mode() == Mode::Stopped; }, 3000));
  EXPECT_EQ(device->position(), device->length());
}

TEST_P(ClipTest, SpeedScalesTheAdvanceOfThePosition) {
  EXPECT_EQ(device->setSpeed(0), err::kOutOfRange);
  EXPECT_EQ(device->setSpeed(16001), err::kOutOfRange);
  for (std::int32_t speed : {500, 2000}) {
    ASSERT_EQ(device->setSpeed(speed), err::kOk);
    EXPECT_EQ(device->speed(), speed);
    ASSERT_EQ(device->play(500, std::nullopt, false, false), err::kOk);
    std::this_thread::sleep_for(150ms);  // past the start of playback
    const auto t0 = std::chrono::steady_clock::now();
    const std::int64_t p0 = device->position();
    std::this_thread::sleep_for(600ms);
    const std::int64_t p1 = device->position();
    const double real =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double ratio = static_cast<double>(p1 - p0) / real;
    EXPECT_NEAR(ratio, speed / 1000.0, speed / 1000.0 * 0.25) << "speed " << speed;
    ASSERT_EQ(device->stop(), err::kOk);
  }
}

TEST_P(ClipTest, SpeedChangedWhilePlayingKeepsPlaying) {
  ASSERT_EQ(device->play(0, std::nullopt, false, false), err::kOk);
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(device->setSpeed(2000), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Playing);
  std::this_thread::sleep_for(500ms);
  EXPECT_GT(device->position(), 900);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipTest,
                         ::testing::Values(ClipCase{"clip320.mp4"}, ClipCase{"clip320.webm"}),
                         [](const auto& param) { return std::string(param.param.file).substr(8); });

TEST(AudioOnly, PlaysAndAnswersWindowCommandsWithNoWindow) {
  auto device = openOrFail("audio.ogg");
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->hasVideo());
  EXPECT_NEAR(static_cast<double>(device->length()), kClipMs, 50);
  Rect rect;
  EXPECT_EQ(device->whereSource(rect), err::kNoWindow);
  EXPECT_EQ(device->whereDestination(false, rect), err::kNoWindow);
  EXPECT_EQ(device->whereDestination(true, rect), err::kNoWindow);
  EXPECT_EQ(device->putWindow(Rect{0, 0, 100, 100}), err::kNoWindow);
  EXPECT_EQ(device->putWindow(std::nullopt), err::kNoWindow);
  EXPECT_EQ(device->setWindowState(WindowState::Hide), err::kNoWindow);
  ASSERT_EQ(device->play(4500, std::nullopt, false, true), err::kOk);
  EXPECT_EQ(device->position(), device->length());
}

TEST(Truncated, PlaysToItsEarlyEnd) {
  auto device = openOrFail("truncated.mp4");
  ASSERT_TRUE(device);
  ASSERT_EQ(device->play(1000, std::nullopt, false, true), err::kOk);
  EXPECT_EQ(device->mode(), Mode::Stopped);
}

TEST(FileNames, BlanksAndNonAsciiCharacters) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("cinelark name test " + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path copy = dir / "clip with blanks \xC3\xA9t\xC3\xA9 \xE6\x98\xA0\xE7\x94\xBB.mp4";
  fs::copy_file(media("clip320.mp4"), copy, fs::copy_options::overwrite_existing);
  std::unique_ptr<MpegVideoDevice> device;
  EXPECT_EQ(MpegVideoDevice::open(copy.string(), {}, device), err::kOk);
  if (device) {
    ASSERT_EQ(device->setTimeFormat(TimeFormat::Frames), err::kOk);
    EXPECT_EQ(device->length(), kClipFrames);
  }
  device.reset();
  fs::remove_all(dir);
}

// The pipeline keeps time by the system clock: a play ends on time although the clock
// its audio sink offers jumps while it plays.
TEST(PipelineClock, PlayEndsWhenTheAudioSinksClockJumps) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GstElement* video = gst_element_factory_make("fakesink", nullptr);
  g_object_set(video, "sync", TRUE, nullptr);
  auto* audio = static_cast<JumpingSink*>(g_object_new(jumpingSinkType(), nullptr));
  gst::EventBox events;
  auto pipeline = gst::Pipeline::create(gst::fileUri(media("clip320.mp4")), video,
                                        GST_ELEMENT(audio), events, {});
  ASSERT_TRUE(pipeline);
  ASSERT_TRUE(pipeline->setState(GST_STATE_PAUSED));
  ASSERT_TRUE(pipeline->waitSettled(5000ms));
  ASSERT_TRUE(pipeline->seek({1.0, 1000 * GST_MSECOND, 1400 * GST_MSECOND}));
  ASSERT_TRUE(pipeline->waitSettled(5000ms));
  const std::uint64_t eos = events.snapshot().eos;
  ASSERT_TRUE(pipeline->setState(GST_STATE_PLAYING));
  audio->jumped->store(true);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(
      events.waitUntil([&](const gst::Reports& now) { return now.eos != eos; }, started + 5s))
      << "a 0.4 s play did not end within 5 s";
  pipeline.reset();
}

TEST(Info, ProductAndVersion) {
  EXPECT_EQ(MpegVideoDevice::product(), "Cinelark Media Engine");
  EXPECT_NE(MpegVideoDevice::version().find("GStreamer 1."), std::string::npos);
}

}  // namespace
}  // namespace cinelark::mci::test
