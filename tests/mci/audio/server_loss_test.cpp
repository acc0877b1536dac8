// The sound server lost during a play and back again: the device plays on in real time
// into a sink that discards the audio, and is heard again once the server returns. The
// test runs a PulseAudio server of its own (so no other test hears its death), kills it
// in the middle of a play and starts it again on the same socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "level_meter.h"
#include "null_sink.h"
#include "service_client.h"

namespace cinelark::mci {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using audio::testing::LevelMeter;
using cinelark::testing::Ask;
using cinelark::testing::AskNumber;

// Polls `condition` every 20 ms until it holds or `bound` has passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Runs `argv` with `dir` as its runtime and home folder; its output goes to `log`.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

class ServerLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "cinelark-pulse-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    socket_ = dir_ / "pulse" / "native";
    if (!StartServer()) GTEST_SKIP() << "PulseAudio does not start here";
    // The device, made after this, reaches our server and only ours.
    setenv("PULSE_SERVER", ("unix:" + socket_.string()).c_str(), 1);
    unsetenv("PULSE_SINK");
    gst_init(nullptr, nullptr);
    file_ = dir_ / "tone.wav";
    const int made = std::system(("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=12 "
                                  "-ac 2 -ar 48000 '" +
                                  file_.string() + "'")
                                     .c_str());
    ASSERT_EQ(made, 0) << "ffmpeg could not make the test tone";
  }
  void TearDown() override {
    Send("close all");
    StopRecording();
    StopServer(SIGTERM);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void Send(const std::string& command) { cinelark::testing::Send(command); }

  bool StartServer() {
    fs::remove(socket_);
    server_ =
        Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--disable-shm=yes",
               "--load=module-null-sink sink_name=lossnull rate=48000 channels=2",
               "--load=module-native-protocol-unix"},
              dir_, dir_ / "pulse.log");
    struct stat st {};
    return server_ > 0 && WaitFor([&] { return ::stat(socket_.c_str(), &st) == 0; }, 5s);
  }
  void StopServer(int signal) {
    if (server_ <= 0) return;
    kill(server_, signal);
    waitpid(server_, nullptr, 0);
    server_ = -1;
  }

  // Starts listening to the server's null sink; the recorder also keeps the sink from
  // idling, which would stall a new stream's clock.
  void StartRecording() {
    meter_.Reset();
    ASSERT_EQ(audio::testing::RecordMonitor("lossnull", meter_, &recorder_), "");
  }
  void StopRecording() {
    if (!recorder_) return;
    gst_element_set_state(recorder_, GST_STATE_NULL);
    gst_object_unref(recorder_);
    recorder_ = nullptr;
  }
  // True once 0.1 s with the tone in it has been heard since the last reset.
  bool Heard() {
    return WaitFor(
        [&] {
          if (meter_.Frames() < 4800) return false;
          if (meter_.Rms(0) > 0.05) return true;
          meter_.Reset();  // silence so far: listen afresh
          return false;
        },
        6s);
  }
  // Whether the position goes on from where it is, by about the time that passes. A
  // failure says how the position moved, read every half second: a play that stands
  // still for good, one that went on only after a while, or one ahead of the clock.
  static ::testing::AssertionResult PositionAdvances() {
    const std::int64_t from = AskNumber("status s position");
    const auto start = std::chrono::steady_clock::now();
    std::string moves;  // the position at each half second
    auto next_mark = start + 500ms;
    const auto advanced = [&] {
      const std::int64_t now = AskNumber("status s position");
      if (std::chrono::steady_clock::now() >= next_mark) {
        moves += " " + std::to_string(now);
        next_mark += 500ms;
      }
      return now >= from + 600;
    };
    if (WaitFor(advanced, 5s)) {
      if (std::chrono::steady_clock::now() - start >= 500ms) {
        return ::testing::AssertionSuccess();  // in real time, not faster
      }
      return ::testing::AssertionFailure() << "faster than real time, from " << from;
    }
    const std::string mode = Ask("status s mode");
    const bool later = WaitFor(advanced, 20s);  // failed already; only to tell how
    return ::testing::AssertionFailure() << "not 600 ms on within 5 s (mode " << mode << "), "
                                         << (later ? "only later" : "nor in 20 s more") << "; from "
                                         << from << ", every 0.5 s:" << moves;
  }

  fs::path dir_, socket_, file_;
  pid_t server_ = -1;
  LevelMeter meter_;
  GstElement* recorder_ = nullptr;
};

