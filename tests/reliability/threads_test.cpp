// Eight threads send a mix of commands to one playing device for a bounded time: no
// crash, no deadlock, every call returns promptly with a code that has a text, and the
// device still answers and closes afterwards. A watchdog names a call that hangs instead
// of letting the test time out silently.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "support/service_calls.h"

namespace cinelark::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kThreads = 8;
const auto kRunFor = 3s;
const auto kPrompt = 2000ms * kSlowdown;  // the longest any call may take
const auto kHung = 10s * kSlowdown;       // the watchdog gives up on the process here

// Queries must succeed; transport and settings may be refused by the device's state.
struct Mixed {
  const char* command;
  bool must_succeed;
};
constexpr std::array<Mixed, 18> kMix{{
    {"status movie position", true},
    {"status movie mode", true},
    {"status movie length", true},
    {"status movie frame rate", true},
    {"where movie source", true},
    {"info movie product", true},
    {"status movie volume", false},
    {"pause movie", false},
    {"resume movie", false},
    {"play movie", false},
    {"seek movie to 1000", false},
    {"play movie from 500", false},
    {"set movie speed 1500", false},
    {"set movie speed 1000", false},
    {"setaudio movie volume to 400", false},
    {"step movie by 2", false},
    {"set movie time format frames", false},
    {"set movie time format ms", false},
}};

// One in-flight call per thread, watched by the watchdog.
struct Slot {
  std::atomic<std::int64_t> since_ns{0};  // 0: no call in flight
  std::atomic<const char*> command{nullptr};
};

std::int64_t NowNs() { return Clock::now().time_since_epoch().count(); }

void Watchdog(std::array<Slot, kThreads>& slots, const std::atomic<bool>& done) {
  const auto hung_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(kHung).count();
  while (!done) {
    for (auto& s : slots) {
      const std::int64_t since = s.since_ns;
      if (since != 0 && NowNs() - since > hung_ns) {
        std::fprintf(
            stderr, "hung for %lld s in \"%s\"\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kHung).count()),
            s.command.load());
        std::abort();
      }
    }
    std::this_thread::sleep_for(50ms);
  }
}

struct Findings {
  std::mutex lock;
  std::vector<std::string> problems;
  std::atomic<long> calls{0};
  void Add(std::string problem) {
    std::lock_guard guard(lock);
    if (problems.size() < 20) problems.push_back(std::move(problem));
  }
};

void Worker(int id, Slot& slot, Findings& findings, Clock::time_point until) {
  unsigned next = static_cast<unsigned>(id) * 7u;
  while (Clock::now() < until) {
    const Mixed& m = kMix[next++ % kMix.size()];
    slot.command = m.command;
    slot.since_ns = NowNs();
    const Result r = Send(m.command);
    slot.since_ns = 0;
    ++findings.calls;
    if (r.took > kPrompt)
      findings.Add(std::string(m.command) + " took " + std::to_string(r.took.count()) + " ms");
    if (r.code != 0 && ErrorText(r.code).empty())
      findings.Add(std::string(m.command) + ": code without text");
    if (m.must_succeed && r.code != 0) findings.Add(std::string(m.command) + ": " + Describe(r));
  }
}

TEST(SharedDevice, EightThreadsOfMixedCommandsAllReturnPromptly) {
  const Result open =
      Send("open " + Quoted(MediaFile("clip320.mp4")) + " type mpegvideo alias movie");
  ASSERT_EQ(open.code, 0) << Describe(open);
  ASSERT_EQ(Send("play movie").code, 0);

  std::array<Slot, kThreads> slots;
  std::atomic<bool> done{false};
  Findings findings;
  std::thread dog(Watchdog, std::ref(slots), std::cref(done));
  const auto until = Clock::now() + kRunFor;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back(Worker, i, std::ref(slots[static_cast<size_t>(i)]), std::ref(findings),
                         until);
  }
  for (auto& t : threads) t.join();
  done = true;
  dog.join();

  for (const auto& p : findings.problems) ADD_FAILURE() << p;
  EXPECT_GT(findings.calls.load(), 100) << "the threads made hardly any calls";
  EXPECT_EQ(Send("status movie mode").code, 0);
  EXPECT_EQ(Send("close movie").code, 0);
}

}  // namespace
}  // namespace cinelark::reliability
