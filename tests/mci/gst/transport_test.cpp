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
  // Has to come first: GObject casts between the instance and its parent type by address alone.
  GstBin parent;
  // A reference owned by the element, taken in init and given back in dispose.
  GstClock* clock;
  // On the heap because GObject hands out zeroed memory and runs no C++ constructors. It is atomic
  // because the test sets it while pipeline threads may be reading the clock.
  std::atomic<bool>* jumped;
};
// The class structure adds nothing, but GObject needs its size, and the parent class has to be its
// first member.
struct JumpingSinkClass {
  GstBinClass parent_class;
};

namespace {

// Set once in class init, before the first instance exists, so that dispose can call the parent's
// version.
GObjectClass* jumping_sink_parent = nullptr;

// Real time until the jump, then far past what a clock wait can represent (the audio
// clock never goes back, so it stays there).
GstClockTime JumpingTime(GstClock*, gpointer data) {
  const auto* jumped = static_cast<std::atomic<bool>*>(data);
  // The monotonic time comes in microseconds, while GStreamer counts nanoseconds.
  const GstClockTime now = static_cast<GstClockTime>(g_get_monotonic_time()) * GST_USECOND;
  // The offset is about 1.5e19 ns, some 475 years. It lies above the largest signed 64-bit value,
  // about 9.2e18, so differences computed from it do not fit, yet below the unsigned limit, so the
  // sum does not wrap round to a small time.
  return jumped->load() ? now + 0xD000000000000000ull : now;
}

GstClock* JumpingSinkProvideClock(GstElement* element) {
  // The caller receives a reference of its own and will drop it; without the extra one, the
  // element's clock would be freed while still in use.
  return GST_CLOCK(gst_object_ref(reinterpret_cast<JumpingSink*>(element)->clock));
}

// GObject may dispose an object more than once, so each pointer is cleared after its release and a
// second run finds nothing left to do. The clock is let go before the flag, since its time
// function reads the flag. The parent's dispose comes last and takes the bin's children apart.
void JumpingSinkDispose(GObject* object) {
  auto* self = reinterpret_cast<JumpingSink*>(object);
  if (self->clock) gst_object_unref(self->clock);
  self->clock = nullptr;
  delete self->jumped;
  self->jumped = nullptr;
  jumping_sink_parent->dispose(object);
}

// Runs once, when the type is first used. The class is already filled with the parent's functions,
// so just the two that differ are replaced.
void JumpingSinkClassInit(gpointer klass, gpointer) {
  jumping_sink_parent = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->dispose = JumpingSinkDispose;
  GST_ELEMENT_CLASS(klass)->provide_clock = JumpingSinkProvideClock;
}

void JumpingSinkInit(GTypeInstance* instance, gpointer) {
  auto* self = reinterpret_cast<JumpingSink*>(instance);
  // Made before the clock, which gets the pointer as its data and may read it from then on.
  self->jumped = new std::atomic<bool>(false);
  self->clock = gst_audio_clock_new("jumping-clock", JumpingTime, self->jumped, nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  // A fakesink does not wait for the clock by default; with sync on it holds each buffer until its
  // time, as a real audio sink would.
  g_object_set(sink, "sync", TRUE, nullptr);
  gst_bin_add(GST_BIN(self), sink);
  GstPad* target = gst_element_get_static_pad(sink, "sink");
  // The ghost pad lets the bin be linked as if it were a single sink. It does not take over the
  // reference to its target, so that is dropped on the next line.
  gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("sink", target));
  gst_object_unref(target);
  // Marks the bin as a source of a clock, so that a pipeline choosing its own clock would consider
  // this one.
  GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_PROVIDE_CLOCK);
}

