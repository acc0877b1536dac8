// The display commands through mciSendStringA on the generated clip, a table of command
// strings per verb with the code and reply each gives: window states and handles with
// the status items that report them, and the aspect extension of `set` and `status`.
// What the picture then looks like is read back from the X server in gst/aspect_test.cpp
// and gst/window_handle_test.cpp. Xvfb runs no window manager: maximize is the device's
// own geometry there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "command_table.h"

// After gtest, whose names Xlib's macros (None, Bool) would otherwise replace.
#include <X11/Xlib.h>

namespace cinelark::testing {
namespace {

using DisplayCommands = OpenClip;

// Works without an X display too: the setting is kept for when a picture is shown.
TEST_F(DisplayCommands, SetAndStatusAspect) {
  RunSteps({
      {"status v aspect", 0, "stretch"},  // the classic behaviour
      {"set v aspect keep"},
      {"status v aspect", 0, "keep"},
      {"set v aspect CROP"},
      {"status v aspect", 0, "crop"},
      {"set v aspect keep test"},  // checked, not done
      {"status v aspect", 0, "crop"},
      {"set v aspect stretch"},
      {"status v aspect", 0, "stretch"},
      {"set v aspect letterbox", 290},
      {"set v aspect", 273},
      {"set v aspect keep speed 1000", 284},  // one setting per command
      {"where v destination", std::getenv("DISPLAY") ? 0 : 346, kAnyReply},
      {"open {audio.ogg} alias o"},
      {"set o aspect keep", 346},  // no picture
      {"open {tone.wav} alias w"},
      {"set w aspect keep", 274},
      {"status w aspect", 274},
  });
}

// "0 0 W H" of the default screen.
std::string ScreenRect() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return "no display";
  std::string rect = "0 0 " + std::to_string(DisplayWidth(display, DefaultScreen(display))) + " " +
                     std::to_string(DisplayHeight(display, DefaultScreen(display)));
  XCloseDisplay(display);
  return rect;
}

TEST_F(DisplayCommands, WindowStatesAsTheStatusItemsReportThem) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  RunSteps({
      {"window v state show"},
      {"status v window maximized", 0, "false"},
      {"window v state maximize"},
      {"status v window maximized", 0, "true"},
      {"status v window visible", 0, "true"},
      {"where v destination", 0, ScreenRect()},
      {"window v state restore"},
      {"status v window maximized", 0, "false"},
      {"where v destination", 0, "0 0 320 240"},  // the size before
      {"window v state maximized"},
      {"status v window maximized", 0, "true"},
      {"window v state normal"},
      {"status v window maximized", 0, "false"},
      {"window v state show maximized"},
      {"status v window maximized", 0, "true"},
      {"window v state show normal"},
      {"where v destination", 0, "0 0 320 240"},
      {"window v show maximized"},
      {"put v window at 0 0 200 150"},  // no longer covers the screen
      {"status v window maximized", 0, "false"},
      {"window v state iconic"},
      {"status v window minimized", 0, "true"},
      {"status v window visible", 0, "false"},
      {"window v show normal"},
      {"status v window minimized", 0, "false"},
      {"status v window visible", 0, "true"},
      {"window v state show min noactive"},
      {"status v window minimized", 0, "true"},
      {"window v state show na"},
      {"status v window minimized", 0, "false"},
      {"status v window visible", 0, "true"},
      {"window v state hide"},
      {"window v show noactivate"},
      {"status v window visible", 0, "true"},
      {"window v show minimized"},
      {"status v window minimized", 0, "true"},
      {"window v state show"},
      {"window v state sideways", 290},
      {"window v state show sideways", 259},
      {"window v state", 273},
      {"window v state hide text x", 284},
      {"open {audio.ogg} alias o"},
      {"window o state maximize", 346},
      {"window o show normal", 346},
      {"status o window maximized", 346},
  });
}

// A file's device has no frame buffer apart from the picture: frame and video are the
// whole of it; source is the part of it that fills the destination.
TEST_F(DisplayCommands, PutAndWhereFrameVideoAndSource) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  RunSteps({
      {"where v frame", 0, "0 0 320 240"},
      {"where v frame max", 0, "0 0 320 240"},
      {"where v video", 0, "0 0 320 240"},
      {"where v video max", 0, "0 0 320 240"},
      {"where v source", 0, "0 0 320 240"},
      {"put v source at 10 20 160 120"},
      {"where v source", 0, "10 20 160 120"},
      {"where v source max", 0, "0 0 320 240"},
      {"where v frame", 0, "0 0 320 240"},
      {"where v destination", 0, "0 0 320 240"},  // the window stays as it was
      {"put v source at 200 0 160 120", 282},     // leaves the picture
      {"put v source at 0 0 0 120", 282},
      {"put v source at -1 0 10 10", 282},
      {"where v source", 0, "10 20 160 120"},  // a refused put changes nothing
      {"put v source"},
      {"where v source", 0, "0 0 320 240"},
      {"put v source at 0 0 320 240"},
      {"where v source", 0, "0 0 320 240"},
      {"put v source at 0 0 160", 270},
      {"put v frame"},
      {"put v frame at 0 0 320 240"},
      {"put v frame at 0 0 100 100", 274},
      {"put v video"},
      {"put v video at 0 0 320 240"},
      {"put v video at 5 5 10 10", 274},
      {"open {audio.ogg} alias o"},
      {"where o frame", 346},
      {"where o video max", 346},
      {"put o source at 0 0 1 1", 346},
      {"put o video", 346},
  });
}

TEST_F(DisplayCommands, WindowHandleAndHandleDefault) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  const std::string own = Ask("status v window handle");
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window host =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
  XMapWindow(display, host);
  XSync(display, False);
  const std::string h = std::to_string(host);
  RunSteps({
      {"window v handle " + h},
      {"status v window handle", 0, h},
      {"where v destination", 0, "0 0 640 480"},  // the host's window
      {"put v destination at 8 8 160 120"},       // a rectangle inside it
      {"where v destination", 0, "8 8 160 120"},
      {"window v handle 1", 347},  // names no window: nothing changes
      {"status v window handle", 0, h},
      {"window v handle default"},  // the device's own window again, at the natural size
      {"where v destination", 0, "0 0 320 240"},
      {"window v handle " + h},
      {"window v handle 0"},  // 0 is the default too
      {"window v handle", 270},
      {"window v handle default 5", 305},
      {"window v handle 4294967296", 282},
      {"window v parent " + h, 274},  // its own window has no parent to change
      {"open {audio.ogg} alias o"},
      {"window o handle " + h, 346},
      {"window o handle default", 346},
  });
  // The device's own window is made anew: a window id of its own, not the host's.
  const std::string back = Ask("status v window handle");
  EXPECT_NE(back, h);
  EXPECT_NE(back, own);
  EXPECT_EQ(Send("close all").code, 0);  // before the host window, as a host does
  XDestroyWindow(display, host);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace cinelark::testing
