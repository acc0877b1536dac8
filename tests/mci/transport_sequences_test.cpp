// The service end to end on the generated clip: what follows a bounded play (ended,
// stopped or paused; waited for or not) in both time formats, and `play ... wait`,
// which holds no lock, so other threads' commands run meanwhile and end it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "service_client.h"

namespace cinelark::testing {
namespace {

// Upper limit for the polling in Eventually and for a waiting play to return once something has
// ended it; reaching it fails the check.
constexpr auto kBound = std::chrono::seconds(20);

// Polls `command` until its reply satisfies `done`, at most kBound.
template <class Done>
bool Eventually(const std::string& command, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < deadline) {
    // A failed command arrives here as the text "error N", so polling simply goes on unless `done`
    // accepts that text.
    if (done(Ask(command))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Text that does not start with a number, such as "error 263", gives 0, so a settling step with a
// positive `min` keeps polling on it.
std::int64_t Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// One step of a sequence: a command, its code, then the mode and a position range
// (inclusive; kAny leaves it unchecked). `settle` first waits until the position
// passes `min` or the mode reads `mode`, for steps whose effect comes with playing.
constexpr std::int64_t kAny = -1;
// Without `settle` the checks run as soon as the command returns, so the mode must already hold by
// then.
struct Step {
  const char* command;
  const char* mode;
  std::int64_t min = kAny, max = kAny;
  bool settle = false;
};

// One parameter of the suite. The positions in `steps` are in the unit of `format`: the clip is
// 5000 ms or 125 frames long, so 1400 ms and frame 35 are the same place.
struct Sequence {
  const char* name;
  const char* format;  // "ms" or "frames"
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Every test gets a newly opened `movie`, so no play range, position or time format carries over
// from one sequence to the next.
class AfterBoundedPlay : public ::testing::TestWithParam<Sequence> {
 protected:
  void SetUp() override {
    ASSERT_EQ(Send("close all").code, 0);
    ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias movie").code, 0);
  }
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

// The steps share one device, so each starts from the state the step before it left. The time
// format is set first because the positions in the commands and in the replies both depend on it.
TEST_P(AfterBoundedPlay, DoesWhatAFreshDeviceDoes) {
  ASSERT_EQ(Send(std::string("set movie time format ") + GetParam().format).code, 0);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.command);
    ASSERT_EQ(Send(step.command).code, 0);
    if (step.settle) {
      // The position is awaited first and the mode second. For "resume movie" that means reaching
      // 4400 and then reading "stopped"; the checks below then look at the settled state.
      EXPECT_TRUE(Eventually("status movie position", [&](const std::string& position) {
        return step.min == kAny || Number(position) >= step.min;
      }));
      EXPECT_TRUE(Eventually("status movie mode",
                             [&](const std::string& mode) { return mode == step.mode; }));
    }
    EXPECT_EQ(Ask("status movie mode"), step.mode);
    // This is a separate command from the mode query, so a playing clip may have moved on in
    // between; steps that end in "playing" therefore give a range or leave the top open.
    const std::int64_t position = AskNumber("status movie position");
    if (step.min != kAny) {
      EXPECT_GE(position, step.min);
    }
    if (step.max != kAny) {
      EXPECT_LE(position, step.max);
    }
  }
}

// A bounded play's end must not limit later plays: after 1000 to 1400, a seek to 4000 and a plain
// play run on to 5000, the clip's end, and a play stopped on its way to 4600 does the same. Only a
// paused play keeps its range, so resume stops at 4400. In frames, a step by 2 from 35 leaves the
// device paused at 37.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AfterBoundedPlay,
    ::testing::Values(Sequence{"PlayOnAfterAnEndedPlay",
                               "ms",
                               {{"play movie from 1000 to 1400 wait", "stopped", 1400, 1400},
                                {"play movie", "playing", 1500, kAny, true}}},
                      Sequence{"PlayFromBeyondTheOldRange",
                               "ms",
                               {{"play movie from 1000 to 1400 wait", "stopped", 1400, 1400},
                                {"play movie from 3000", "playing", 3000, kAny}}},
                      Sequence{"PlayToAfterAnEndedPlay",
                               "ms",
                               {{"play movie from 1000 to 1400 wait", "stopped", 1400, 1400},
                                {"play movie to 1800 wait", "stopped", 1800, 1800}}},
                      Sequence{"SeekThenPlay",
                               "ms",
                               {{"play movie from 1000 to 1400 wait", "stopped", 1400, 1400},
                                {"seek movie to 4000", "stopped", 4000, 4000},
                                {"play movie wait", "stopped", 5000, 5000}}},
                      Sequence{"StoppedBoundedPlayThenPlayToTheEnd",
                               "ms",
                               {{"play movie from 4000 to 4600", "playing", 4000, 4600},
                                {"stop movie", "stopped", 4000, 4600},
                                {"play movie wait", "stopped", 5000, 5000}}},
                      Sequence{"ResumeKeepsThePausedPlaysRange",
                               "ms",
                               {{"play movie from 4000 to 4400", "playing", 4000, 4400},
                                {"pause movie", "paused", 4000, 4400},
                                {"resume movie", "stopped", 4400, 4400, true}}},
                      Sequence{"FramesPlayOnAfterAnEndedPlay",
                               "frames",
                               {{"play movie from 25 to 35 wait", "stopped", 35, 35},
                                {"play movie from 75", "playing", 75, kAny},
                                {"stop movie", "stopped", 75, 125},
                                {"play movie from 100 to 110 wait", "stopped", 110, 110},
                                {"play movie wait", "stopped", 125, 125}}},
                      Sequence{"FramesStepThenPlay",
                               "frames",
                               {{"play movie from 25 to 35 wait", "stopped", 35, 35},
                                {"step movie by 2", "paused", 37, 37},
                                {"play movie to 45 wait", "stopped", 45, 45}}}),
    [](const ::testing::TestParamInfo<Sequence>& param_info) {
      // This becomes part of the test's name, so each sequence name must be unique and hold only
      // characters that GoogleTest accepts there.
      return std::string(param_info.param.name);
    });

// `play ... wait` on one thread; the others go on sending.
class PlayWait : public AfterBoundedPlay {
 protected:
  // Returns once the device reads "playing", so callers know their next command meets a play in
  // progress. The movie must not be playing beforehand, or the poll would succeed before the new
  // play starts. The future comes from std::async, so its destructor blocks until the play has
  // returned.
  std::future<std::int32_t> PlayAndWait() {
    auto result = std::async(std::launch::async, [] { return Send("play movie wait").code; });
    EXPECT_TRUE(
        Eventually("status movie mode", [](const std::string& m) { return m == "playing"; }));
    return result;
  }
};

TEST_F(PlayWait, OtherCommandsRunAndStopEndsTheWait) {
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.webm")) + " alias other").code, 0);
  std::future<std::int32_t> wait = PlayAndWait();
  EXPECT_EQ(Ask("status other mode"), "stopped");
  EXPECT_EQ(Send("seek other to 1000").code, 0);
  EXPECT_GE(AskNumber("status movie position"), 0);
  // A zero wait only asks whether the play has returned; "timeout" shows that the commands above
  // ran while it was still waiting.
  EXPECT_EQ(wait.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_EQ(Send("stop movie").code, 0);
  // Checked before get(), which would block without limit if the wait never ended. The code is 0,
  // as being stopped early is no error for the waiting play.
  ASSERT_EQ(wait.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(wait.get(), 0);
  EXPECT_EQ(Ask("status movie mode"), "stopped");
}

// Each command must end the wait with code 0. "close movie" has to come last because the turns
// before it need the alias.
TEST_F(PlayWait, PauseANewPlayOrCloseEndTheWait) {
  for (const char* command : {"pause movie", "play movie from 100", "close movie"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(Send("stop movie").code, 0);  // so that "playing" is the waiting play's
    std::future<std::int32_t> wait = PlayAndWait();
    EXPECT_EQ(Send(command).code, 0);
    ASSERT_EQ(wait.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(wait.get(), 0);
  }
  EXPECT_EQ(Send("status movie mode").code, 263);  // close freed the alias
  EXPECT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias movie").code, 0);
}

}  // namespace
}  // namespace cinelark::testing
