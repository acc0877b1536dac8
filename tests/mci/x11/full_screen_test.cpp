// The full-screen window under the test run's Xvfb: it covers the screen, holds the
// focus and reports Escape and clicks. Runs alone: it needs the whole screen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "window_fixture.h"

namespace cinelark::mci::x11 {
namespace {

using namespace std::chrono_literals;
using testing::VideoWindowTest;

class FullScreenTest : public VideoWindowTest {
 protected:
  void SetUp() override {
    VideoWindowTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(ScreenSize(screen_), Error::kNone);
    // Something of the host's on screen first: the full-screen window must cover it.
    other_ = host_.CreateWindow(0, 0, 500, 400);
  }
  void TearDown() override {
    if (other_) host_.DestroyWindow(other_);
  }
  Size screen_;
  xcb_window_t other_ = XCB_WINDOW_NONE;
};

TEST_F(FullScreenTest, CoversTheScreenAboveOtherWindowsAndTakesFocus) {
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateFullScreen(nullptr, w), Error::kNone);
  const auto id = static_cast<xcb_window_t>(w->Id());
  EXPECT_EQ(GeometryOf(*w), (Rect{0, 0, screen_.width, screen_.height}));
  EXPECT_EQ(MapStateOf(*w), MapState::kViewable);
  const auto right = static_cast<std::int16_t>(screen_.width - 1);
  const auto bottom = static_cast<std::int16_t>(screen_.height - 1);
  for (auto [x, y] : {std::pair<std::int16_t, std::int16_t>{0, 0},
                      {right, 0},
                      {0, bottom},
                      {right, bottom},
                      {10, 10}}) {
    EXPECT_EQ(host_.TopmostAt(x, y), id) << x << "," << y;
  }
  EXPECT_EQ(host_.Focus(), id);
  w.reset();
  EXPECT_EQ(host_.TopmostAt(10, 10), other_);
}

TEST_F(FullScreenTest, ReportsEscapeAndClicksButNotOtherKeys) {
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateFullScreen(nullptr, w), Error::kNone);
  EXPECT_EQ(w->TakeInput(), std::nullopt);
  host_.PressKeyOnFocus(false);
  host_.PressKeyOnFocus(true);
  EXPECT_EQ(NextInput(*w), InputEvent::kEscapeKey) << "the letter was not reported first";
  host_.ClickUnderPointer();
  EXPECT_EQ(NextInput(*w), InputEvent::kButtonClick);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(w->TakeInput(), std::nullopt);
}

TEST_F(FullScreenTest, HandlerRunsOnTheEventThread) {
  std::atomic<int> calls{0};
  std::atomic<bool> other_thread{false};
  const auto test_thread = std::this_thread::get_id();
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateFullScreen(
                [&](InputEvent e) {
                  other_thread = std::this_thread::get_id() != test_thread;
                  if (e == InputEvent::kButtonClick) ++calls;
                },
                w),
            Error::kNone);
  host_.ClickUnderPointer();
  EXPECT_EQ(NextInput(*w), InputEvent::kButtonClick);  // queued as well
  for (int i = 0; i < 2000 && calls.load() == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(other_thread.load());
}

// Each full-screen window starts and stops the event thread; destroying one while input
// arrives must neither hang nor call a handler of a destroyed window.
TEST_F(FullScreenTest, RepeatedCreateAndDestroyWhileClicking) {
  for (int i = 0; i < 20; ++i) {
    auto alive = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<Window> w;
    ASSERT_EQ(Window::CreateFullScreen([alive](InputEvent) { EXPECT_TRUE(alive->load()); }, w),
              Error::kNone);
    host_.ClickUnderPointer();
    w.reset();
    alive->store(false);
  }
}

TEST_F(FullScreenTest, HideAndShowAgain) {
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateFullScreen(nullptr, w), Error::kNone);
  ASSERT_EQ(w->Hide(), Error::kNone);
  EXPECT_EQ(MapStateOf(*w), MapState::kUnmapped);
  EXPECT_EQ(host_.TopmostAt(10, 10), other_);
  ASSERT_EQ(w->Show(), Error::kNone);
  EXPECT_EQ(host_.TopmostAt(10, 10), static_cast<xcb_window_t>(w->Id()));
}

}  // namespace
}  // namespace cinelark::mci::x11