GType JumpingSinkType() {
  // A type name can be registered just once per process; the static local does it on the first
  // call, also with several threads calling.
  static const GType kType = g_type_register_static_simple(
      GST_TYPE_BIN, "CinelarkTestJumpingSink", sizeof(JumpingSinkClass), JumpingSinkClassInit,
      sizeof(JumpingSink), JumpingSinkInit, GTypeFlags{});
  return kType;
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

// The time limit matters as much as the code: a broken file must give an answer and not leave the
// caller waiting for a pipeline that does not settle. The device pointer has to be set exactly
// when the open succeeds.
TEST_P(OpenTest, ReportsWhatIsWrongWithTheFile) {
  std::unique_ptr<MpegVideoDevice> device;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(MpegVideoDevice::Open(Media(GetParam().file), {}, device), GetParam().expected);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 9s) << "open must be bounded";
  EXPECT_EQ(device != nullptr, GetParam().expected == err::kOk);
}

// A directory counts as a file not found, while a file that exists but cannot be played is
// invalid. A clip cut short still opens, and how it plays is checked further down.
INSTANTIATE_TEST_SUITE_P(Files, OpenTest,
                         ::testing::Values(OpenCase{"clip320.mp4", err::kOk},
                                           OpenCase{"clip320.webm", err::kOk},
                                           OpenCase{"truncated.mp4", err::kOk},
                                           OpenCase{"audio.ogg", err::kOk},
                                           OpenCase{"missing.mp4", err::kFileNotFound},
                                           OpenCase{".", err::kFileNotFound},
                                           OpenCase{"headless.mp4", err::kInvalidFile},
                                           OpenCase{"notmedia.txt", err::kInvalidFile}),
                         [](const auto& param) { return TestName(param.param.file); });

struct ClipCase {
  const char* file;
};

class ClipTest : public ::testing::TestWithParam<ClipCase> {
 protected:
  void SetUp() override {
    device_ = OpenOrFail(GetParam().file);
    // A fatal failure here keeps the test body from running, so the tests use the pointer without
    // checking it.
    ASSERT_TRUE(device_);
  }
  std::unique_ptr<MpegVideoDevice> device_;
};

TEST_P(ClipTest, OpensStoppedAtZeroWithTheDefaults) {
  EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
  EXPECT_EQ(device_->Position(), 0);
  EXPECT_EQ(device_->CurrentTimeFormat(), TimeFormat::kMilliseconds);
  // Speed and volume are in thousandths, so 1000 is normal speed and full volume. The frame rates
  // below use the same scale: 25000 is 25 frames a second.
  EXPECT_EQ(device_->Speed(), 1000);
  EXPECT_EQ(device_->Volume(Channel::kAll), 1000);
  EXPECT_TRUE(device_->AudioOn());
  EXPECT_TRUE(device_->VideoOn());
  EXPECT_TRUE(device_->HasVideo());
  EXPECT_EQ(device_->BitsPerPixel(), 12);
  EXPECT_EQ(device_->NominalFrameRate(), 25000);
  EXPECT_EQ(device_->FrameRate(), 25000);
}

TEST_P(ClipTest, LengthInBothFormats) {
  // The length in milliseconds depends on how the container rounds and on its tracks, hence the
  // tolerance; the count of frames has to be exact.
  EXPECT_NEAR(static_cast<double>(device_->Length()), kClipMs, 50);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  EXPECT_EQ(device_->Length(), kClipFrames);
}

struct SeekCase {
  TimeFormat format;
  std::int64_t to;
};

