// window DEV handle H and handle default, read back from the X server: the picture moves
// from the device's own window into the host's window H, keeps coming there while it
// plays, and goes back into a window of the device's own (made anew) with `handle
// default`. `window DEV parent H` moves a child window into a new host window, as when
// the host's window was made anew under another id and the old one is gone. The clip
// carries its frame number as a barcode at its top-left.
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

TEST(WindowParent, TheChildMovesIntoTheNewHostWindowAtItsPlace) {
  XProbe x;
  if (!x.Ok()) GTEST_SKIP() << "no X display";
  const std::uint64_t first = x.MakeWindow(640, 480);
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias c parent " +
                 std::to_string(first) + " style child")
                .code,
            0);
  ASSERT_EQ(Send("set c time format frames").code, 0);
  ASSERT_EQ(Send("put c window at 24 16 320 240").code, 0);
  ASSERT_EQ(Send("seek c to " + std::to_string(kShownFrame)).code, 0);
  // The host's window goes, and with it our child, before the device hears of the new one.
  x.DestroyWindow(first);
  const std::uint64_t second = x.MakeWindow(640, 480);
  EXPECT_EQ(Send("window c parent 1").code, 347);  // names no window
  ASSERT_EQ(Send("window c parent " + std::to_string(second)).code, 0);
  const auto child = x.FirstChild(second);
  ASSERT_TRUE(child);
  EXPECT_EQ(Ask("status c window handle"), std::to_string(*child));
  const auto geometry = x.GeometryOf(*child);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->x, 24);
  EXPECT_EQ(geometry->y, 16);
  EXPECT_EQ(geometry->width, 320);
  EXPECT_EQ(geometry->height, 240);
  EXPECT_EQ(Ask("where c destination"), "0 0 320 240");
  std::optional<int> shown;
  Eventually([&] { return (shown = x.FrameShown(*child)) == kShownFrame; });
  EXPECT_EQ(shown, kShownFrame) << "the paused frame in the new child";
  EXPECT_EQ(Send("close c").code, 0);
  x.DestroyWindow(second);

  // Only a child window has a parent to change.
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias o").code, 0);
  EXPECT_EQ(Send("window o parent " + std::to_string(x.MakeWindow(64, 48))).code, 274);
  EXPECT_EQ(Send("close o").code, 0);
}

}  // namespace
}  // namespace cinelark::testing
