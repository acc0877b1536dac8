#include "xinput_record.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <mutex>

namespace cinelark::mci::gst {
namespace {

// Reachable for the whole run, so a leak check does not count it.
Display* kept_display = nullptr;

}  // namespace

void KeepXInputRecord() {
  static std::once_flag once;
  std::call_once(once, [] {
    kept_display = XOpenDisplay(nullptr);
    if (kept_display == nullptr) return;
    // Any XInput request enters the connection in libXi's record; the version is not
    // needed.
    int major = 2;
    int minor = 0;
    XIQueryVersion(kept_display, &major, &minor);
  });
}

}  // namespace cinelark::mci::gst