TEST_P(ClipTest, SeeksReadBackExactlyInBothFormats) {
  // 1234 ms lies inside frame 30, which starts at 1200, and still has to be read back as 1234: the
  // device reports the position asked for, not the start of the frame shown.
  const SeekCase cases[] = {{TimeFormat::kFrames, 1},        {TimeFormat::kFrames, 62},
                            {TimeFormat::kFrames, 124},      {TimeFormat::kMilliseconds, 1234},
                            {TimeFormat::kMilliseconds, 40}, {TimeFormat::kFrames, 0}};
  for (const SeekCase& c : cases) {
    ASSERT_EQ(device_->SetTimeFormat(c.format), err::kOk);
    ASSERT_EQ(device_->SeekTo(c.to), err::kOk) << c.to;
    EXPECT_EQ(device_->Position(), c.to);
    EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
  }
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  // A seek in frames has no time of its own to give back, so after the change of format the
  // position is where the frame really starts.
  ASSERT_EQ(device_->SeekTo(1000 / 40), err::kOk);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kMilliseconds), err::kOk);
  // Frame 25 starts at 1 s after the first frame, which WebM puts a few ms in.
  EXPECT_GE(device_->Position(), 1000);
  EXPECT_LT(device_->Position(), 1010);
  ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kFrames), err::kOk);
  EXPECT_EQ(device_->Position(), 25);
}

TEST_P(ClipTest, SeekToEndAndStartAndOutOfRange) {
  for (TimeFormat format : {TimeFormat::kMilliseconds, TimeFormat::kFrames}) {
    ASSERT_EQ(device_->SetTimeFormat(format), err::kOk);
    ASSERT_EQ(device_->SeekToEnd(), err::kOk);
    EXPECT_EQ(device_->Position(), device_->Length());
    // The length itself is a valid target in both formats, although in frames it is one past the
    // last frame; the first value refused is the length plus one.
    ASSERT_EQ(device_->SeekTo(device_->Length()), err::kOk);
    EXPECT_EQ(device_->Position(), device_->Length());
    ASSERT_EQ(device_->SeekToStart(), err::kOk);
    EXPECT_EQ(device_->Position(), 0);
    // A position other than 0 or the end, so that a refused seek that moved the device to either
    // would be noticed. It means 10 ms in the first pass and 10 frames in the second.
    ASSERT_EQ(device_->SeekTo(10), err::kOk);
    EXPECT_EQ(device_->SeekTo(device_->Length() + 1), err::kOutOfRange);
    EXPECT_EQ(device_->SeekTo(-1), err::kOutOfRange);
    EXPECT_EQ(device_->Position(), 10) << "a refused seek changes nothing";
  }
}

TEST_P(ClipTest, ModeTransitions) {
  ASSERT_EQ(device_->SeekTo(1000), err::kOk);
  EXPECT_EQ(device_->Pause(), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kPaused) << "pause on a stopped device";
  EXPECT_EQ(device_->Position(), 1000);
  EXPECT_EQ(device_->Resume(), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kPlaying);
  EXPECT_EQ(device_->Resume(), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kPlaying) << "resume while playing does nothing";
  // Taken after Resume has returned, so playback may already have run a little; the bound below
  // leaves room for that.
  const auto resumed = std::chrono::steady_clock::now();
  EXPECT_TRUE(Eventually([&] { return device_->Position() > 1100; }, 10000)) << "plays on";
  EXPECT_EQ(device_->Pause(), err::kOk);
  const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - resumed);
  EXPECT_EQ(device_->CurrentMode(), Mode::kPaused);
  const std::int64_t paused = device_->Position();
  EXPECT_GT(paused, 1000);
  // From where it was, at most as far as real time allows.
  EXPECT_LE(paused, 1000 + played.count() * 5 / 4 + 100) << "after " << played.count() << " ms";
  EXPECT_EQ(device_->Stop(), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
  EXPECT_EQ(device_->Position(), paused) << "stop keeps the position";
  EXPECT_EQ(device_->Resume(), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kPlaying) << "resume from stopped plays on";
  EXPECT_EQ(device_->Stop(), err::kOk);
  // Not less than before, since resuming a stopped device must go on from the kept position and
  // not from the start.
  EXPECT_GE(device_->Position(), paused);
}

struct RangeCase {
  TimeFormat format;
  std::int64_t from, to;
};

