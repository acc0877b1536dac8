// Without an X display every call reports kNoDisplay and nothing crashes. Runs with
// DISPLAY set to the empty string.
#include <gtest/gtest.h>

#include "video_window.h"

namespace cinelark::mci::x11 {
namespace {

TEST(NoDisplay, EveryCallReportsIt) {
  EXPECT_FALSE(DisplayAvailable());
  std::unique_ptr<Window> w;
  EXPECT_EQ(Window::CreateChild(1234, {10, 10}, w), Error::kNoDisplay);
  EXPECT_EQ(Window::CreateTopLevel("clip", {10, 10}, w), Error::kNoDisplay);
  EXPECT_EQ(Window::CreateFullScreen(nullptr, w), Error::kNoDisplay);
  EXPECT_EQ(w, nullptr);
  Size size{7, 7};
  EXPECT_EQ(ScreenSize(size), Error::kNoDisplay);
  EXPECT_EQ(size.width, 7);
  Rect r;
  EXPECT_EQ(WindowGeometry(1234, r), Error::kNoDisplay);
  EXPECT_FALSE(VideoAdaptorsPresent());
  EXPECT_FALSE(DisplayAvailable()) << "asking again must not change the answer";
}

}  // namespace
}  // namespace cinelark::mci::x11
