#include "x_notify.h"

#include <X11/Xlib.h>

namespace cinelark::mci {
namespace {

// A window that has gone away gives BadWindow: ignored rather than the default handler's
// exit. Only this connection's errors come here while the handler is in place.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void SendXNotify(std::uintptr_t window, std::uint32_t result, std::uint32_t device_id) {
  static Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  static const Atom kType = XInternAtom(display, "MM_MCINOTIFY", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = static_cast<Window>(window);
  event.xclient.message_type = kType;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(result);
  event.xclient.data.l[1] = static_cast<long>(device_id);
  XErrorHandler previous = XSetErrorHandler(IgnoreError);
  XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
  XSync(display, False);
  XSetErrorHandler(previous);
}

}  // namespace cinelark::mci
