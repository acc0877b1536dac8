// The service when a file's reads stall for good, as on a hung network file system or a
// dying disk: the command that meets the stall returns 276 within its bound, commands to
// other devices go on meanwhile, and close frees the alias at once.
//
// The stall is made in this process: the test program exports its own read(), which
// GStreamer's file source binds to, and blocks for good every read of a file whose name
// holds ".stall-N." at or past byte N. No root, FUSE or special file system is needed.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "gst/x_probe.h"
#include "service_client.h"

namespace {

std::atomic<int> stalled_reads{0};

// The byte from which reads of `fd` stall, or -1 for a file that reads normally.
long long StallFrom(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  std::array<char, PATH_MAX> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path.data(), path.size() - 1);
  if (n <= 0) return -1;
  const std::string name(path.data(), static_cast<std::size_t>(n));
  const std::size_t at = name.find(".stall-");
  return at == std::string::npos ? -1 : std::atoll(name.c_str() + at + 7);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const auto kReal = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  const long long from = StallFrom(fd);
  if (from >= 0) {
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= from) {
      ++stalled_reads;
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    count = std::min<size_t>(count, static_cast<size_t>(from - offset));
  }
  return kReal(fd, buffer, count);
}

namespace cinelark::testing {
namespace {

constexpr auto kBound = std::chrono::seconds(30);

// A copy of the clip whose reads stall from byte `from` on.
std::string StallingCopy(long long from) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cinelark-stall-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path copy = dir / ("clip.stall-" + std::to_string(from) + ".mp4");
  std::filesystem::copy_file(MediaPath("clip320.mp4"), copy,
                             std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

std::future<std::int32_t> SendAside(const std::string& command) {
  return std::async(std::launch::async, [command] { return Send(command).code; });
}

void AwaitStalledRead(int before) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (stalled_reads.load() == before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GT(stalled_reads.load(), before);
}

class Stall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Send("close all").code, 0);
    ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.webm")) + " alias other").code, 0);
  }
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
  // The other device answers while something of the stalled one is still pending.
  static void OtherDeviceAnswers(std::future<std::int32_t>& pending) {
    EXPECT_EQ(Ask("status other mode"), "stopped");
    EXPECT_EQ(Send("seek other to 1000").code, 0);
    EXPECT_EQ(Ask("status other position"), "1000");
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  }
};

TEST_F(Stall, OpenOfAFileThatNeverDeliversGives276AndHoldsUpNoOtherDevice) {
  const int before = stalled_reads.load();
  std::future<std::int32_t> open = SendAside("open " + Quoted(StallingCopy(0)) + " alias s");
  AwaitStalledRead(before);
  OtherDeviceAnswers(open);
  ASSERT_EQ(open.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(open.get(), 276);
  EXPECT_EQ(Send("status s mode").code, 263);
}

TEST_F(Stall, SeekIntoAStalledPartGives276AndCloseFreesTheAlias) {
  // The first 200 kB hold the header and about three seconds of media.
  ASSERT_EQ(Send("open " + Quoted(StallingCopy(200000)) + " alias s").code, 0);
  const int before = stalled_reads.load();
  std::future<std::int32_t> seek = SendAside("seek s to 4800");
  AwaitStalledRead(before);
  OtherDeviceAnswers(seek);
  ASSERT_EQ(seek.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(seek.get(), 276);
  // The device's later transport commands fail at once; close frees the alias.
  EXPECT_EQ(Send("play s").code, 276);
  EXPECT_EQ(Send("close s").code, 0);
  EXPECT_EQ(Send("status s mode").code, 263);
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias s").code, 0);
  EXPECT_EQ(Send("play s from 4000 wait").code, 0);
  EXPECT_EQ(Ask("status other mode"), "stopped");
}

// A stalled pipeline keeps its outputs until it stops, which this one never does; the
// device's window still leaves the screen at close.
TEST_F(Stall, CloseOfAStalledDeviceTakesItsWindowOffTheScreen) {
  mci::test::XProbe x;
  if (!x.Ok()) GTEST_SKIP() << "needs an X display (run under scripts/test-env.sh)";
  ASSERT_EQ(Send("open " + Quoted(StallingCopy(200000)) + " alias s").code, 0);
  ASSERT_EQ(Send("window s state show").code, 0);
  const std::uint64_t window = std::stoull(Ask("status s window handle"));
  const auto shown = x.GeometryOf(window);
  ASSERT_TRUE(shown && shown->viewable);
  ASSERT_EQ(Send("seek s to 4800").code, 276);
  EXPECT_EQ(Send("close s").code, 0);
  const auto closed = x.GeometryOf(window);
  EXPECT_FALSE(closed && closed->viewable) << "the window of the closed device is still shown";
}

}  // namespace
}  // namespace cinelark::testing
