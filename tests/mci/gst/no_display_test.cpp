// Without an X display (this program sets DISPLAY to name no server) the video
// still decodes and the clock runs; window commands answer with the no-window code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "device_fixture.h"

namespace cinelark::mci::test {
namespace {

TEST(NoDisplay, VideoPlaysAndWindowCommandsSayNoWindow) {
  // Before anything in this process opened a display: a display that does not exist.
  ::setenv("DISPLAY", ":9999", 1);
  for (WindowSpec::Kind kind :
       {WindowSpec::Kind::kOwn, WindowSpec::Kind::kChild, WindowSpec::Kind::kHandle}) {
    auto device = OpenOrFail("clip320.mp4", {kind, 12345});
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->HasVideo());
    ASSERT_EQ(device->Play(1000, 1300, false, true), err::kOk);
    EXPECT_EQ(device->Position(), 1300);
    Rect rect;
    EXPECT_EQ(device->WhereDestination(false, rect), err::kNoWindow);
    EXPECT_EQ(device->PutWindow(Rect{0, 0, 10, 10}), err::kNoWindow);
    EXPECT_EQ(device->SetWindowState(WindowState::kShow), err::kNoWindow);
    EXPECT_EQ(device->Play(0, 200, true, true), err::kOk)
        << "full screen is skipped, the play is not";
  }
}

}  // namespace
}  // namespace cinelark::mci::test
