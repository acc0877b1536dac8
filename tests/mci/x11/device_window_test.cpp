// The mpegvideo device's display windows as the X server sees them: placement after
// `put`, `window state`, and full screen entered and left by a click. Runs alone: full
// screen needs the whole screen and the focus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "mpegvideo_device.h"
#include "video_window.h"
#include "x_client.h"

namespace cinelark::mci {

// Stands outside the unnamed namespace on purpose: GoogleTest finds PrintTo by argument-dependent
// lookup, which ignores the using-directive that makes an unnamed namespace's names visible. Moved
// inside, it would not be found and the parameter would print in a generic form.
void PrintTo(WindowSpec::Kind kind, std::ostream* os) {
  *os << (kind == WindowSpec::Kind::kChild ? "child" : "own");
}

namespace {

using namespace std::chrono_literals;
using x11::testing::XClient;

// Polls every 10 ms until the limit passes. The predicate may run many times, so whatever it
// writes to captured variables keeps the value of its last run.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms)) {
    if (done()) return true;
  }
  // One more try after the deadline, so that a condition that came true during the last sleep
  // still counts.
  return done();
}

struct Put {
  const char* name;
  // No value asks for the natural size; a width and height of 0 keep the present size and only
  // move the window.
  std::optional<Rect> rect;
  x11::Rect expected;  // x of -1: place not checked (the natural size keeps the place)
};

// One sequence: each row starts where the one before left the window.
const Put kPuts[] = {
    {"put window at 10 20 200 100", Rect{10, 20, 200, 100}, {10, 20, 200, 100}},
    {"put window at 30 40 0 0 moves only", Rect{30, 40, 0, 0}, {30, 40, 200, 100}},
    {"put window gives back the natural size", std::nullopt, {-1, -1, 320, 240}},
};

// Runs each test once with a child window and once with a top-level one. The device makes the
// window through its own code, while host_, a separate client, finds it, measures it and clicks on
// it.
class DeviceWindow : public ::testing::TestWithParam<WindowSpec::Kind> {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("CINELARK_TEST_MEDIA");
    if (!dir) GTEST_SKIP() << "generated media missing";
    if (!host_.Ok() || !x11::DisplayAvailable()) GTEST_SKIP() << "no X display";
    parent_ = host_.CreateWindow(0, 0, 800, 600);
    WindowSpec window;
    window.kind = GetParam();
    // Only a child needs a parent's id. parent_ is made for both kinds, so with kOwn it is just
    // another window on the screen.
    window.xid = GetParam() == WindowSpec::Kind::kChild ? parent_ : 0;
    ASSERT_EQ(MpegVideoDevice::Open(std::string(dir) + "/clip320.mp4", window, device_), err::kOk);
    window_ = FindWindow();
    ASSERT_NE(window_, XCB_WINDOW_NONE) << "the device made no window";
  }
  void TearDown() override {
    device_.reset();  // before the parent, as a host must
    // TearDown also runs after a skip in SetUp, when no parent was made.
    if (parent_) host_.DestroyWindow(parent_);
  }

  // The child made inside the parent, or the top-level window titled after the file.
  xcb_window_t FindWindow() {
    const xcb_window_t in = GetParam() == WindowSpec::Kind::kChild ? parent_ : host_.Root();
    for (xcb_window_t w : host_.ChildrenOf(in)) {
      // The parent was made empty, so its first child is the device's window. The root may hold
      // others, parent_ among them, and there the title decides.
      if (in == parent_) return w;
      auto title = host_.Property(w, "_NET_WM_NAME", nullptr);
      if (title && title->find("clip320.mp4") != std::string::npos) return w;
    }
    return XCB_WINDOW_NONE;
  }
  x11::Rect Geometry(xcb_window_t w) {
    x11::Rect r;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(x11::WindowGeometry(w, r), x11::Error::kNone);
    return r;
  }
  XClient host_;
  xcb_window_t parent_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  std::unique_ptr<MpegVideoDevice> device_;
};

TEST_P(DeviceWindow, PutPlacesTheWindowAsTheServerReports) {
  for (const Put& p : kPuts) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(device_->PutWindow(p.rect), err::kOk);
    const x11::Rect g = Geometry(window_);
    if (p.expected.x >= 0) {
      EXPECT_EQ(g.x, p.expected.x);
      EXPECT_EQ(g.y, p.expected.y);
    }
    EXPECT_EQ(g.width, p.expected.width);
    EXPECT_EQ(g.height, p.expected.height);
    Rect where;
    ASSERT_EQ(device_->WhereDestination(false, where), err::kOk);
    // The device must report the size the server has: after the second row both say 200 by 100,
    // though the row itself asked for 0 by 0.
    EXPECT_EQ(where.width, g.width);
    EXPECT_EQ(where.height, g.height);
  }
}

TEST_P(DeviceWindow, WindowStatesMapAndUnmap) {
  struct Row {
    WindowState state;
    x11::MapState expected;
  };
  // Each row starts from the state before it: kRestore is tried on a hidden window and the last
  // kShow on a minimised one.
  const Row rows[] = {{WindowState::kShow, x11::MapState::kViewable},
                      {WindowState::kHide, x11::MapState::kUnmapped},
                      {WindowState::kRestore, x11::MapState::kViewable},
                      {WindowState::kMinimize, x11::MapState::kUnmapped},
                      {WindowState::kShow, x11::MapState::kViewable}};
  for (const Row& row : rows) {
    ASSERT_EQ(device_->SetWindowState(row.state), err::kOk);
    EXPECT_EQ(host_.GetMapState(window_), row.expected) << static_cast<int>(row.state);
  }
}

TEST_P(DeviceWindow, FullScreenIsLeftByAClickAndTheVideoGoesBack) {
  ASSERT_EQ(device_->Play(0, std::nullopt, true, false), err::kOk);
  x11::Size screen;
  ASSERT_EQ(x11::ScreenSize(screen), x11::Error::kNone);
  xcb_window_t full = XCB_WINDOW_NONE;
  // The point 5,5 also lies inside parent_, so until the new window is up the topmost one there
  // may be an old one; hence the checks on id and size. The id found last stays in full for the
  // steps below.
  ASSERT_TRUE(Eventually([&] {
    full = host_.TopmostAt(5, 5);
    const x11::Rect g = Geometry(full);
    return full != window_ && full != parent_ && g.width == screen.width &&
           g.height == screen.height;
  })) << "no window covers the screen";
  // The click must come after playback has begun, or kStopped below would not show that the click
  // ended it.
  ASSERT_TRUE(Eventually([&] { return device_->Position() > 0; }, 10s)) << "plays";
  host_.ClickUnderPointer();
  // The click is handled asynchronously, so both the stop and the end of the full-screen window
  // are waited for.
  EXPECT_TRUE(Eventually([&] { return device_->CurrentMode() == Mode::kStopped; }));
  EXPECT_TRUE(Eventually([&] { return !host_.Exists(full); })) << "the full-screen window stays";
  EXPECT_TRUE(host_.Exists(window_));
  EXPECT_EQ(device_->PutWindow(Rect{1, 2, 100, 80}), err::kOk) << "the normal window still works";
  EXPECT_EQ(Geometry(window_).width, 100);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeviceWindow,
                         ::testing::Values(WindowSpec::Kind::kChild, WindowSpec::Kind::kOwn),
                         [](const auto& row) {
                           // These become part of the test names, which take only letters, digits
                           // and underscores.
                           return row.param == WindowSpec::Kind::kChild ? std::string("Child")
                                                                        : std::string("Own");
                         });

}  // namespace
}  // namespace cinelark::mci
