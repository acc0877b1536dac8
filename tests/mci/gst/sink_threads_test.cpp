// Video sinks made and closed on several threads at once, as devices that open and
// close side by side make them: each opens an X connection of its own as it is made and
// closes it as it goes, and none may trip over another's.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

#include "video_sink.h"

namespace cinelark::mci::gst {
namespace {

TEST(SinkThreads, SinksOpenAndCloseOnManyThreadsAtOnce) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  gst_init(nullptr, nullptr);
  constexpr std::size_t kThreads = 4;
  constexpr int kRounds = 150;
  std::vector<std::thread> threads;
  std::vector<int> shown(kThreads, 0);
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shown, t] {
      for (int round = 0; round < kRounds; ++round) {
        VideoSink sink;
        if (sink.Make() != nullptr && sink.Displayed()) ++shown[t];
        sink.Close();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) {
    EXPECT_EQ(shown[t], kRounds) << "thread " << t << " made a sink without a display";
  }
}

}  // namespace
}  // namespace cinelark::mci::gst
