#include "sink_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <set>

namespace cinelark::mci::gst {
namespace {

std::atomic<XErrorHandler> previousHandler{nullptr};
std::mutex windowsMutex;
std::multiset<XID> windows;  // guarded by windowsMutex; never held while calling Xlib

bool isSinkWindow(XID xid) {
  std::lock_guard lock(windowsMutex);
  return windows.count(xid) != 0;
}

// Runs inside Xlib, on whichever thread read the error.
int onXError(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && isSinkWindow(error->resourceid)) return 0;
  const XErrorHandler previous = previousHandler.load();
  return previous ? previous(display, error) : 0;
}

}  // namespace

void addSinkWindow(std::uint64_t xid) {
  static std::once_flag once;
  std::call_once(once, [] { previousHandler.store(XSetErrorHandler(&onXError)); });
  std::lock_guard lock(windowsMutex);
  windows.insert(static_cast<XID>(xid));
}

void releaseSinkWindow(std::uint64_t xid) {
  std::lock_guard lock(windowsMutex);
  const auto it = windows.find(static_cast<XID>(xid));
  if (it != windows.end()) windows.erase(it);
}

}  // namespace cinelark::mci::gst
