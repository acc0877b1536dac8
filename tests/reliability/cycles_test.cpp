// 1000 open, play, close cycles: nothing leaks (LeakSanitizer checks at exit in the
// sanitizer build, with suppressions for GLib's and GStreamer's one-time allocations
// only) and the resident size stays flat (in the plain build, where no sanitizer
// quarantine inflates it).
#include <gtest/gtest.h>

#include "support/service_calls.h"

namespace cinelark::reliability {
namespace {

constexpr int kCycles = 1000;
constexpr int kWarmUp = 100;               // caches, plugin loading and the X connection settle
constexpr long kFlatKilobytes = 8 * 1024;  // growth allowed from the warm-up to the end

void cycle(const std::string& open, int n) {
  const Result o = send(open);
  ASSERT_EQ(o.code, 0) << "cycle " << n << ": " << describe(o);
  const Result p = send("play cycle");
  ASSERT_EQ(p.code, 0) << "cycle " << n << ": " << describe(p);
  const Result c = send("close cycle");
  ASSERT_EQ(c.code, 0) << "cycle " << n << ": " << describe(c);
}

TEST(OpenPlayClose, ThousandCyclesLeakNothingAndStayFlat) {
  const std::string open =
      "open " + quoted(mediaFile("clip320.webm")) + " type mpegvideo alias cycle";
  long warm = 0;
  for (int n = 1; n <= kCycles; ++n) {
    ASSERT_NO_FATAL_FAILURE(cycle(open, n));
    if (n == kWarmUp) warm = residentKilobytes();
  }
  const long end = residentKilobytes();
  RecordProperty("rss_after_warm_up_kb", std::to_string(warm));
  RecordProperty("rss_at_end_kb", std::to_string(end));
  std::printf("resident size: %ld kB after %d cycles, %ld kB after %d\n", warm, kWarmUp, end,
              kCycles);
  if (!kSanitized) {
    EXPECT_LT(end - warm, kFlatKilobytes) << "the resident size grew with the cycles";
  }
}

}  // namespace
}  // namespace cinelark::reliability