TEST_P(ClipTest, PlayFromToWaitEndsStoppedAtTo) {
  const RangeCase cases[] = {{TimeFormat::kMilliseconds, 1000, 1400},
                             {TimeFormat::kFrames, 10, 20}};
  for (const RangeCase& c : cases) {
    ASSERT_EQ(device_->SetTimeFormat(c.format), err::kOk);
    ASSERT_EQ(device_->Play(c.from, c.to, false, true), err::kOk);
    EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
    // Exactly the end asked for, although the last frame shown may have started earlier.
    EXPECT_EQ(device_->Position(), c.to);
  }
}

TEST_P(ClipTest, PlayRangeErrorsChangeNothing) {
  ASSERT_EQ(device_->SeekTo(500), err::kOk);
  const std::int64_t length = device_->Length();
  // In turn: a negative start, an end one past the length, a start behind the end, and both past
  // the length. The length was read in milliseconds, the format a device opens with.
  const RangeCase cases[] = {{TimeFormat::kMilliseconds, -1, 100},
                             {TimeFormat::kMilliseconds, 0, length + 1},
                             {TimeFormat::kMilliseconds, 2000, 1000},
                             {TimeFormat::kMilliseconds, length + 1, length + 2}};
  for (const RangeCase& c : cases) {
    EXPECT_EQ(device_->Play(c.from, c.to, false, false), err::kOutOfRange) << c.from << " " << c.to;
    EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
    EXPECT_EQ(device_->Position(), 500);
  }
}

TEST_P(ClipTest, EndOfMediaLeavesItStoppedAtTheLength) {
  for (TimeFormat format : {TimeFormat::kMilliseconds, TimeFormat::kFrames}) {
    // The start is computed in milliseconds in both passes: in frames, the length minus 300 would
    // be negative and the play refused. The format under test is set after the play has ended.
    ASSERT_EQ(device_->SetTimeFormat(TimeFormat::kMilliseconds), err::kOk);
    ASSERT_EQ(device_->Play(device_->Length() - 300, std::nullopt, false, true), err::kOk);
    ASSERT_EQ(device_->SetTimeFormat(format), err::kOk);
    EXPECT_EQ(device_->CurrentMode(), Mode::kStopped);
    EXPECT_EQ(device_->Position(), device_->Length());
    // Resume reports success even though there is nothing left to play.
    EXPECT_EQ(device_->Resume(), err::kOk);
    EXPECT_EQ(device_->CurrentMode(), Mode::kStopped) << "resume at the end stays stopped";
  }
}

TEST_P(ClipTest, EndOfMediaIsTakenInWithoutWaiting) {
  ASSERT_EQ(device_->Play(device_->Length() - 200, std::nullopt, false, false), err::kOk);
  // Nobody waits inside Play here, so asking for the mode has to be enough for the device to
  // notice the end.
  EXPECT_TRUE(Eventually([&] { return device_->CurrentMode() == Mode::kStopped; }, 3000));
  EXPECT_EQ(device_->Position(), device_->Length());
}

