// A host that destroys its window while the device still shows video in it: the
// process goes on (the video sink's X errors about the vanished window must not reach
// Xlib's default handler, which ends the process), and `close` still closes the device
// (0, the alias free again, its pipeline released), whichever window form the device
// uses; a new device may open under the same alias.
//
// The host's window is made through XCB and this program installs no Xlib error
// handler, as a host without one would: errors nobody handles end the test program.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "../service_client.h"
#include "x_probe.h"

namespace cinelark::testing {
namespace {

using mci::test::Eventually;

constexpr std::int32_t kInvalidDeviceName = 263;  // no device under that name

// A host's top-level window over a connection of its own.
class XcbHost {
 public:
  XcbHost() {
    if (std::getenv("DISPLAY")) connection_ = xcb_connect(nullptr, nullptr);
    if (connection_ && xcb_connection_has_error(connection_)) {
      xcb_disconnect(connection_);
      connection_ = nullptr;
    }
  }
  ~XcbHost() {
    if (connection_) xcb_disconnect(connection_);
  }
  XcbHost(const XcbHost&) = delete;
  XcbHost& operator=(const XcbHost&) = delete;
  bool Ok() const { return connection_ != nullptr; }

  std::uint32_t MakeWindow(std::uint16_t width, std::uint16_t height) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t black = screen->black_pixel;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 800, 400, width,
                      height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, &black);
    xcb_map_window(connection_, window);
    Sync();
    return window;
  }
  void DestroyWindow(std::uint32_t window) {
    xcb_destroy_window(connection_, window);
    Sync();
  }

 private:
  // A round trip: every request before it has been carried out.
  void Sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  xcb_connection_t* connection_ = nullptr;
};

struct GoneCase {
  const char* name;
  const char* window;  // the open's window words, %H for the host's window id
  const char* put;     // a put before the host goes, or empty
};

// Shown in the test's name instead of the bytes of the case.
void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }
std::string CaseName(const ::testing::TestParamInfo<GoneCase>& param) { return param.param.name; }

std::string WithHost(std::string text, std::uint64_t host) {
  const auto at = text.find("%H");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(host));
  return text;
}

class HostGone : public ::testing::TestWithParam<GoneCase> {
 protected:
  void SetUp() override {
    if (!x_.Ok()) GTEST_SKIP() << "no X display";
    ASSERT_EQ(Send("close all").code, 0);
  }
  void TearDown() override { Send("close all"); }
  XcbHost x_;
};

TEST_P(HostGone, CloseRemovesTheDeviceAndTheAliasOpensAgain) {
  const GoneCase& c = GetParam();
  const std::uint32_t host = x_.MakeWindow(320, 240);
  const std::string open =
      "open " + Quoted(MediaPath("clip320.mp4")) + " type mpegvideo alias movie ";
  ASSERT_EQ(Send(open + WithHost(c.window, host)).code, 0);
  if (*c.put) {
    ASSERT_EQ(Send(c.put).code, 0);
  }
  ASSERT_EQ(Send("play movie").code, 0);
  ASSERT_TRUE(Eventually([] { return AskNumber("status movie position") > 200; }));

  x_.DestroyWindow(host);
  // The sink draws on into the vanished window (and errors) for a while; so do window
  // commands.
  ASSERT_TRUE(Eventually([] { return AskNumber("status movie position") > 600; }));
  Send("put movie window at 0 0 200 150");
  Send("where movie destination");

  EXPECT_EQ(Send("close movie").code, 0);
  EXPECT_EQ(Send("status movie mode").code, kInvalidDeviceName) << "the alias is still taken";
  ASSERT_EQ(Send(open).code, 0) << "a new device under the same alias";
  EXPECT_EQ(Ask("status movie mode"), "stopped");
  EXPECT_EQ(Send("close movie").code, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, HostGone,
                         ::testing::Values(GoneCase{"Child", "parent %H style child", ""},
                                           GoneCase{"ChildAfterPut", "parent %H style child",
                                                    "put movie window at 0 0 640 480"},
                                           GoneCase{"Handle", "handle %H", ""},
                                           GoneCase{"HandleInner", "handle %H",
                                                    "put movie window at 10 10 200 150"}),
                         CaseName);

}  // namespace
}  // namespace cinelark::testing
