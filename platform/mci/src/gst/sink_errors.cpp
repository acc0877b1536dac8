#include "sink_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <set>

namespace cinelark::mci::gst {
namespace {

std::atomic<XErrorHandler> previous_handler{nullptr};

struct Registry {
  std::mutex mutex;
  std::multiset<XID> windows;  // guarded by mutex; never held while calling Xlib
};

// Made on first use and never destroyed. The service leaves its devices open at exit, so
// a sink may still draw, fail and reach OnXError on its streaming thread after the static
// destructors have run; a static registry would be gone by then.
Registry& Windows() {
  static Registry* const kRegistry = new Registry;
  return *kRegistry;
}

bool IsSinkWindow(XID xid) {
  Registry& registry = Windows();
  std::lock_guard lock(registry.mutex);
  return registry.windows.count(xid) != 0;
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
  Registry& registry = Windows();
  std::lock_guard lock(registry.mutex);
  registry.windows.insert(static_cast<XID>(xid));
}

void ReleaseSinkWindow(std::uint64_t xid) {
  Registry& registry = Windows();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.windows.find(static_cast<XID>(xid));
  if (it != registry.windows.end()) registry.windows.erase(it);
}

}  // namespace cinelark::mci::gst