// Whether the position advances at `speed` thousandths of real time, within 25 %. Each
// reading of the position is bracketed by clock readings, so a test thread that the
// machine holds up widens the window instead of failing the check; the position is
// sampled until a window is narrow enough to tell (within a generous bound).
::testing::AssertionResult AdvancesAtSpeed(MpegVideoDevice& device, std::int32_t speed) {
  using Clock = std::chrono::steady_clock;
  struct Reading {
    Clock::time_point before, after;
    std::int64_t position;
  };
  const auto read = [&] {
    Reading r{Clock::now(), {}, device.Position()};
    r.after = Clock::now();
    return r;
  };
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  // Positions are taken as milliseconds, so the device has to be in that format.
  const double rate = speed / 1000.0;
  const auto deadline = Clock::now() + 20s;
  std::string seen;
  while (Clock::now() < deadline) {
    const Reading first = read();
    // At double speed the 400 ms pause covers 800 ms of clip; the 1200 leave a margin, so that the
    // end of the clip does not cut a measurement short.
    if (first.position > device.Length() - 1200) {  // near the end: from the start again
      if (device.Play(500, std::nullopt, false, false) != err::kOk) break;
      Eventually([&] { return device.Position() > 520; }, 10000);
      continue;
    }
    std::this_thread::sleep_for(400ms);
    const Reading second = read();
    // The true time between the two positions lies between these two values: from the end of the
    // first reading to the start of the second, and from the start of the first to the end of the
    // second.
    const double shortest = ms(second.before - first.after);
    const double longest = ms(second.after - first.before);
    if (longest > shortest * 1.1) continue;  // held up while reading: no verdict
    const auto advance = static_cast<double>(second.position - first.position);
    // With a window of 400 to 410 ms at speed 2000, an advance from 400 x 2 x 0.75 = 600 to 410 x
    // 2 x 1.25 = 1025 ms passes.
    if (advance <= longest * rate * 1.25 && advance >= shortest * rate * 0.75) {
      return ::testing::AssertionSuccess();
    }
    // A miss does not end the check; the ratio is kept for the failure message and another sample
    // is taken until the time is up.
    seen += " " + std::to_string(advance / longest);
  }
  return ::testing::AssertionFailure() << "speed " << speed << ": advanced at" << seen;
}

TEST_P(ClipTest, SpeedScalesTheAdvanceOfThePosition) {
  // One value just below and one above what is accepted; neither may be taken as the nearest valid
  // speed.
  EXPECT_EQ(device_->SetSpeed(0), err::kOutOfRange);
  EXPECT_EQ(device_->SetSpeed(16001), err::kOutOfRange);
  for (std::int32_t speed : {500, 2000}) {
    ASSERT_EQ(device_->SetSpeed(speed), err::kOk);
    EXPECT_EQ(device_->Speed(), speed);
    // The speed was set while stopped and has to hold for the play that follows.
    ASSERT_EQ(device_->Play(500, std::nullopt, false, false), err::kOk);
    // The time playback needs to get going would count as slow progress, so measuring starts once
    // the position has moved.
    ASSERT_TRUE(Eventually([&] { return device_->Position() > 520; }, 10000))
        << "past the start of playback";
    EXPECT_TRUE(AdvancesAtSpeed(*device_, speed));
    ASSERT_EQ(device_->Stop(), err::kOk);
  }
}

TEST_P(ClipTest, SpeedChangedWhilePlayingKeepsPlaying) {
  ASSERT_EQ(device_->Play(0, std::nullopt, false, false), err::kOk);
  ASSERT_TRUE(Eventually([&] { return device_->Position() > 20; }, 10000)) << "playing";
  ASSERT_EQ(device_->SetSpeed(2000), err::kOk);
  EXPECT_EQ(device_->CurrentMode(), Mode::kPlaying);
  EXPECT_TRUE(AdvancesAtSpeed(*device_, 2000));
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipTest,
                         ::testing::Values(ClipCase{"clip320.mp4"}, ClipCase{"clip320.webm"}),
                         [](const auto& param) { return std::string(param.param.file).substr(8); });

TEST(AudioOnly, PlaysAndAnswersWindowCommandsWithNoWindow) {
  auto device = OpenOrFail("audio.ogg");
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->HasVideo());
  EXPECT_NEAR(static_cast<double>(device->Length()), kClipMs, 50);
  Rect rect;
  EXPECT_EQ(device->WhereSource(rect), err::kNoWindow);
  EXPECT_EQ(device->WhereDestination(false, rect), err::kNoWindow);
  EXPECT_EQ(device->WhereDestination(true, rect), err::kNoWindow);
  EXPECT_EQ(device->PutWindow(Rect{0, 0, 100, 100}), err::kNoWindow);
  EXPECT_EQ(device->PutWindow(std::nullopt), err::kNoWindow);
  EXPECT_EQ(device->SetWindowState(WindowState::kHide), err::kNoWindow);
  // Starts near the end to keep the wait short, and shows that sound alone carries the play
  // through to the length.
  ASSERT_EQ(device->Play(4500, std::nullopt, false, true), err::kOk);
  EXPECT_EQ(device->Position(), device->Length());
}

