// window DEV handle H and handle default, read back from the X server: the picture moves
// from the device's own window into the host's window H, keeps coming there while it
// plays, and goes back into a window of the device's own (made anew) with `handle
// default`. The clip carries its frame number as a barcode at its top-left.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../service_client.h"
#include "x_probe.h"

namespace cinelark::testing {
namespace {

using mci::test::Eventually;
using mci::test::XProbe;

constexpr int kShownFrame = 30;

TEST(WindowHandle, PictureGoesIntoTheHostsWindowAndBack) {
  XProbe x;
  if (!x.Ok()) GTEST_SKIP() << "no X display";
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias h").code, 0);
  ASSERT_EQ(Send("set h time format frames").code, 0);
  ASSERT_EQ(Send("window h state show").code, 0);
  ASSERT_EQ(Send("seek h to " + std::to_string(kShownFrame)).code, 0);
  const auto own = x.FindTitled("clip320.mp4");
  ASSERT_TRUE(own);
  std::optional<int> shown;
  Eventually([&] { return (shown = x.FrameShown(*own)) == kShownFrame; });
  ASSERT_EQ(shown, kShownFrame) << "the device's own window";

  // The host's window has the picture's size, so the picture covers it from 0,0.
  const std::uint64_t host = x.MakeWindow(320, 240);
  ASSERT_EQ(Send("window h handle " + std::to_string(host)).code, 0);
  Eventually([&] { return (shown = x.FrameShown(host)) == kShownFrame; });
  EXPECT_EQ(shown, kShownFrame) << "the host's window shows the same frame";
  EXPECT_TRUE(Eventually([&] { return !x.FindTitled("clip320.mp4"); }))
      << "the device's own window is gone";

  ASSERT_EQ(Send("play h").code, 0);
  EXPECT_TRUE(Eventually([&] { return x.FrameShown(host).value_or(0) > kShownFrame + 5; }))
      << "the playing picture reaches the host's window";
  ASSERT_EQ(Send("pause h").code, 0);
  const std::int64_t paused_at = AskNumber("status h position");

  ASSERT_EQ(Send("window h handle default").code, 0);
  ASSERT_EQ(Send("window h state show").code, 0);
  const auto again = x.FindTitled("clip320.mp4");
  ASSERT_TRUE(again) << "a window of the device's own again";
  EXPECT_EQ(Ask("status h window handle"), std::to_string(*again));
  Eventually([&] { return (shown = x.FrameShown(*again)) == paused_at; });
  EXPECT_EQ(shown, paused_at) << "the paused frame in the device's window";

  EXPECT_EQ(Send("close h").code, 0);  // before the host window, as a host does
  x.DestroyWindow(host);
}

}  // namespace
}  // namespace cinelark::testing
