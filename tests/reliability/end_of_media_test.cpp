// The end of media arriving while commands are pending or racing it: every call returns
// within its bound and the device ends where the end of media leaves it (mode "stopped",
// position = length).
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "support/service_calls.h"

namespace cinelark::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
const auto kBound = 5s * kSlowdown;

class EndOfMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    const Result r =
        Send("open " + Quoted(MediaFile("clip320.webm")) + " type mpegvideo alias movie");
    ASSERT_EQ(r.code, 0) << Describe(r);
    const Result len = Send("status movie length");
    ASSERT_EQ(len.code, 0) << Describe(len);
    length_ = std::stoll(len.reply);
    ASSERT_GT(length_, 1000);
  }
  void TearDown() override { Send("close movie"); }

  // Waits (bounded) for the device to stop at the end.
  void ExpectStoppedAtEnd() {
    const auto deadline = Clock::now() + kBound;
    std::string mode;
    while (Clock::now() < deadline && (mode = Send("status movie mode").reply) != "stopped") {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(mode, "stopped");
    EXPECT_EQ(Send("status movie position").reply, std::to_string(length_));
  }

  std::int64_t length_ = 0;
};

// `play ... wait` is pending when the end arrives; another thread's queries wait for it
// behind the service's lock and must then be answered.
TEST_F(EndOfMedia, PendingPlayWaitReturnsAtTheEndAndQueriesAreAnsweredAfterIt) {
  std::atomic<bool> playing{true};
  std::vector<Result> queries;
  std::thread other([&] {
    while (playing) queries.push_back(Send("status movie position"));
  });
  const Result r = Send("play movie from " + std::to_string(length_ - 300) + " wait");
  playing = false;
  other.join();
  EXPECT_EQ(r.code, 0) << Describe(r);
  EXPECT_LT(r.took, kBound);
  for (const Result& q : queries) {
    EXPECT_EQ(q.code, 0) << Describe(q);
    EXPECT_LT(q.took, kBound);
  }
  ExpectStoppedAtEnd();
}

// Commands keep arriving from two threads while playback crosses the end.
struct Racing {
  const char* name;
  std::vector<const char*> commands;
};

void PrintTo(const Racing& row, std::ostream* os) { *os << row.name; }

class CommandsRacingTheEnd : public EndOfMedia, public ::testing::WithParamInterface<Racing> {};

TEST_P(CommandsRacingTheEnd, AllReturnAndTheDeviceStopsAtTheEnd) {
  ASSERT_EQ(Send("play movie from " + std::to_string(length_ - 200)).code, 0);
  const auto until = Clock::now() + 800ms;
  auto race = [&] {
    for (size_t i = 0; Clock::now() < until; ++i) {
      const char* command = GetParam().commands[i % GetParam().commands.size()];
      const Result r = Send(command);
      EXPECT_LT(r.took, kBound) << command;
      EXPECT_TRUE(r.code == 0 || !ErrorText(r.code).empty()) << command;
    }
  };
  std::thread a(race), b(race);
  a.join();
  b.join();
  ExpectStoppedAtEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandsRacingTheEnd,
    ::testing::Values(Racing{"Queries", {"status movie position", "status movie mode"}},
                      Racing{"WindowQueries", {"where movie destination", "status movie length"}},
                      Racing{"Resume", {"resume movie", "status movie position"}},
                      Racing{"Speed", {"set movie speed 2000", "status movie speed"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace cinelark::reliability