TEST(Truncated, PlaysToItsEarlyEnd) {
  auto device = OpenOrFail("truncated.mp4");
  ASSERT_TRUE(device);
  // No end is given and the call waits, so it returns only if running out of data counts as the
  // end. The position is left unchecked, since it depends on where the file was cut.
  ASSERT_EQ(device->Play(1000, std::nullopt, false, true), err::kOk);
  EXPECT_EQ(device->CurrentMode(), Mode::kStopped);
}

TEST(FileNames, BlanksAndNonAsciiCharacters) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("cinelark name test " + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path copy = dir / "clip with blanks \xC3\xA9t\xC3\xA9 \xE6\x98\xA0\xE7\x94\xBB.mp4";
  fs::copy_file(Media("clip320.mp4"), copy, fs::copy_options::overwrite_existing);
  std::unique_ptr<MpegVideoDevice> device;
  // Not an ASSERT, so that a failed open still gets to the removal of the directory below.
  EXPECT_EQ(MpegVideoDevice::Open(copy.string(), {}, device), err::kOk);
  if (device) {
    ASSERT_EQ(device->SetTimeFormat(TimeFormat::kFrames), err::kOk);
    EXPECT_EQ(device->Length(), kClipFrames);
  }
  // The device goes before the directory, so the file is no longer in use when it is removed.
  device.reset();
  fs::remove_all(dir);
}

// The pipeline keeps time by the system clock: a play ends on time although the clock
// its audio sink offers jumps while it plays.
TEST(PipelineClock, PlayEndsWhenTheAudioSinksClockJumps) {
  // This test builds a pipeline directly and may be the first in the process to need GStreamer.
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GstElement* video = gst_element_factory_make("fakesink", nullptr);
  g_object_set(video, "sync", TRUE, nullptr);
  auto* audio = static_cast<JumpingSink*>(g_object_new(JumpingSinkType(), nullptr));
  // Declared before the pipeline, so it outlives it: the pipeline reports into this box for as
  // long as it exists.
  gst::EventBox events;
  auto pipeline = gst::Pipeline::Create(gst::FileUri(Media("clip320.mp4")), video,
                                        GST_ELEMENT(audio), events, {});
  ASSERT_TRUE(pipeline);
  ASSERT_TRUE(pipeline->SetState(GST_STATE_PAUSED));
  // A state change and a seek both finish asynchronously; the next request has to wait until the
  // one before has settled.
  ASSERT_TRUE(pipeline->WaitSettled(5000ms));
  ASSERT_TRUE(pipeline->Seek({1.0, 1000 * GST_MSECOND, 1400 * GST_MSECOND}));
  ASSERT_TRUE(pipeline->WaitSettled(5000ms));
  // The count is taken before playing, so that just an end of stream reported after this point
  // satisfies the wait.
  const std::uint64_t eos = events.Snapshot().eos;
  ASSERT_TRUE(pipeline->SetState(GST_STATE_PLAYING));
  // Set after the start, so the clock leaps during the play. A pipeline that followed it would
  // take the 400 ms as long past or wait for a time it cannot reach, depending on when it reads
  // the clock.
  audio->jumped->store(true);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(
      events.WaitUntil([&](const gst::Reports& now) { return now.eos != eos; }, started + 5s))
      << "a 0.4 s play did not end within 5 s";
  pipeline.reset();
}

TEST(Info, ProductAndVersion) {
  EXPECT_EQ(MpegVideoDevice::Product(), "Cinelark Media Engine");
  // The text is searched for the major version alone, so an update within GStreamer 1 does not
  // break the test.
  EXPECT_NE(MpegVideoDevice::Version().find("GStreamer 1."), std::string::npos);
}

}  // namespace
}  // namespace cinelark::mci::test
