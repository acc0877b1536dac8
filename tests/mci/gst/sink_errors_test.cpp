// X errors about windows handed to a video sink are ignored while registered; every
// other X error still reaches the handler the host installed before; and they are still
// ignored while the process exits, after the static destructors have run.
#include "sink_errors.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None) clash with its names.
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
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

// A sink that goes on drawing into a gone window while the process exits, as the sink
// of a device left open at exit does: a thread that keeps asking about the window.
std::atomic<bool> drawing_at_exit{false};
std::atomic<long> errors_at_exit{0};  // errors the drawing thread has had answered
Display* drawing_display = nullptr;   // the drawing thread's own connection

void DrawUntilTheEnd(XID gone) {
  for (;;) {
    Touch(drawing_display, gone);
    ++errors_at_exit;
  }
}

// Runs after the static destructors (a destructor function, called by the loader at the
// very end): the process lives on until the drawing thread has had a few more errors
// handled there.
__attribute__((destructor)) void LetTheSinkDrawPastTheDestructors() {
  if (!drawing_at_exit) return;
  const long seen = errors_at_exit;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (errors_at_exit < seen + 50 && std::chrono::steady_clock::now() < bound) {
    std::this_thread::yield();
  }
}

TEST(SinkErrorsAtExit, AreStillIgnoredAfterTheStaticDestructors) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        drawing_display = XOpenDisplay(nullptr);
        if (!drawing_display) std::_Exit(3);
        const XID gone = GoneWindow(drawing_display);
        // Xlib's own handler stands before: an error that got past ours ends the process
        // with status 1.
        AddSinkWindow(gone);
        drawing_at_exit = true;
        std::thread(DrawUntilTheEnd, gone).detach();
        while (errors_at_exit < 10) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace cinelark::mci::gst
