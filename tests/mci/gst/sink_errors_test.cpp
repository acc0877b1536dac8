// X errors about windows handed to a video sink are ignored while registered; every
// other X error still reaches the handler the host installed before.
#include "sink_errors.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None) clash with its names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

namespace cinelark::mci::gst {
namespace {

std::vector<XID> host_saw;  // resource ids of the errors the host's handler was given

int HostHandler(Display*, XErrorEvent* error) {
  host_saw.push_back(error->resourceid);
  return 0;
}

// A window id that names no window any more.
XID GoneWindow(Display* display) {
  const ::Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, window);
  XSync(display, False);
  return window;
}

// Asks about `xid` and waits for the answer (an error for a gone window).
void Touch(Display* display, XID xid) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, xid, &attributes);
  XSync(display, False);
}

TEST(SinkErrors, OnlyErrorsAboutRegisteredWindowsAreKeptFromTheHost) {
  Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!display) GTEST_SKIP() << "no X display";
  XSetErrorHandler(&HostHandler);  // the host's, installed before any device
  const XID sinks = GoneWindow(display), other = GoneWindow(display);

  AddSinkWindow(sinks);
  AddSinkWindow(sinks);  // a second device on the same window
  Touch(display, sinks);
  Touch(display, other);
  EXPECT_EQ(host_saw, std::vector<XID>{other}) << "only the unregistered window's error";

  ReleaseSinkWindow(sinks);
  Touch(display, sinks);
  EXPECT_EQ(host_saw, std::vector<XID>{other}) << "still registered once";
  ReleaseSinkWindow(sinks);
  Touch(display, sinks);
  EXPECT_EQ(host_saw, (std::vector<XID>{other, sinks})) << "released: the host hears of it";
  XCloseDisplay(display);
}

}  // namespace
}  // namespace cinelark::mci::gst
