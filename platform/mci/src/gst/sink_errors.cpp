#include "sink_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <set>

namespace cinelark::mci::gst {
namespace {

std::atomic<XErrorHandler> previous_handler{nullptr};
std::mutex windows_mutex;
std::multiset<XID> windows;  // guarded by windows_mutex; never held while calling Xlib

bool IsSinkWindow(XID xid) {
  std::lock_guard lock(windows_mutex);
  return windows.count(xid) != 0;
}

// Runs inside Xlib, on whichever thread read the error.
int OnXError(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && IsSinkWindow(error->resourceid)) return 0;
  const XErrorHandler previous = previous_handler.load();
  return previous ? previous(display, error) : 0;
}

}  // namespace

void AddSinkWindow(std::uint64_t xid) {
  static std::once_flag once;
  std::call_once(once, [] { previous_handler.store(XSetErrorHandler(&OnXError)); });
  std::lock_guard lock(windows_mutex);
  windows.insert(static_cast<XID>(xid));
}

void ReleaseSinkWindow(std::uint64_t xid) {
  std::lock_guard lock(windows_mutex);
  const auto it = windows.find(static_cast<XID>(xid));
  if (it != windows.end()) windows.erase(it);
}

}  // namespace cinelark::mci::gst