TEST_F(ServerLoss, PlayGoesOnInRealTimeAndIsHeardAgainWhenTheServerReturns) {
  StartRecording();
  ASSERT_TRUE(meter_.WaitForFrames(4800, 5s)) << "the recorder hears nothing";
  ASSERT_EQ(Ask("open \"" + file_.string() + "\" type mpegvideo alias s"), "");
  ASSERT_EQ(Ask("play s"), "");
  ASSERT_TRUE(Heard()) << "the tone is not heard before the server goes";

  StopRecording();
  StopServer(SIGKILL);
  EXPECT_TRUE(PositionAdvances()) << "the play stopped with the server";
  EXPECT_EQ(Ask("status s mode"), "playing");
  // A new play of the same device happens too, and a pause and resume keep it going.
  EXPECT_EQ(Ask("pause s"), "");
  EXPECT_EQ(Ask("resume s"), "");
  EXPECT_TRUE(PositionAdvances()) << "the play did not resume without the server";

  ASSERT_TRUE(StartServer());
  StartRecording();
  EXPECT_TRUE(Heard()) << "the tone is not heard after the server returned";
  EXPECT_EQ(Ask("status s mode"), "playing");
  EXPECT_TRUE(PositionAdvances());
}

// The server goes while the device stands (paused or stopped), and comes back either
// before the next play or only during it.
struct StandingCase {
  const char* name;
  const char* halt;       // the command that leaves the device standing
  bool back_before_play;  // the server restarts before the play
};

void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

class ServerLossWhileStanding : public ServerLoss,
                                public ::testing::WithParamInterface<StandingCase> {};

TEST_P(ServerLossWhileStanding, TheNextPlayPlaysAndIsHeardOnceTheServerIsBack) {
  const StandingCase& c = GetParam();
  StartRecording();
  ASSERT_TRUE(meter_.WaitForFrames(4800, 5s)) << "the recorder hears nothing";
  ASSERT_EQ(Ask("open \"" + file_.string() + "\" type mpegvideo alias s"), "");
  ASSERT_EQ(Ask("play s"), "");
  ASSERT_TRUE(Heard()) << "the tone is not heard before the server goes";
  ASSERT_EQ(Ask(std::string(c.halt) + " s"), "");

  StopRecording();
  StopServer(SIGKILL);
  if (c.back_before_play) {
    ASSERT_TRUE(StartServer());
    StartRecording();
  }
  EXPECT_EQ(Ask("play s"), "");
  EXPECT_TRUE(PositionAdvances()) << "the play does not go on";
  EXPECT_EQ(Ask("pause s"), "");
  EXPECT_EQ(Ask("status s mode"), "paused");
  EXPECT_EQ(Ask("resume s"), "");
  EXPECT_EQ(Ask("status s mode"), "playing");
  if (!c.back_before_play) {
    ASSERT_TRUE(StartServer());
    StartRecording();
  }
  EXPECT_TRUE(Heard()) << "the tone is not heard with the server back";
  EXPECT_TRUE(PositionAdvances());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerLossWhileStanding,
    ::testing::Values(StandingCase{"PausedServerBackDuringPlay", "pause", false},
                      StandingCase{"StoppedServerBackDuringPlay", "stop", false},
                      StandingCase{"PausedServerRestartedBeforePlay", "pause", true},
                      StandingCase{"StoppedServerRestartedBeforePlay", "stop", true}),
    [](const ::testing::TestParamInfo<StandingCase>& param) { return param.param.name; });

// No server when the device opens: it plays on the discarding sink, and its sound goes
// to a server that starts later, during a play or before the next one.
class ServerAfterOpen : public ServerLoss, public ::testing::WithParamInterface<bool> {};

TEST_P(ServerAfterOpen, TheDeviceIsHeardOnceTheServerIsThere) {
  const bool during_play = GetParam();
  StopServer(SIGTERM);
  ASSERT_EQ(Ask("open \"" + file_.string() + "\" type mpegvideo alias s"), "");
  ASSERT_EQ(Ask("play s"), "");
  EXPECT_TRUE(PositionAdvances()) << "the play does not go on without a server";
  if (!during_play) {
    ASSERT_EQ(Ask("pause s"), "");
  }
  ASSERT_TRUE(StartServer());
  StartRecording();
  ASSERT_TRUE(meter_.WaitForFrames(4800, 5s)) << "the recorder hears nothing";
  if (!during_play) {
    ASSERT_EQ(Ask("play s"), "");
  }
  EXPECT_TRUE(Heard()) << "the tone is not heard with the server there";
  EXPECT_EQ(Ask("status s mode"), "playing");
  EXPECT_TRUE(PositionAdvances());
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerAfterOpen, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "StartsDuringPlay" : "StartsBeforeTheNextPlay";
                         });

}  // namespace
}  // namespace cinelark::mci
