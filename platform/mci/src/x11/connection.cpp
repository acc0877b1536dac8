/*
 * Holds the one XCB connection and delivers its events to per-window listeners. Get opens the
 * connection once; atoms and Escape keycodes are fetched from the server when first needed and
 * then cached. Listen starts the event thread if none is running, and removing the last listener
 * stops it by sending a message to a hidden window that the thread recognises. The pump mutex
 * orders starting and stopping, while a separate lock guards the listener table.
 */
#include "connection.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace cinelark::mci::x11 {
namespace {

constexpr std::uint32_t kEscapeKeysym = 0xff1b;
constexpr std::string_view kWakeAtom = "_CINELARK_WAKE";

// X protocol error codes (core protocol) and what we make of them.
constexpr std::uint8_t kBadValue = 2;
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadDrawable = 9;

// BadWindow and BadDrawable become one error because a drawing request takes any drawable: a
// window that has gone is reported there as BadDrawable.
Error FromCode(std::uint8_t code) {
  switch (code) {
    case kBadWindow:
    case kBadDrawable:
      return Error::kBadWindow;
    case kBadValue:
      return Error::kBadValue;
    default:
      return Error::kFailed;
  }
}

// Walks the screen list up to the index given in the display name; nullptr when the server has
// fewer screens.
const xcb_screen_t* ScreenOf(xcb_connection_t* c, int number) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
    if (i == number) return it.data;
  }
  return nullptr;
}

}  // namespace

Connection* Connection::Get() {
  // The initialiser of a local static runs once even when several threads make the first call; the
  // others wait for its result.
  static Connection* const kInstance = []() -> Connection* {
    // An empty DISPLAY means none, as for Xlib (XCB would otherwise try display 0).
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    int number = 0;
    xcb_connection_t* c = xcb_connect(name, &number);
    const xcb_screen_t* screen = xcb_connection_has_error(c) ? nullptr : ScreenOf(c, number);
    if (!screen) {
      // xcb_connect returns an object even when it fails, and that object must be released too, so
      // both failures pass through here.
      xcb_disconnect(c);
      return nullptr;
    }
    return new Connection(c, screen);  // kept until exit, see connection.h
  }();
  return kInstance;
}

// The screen points into the setup data owned by the connection, so it is valid only while the
// connection stays open.
Connection::Connection(xcb_connection_t* c, const xcb_screen_t* screen) : c_(c), screen_(screen) {}

xcb_atom_t Connection::Atom(std::string_view name) {
  {
    std::lock_guard lock(atoms_mutex_);
    if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
  }
  // Asked without the lock, so a slow server does not hold up lookups of known atoms. Two threads
  // may ask for the same name at once; both get the same atom and the second emplace does nothing.
  auto cookie = xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr);
  // Not cached, so a later call asks again.
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t result = reply->atom;
  std::free(reply);
  std::lock_guard lock(atoms_mutex_);
  atoms_.emplace(std::string(name), result);
  return result;
}

// Blocks for a round trip. The cookie must come from a _checked request; errors of unchecked ones
// arrive in the event queue instead.
Error Connection::Check(xcb_void_cookie_t cookie) {
  return ReplyError(xcb_request_check(c_, cookie));
}

Error Connection::ReplyError(xcb_generic_error_t* error) {
  // No error can also mean that the connection broke before an answer came, so that case is told
  // apart here.
  if (!error) return Broken() ? Error::kNoDisplay : Error::kNone;
  const Error result = FromCode(error->error_code);
  std::free(error);
  return result;
}

void Connection::LoadEscapeCodes() {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  const auto first = setup->min_keycode;
  // Counts both ends: keycodes 8 to 255 give 248, which still fits the 8-bit field of the request.
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
  xcb_get_keyboard_mapping_reply_t* reply =
      xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, first, count), nullptr);
  // Leaves the list empty. As the lookup runs only once, no key then counts as Escape.
  if (!reply) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
  const int per = reply->keysyms_per_keycode;
  for (int i = 0; per > 0 && i < total; ++i) {
    if (syms[i] == kEscapeKeysym) {
      // The reply is a flat table with a fixed number of keysyms per keycode. With 7 per key and a
      // first keycode of 8, index 15 belongs to keycode 8 + 15 / 7 = 10. A key that carries Escape
      // twice is added twice, which does not affect the search.
      escape_codes_.push_back(static_cast<xcb_keycode_t>(first + i / per));
    }
  }
  std::free(reply);
}

bool Connection::IsEscape(xcb_keycode_t code) {
  std::call_once(escape_once_, [this] { LoadEscapeCodes(); });
  for (xcb_keycode_t c : escape_codes_) {
    if (c == code) return true;
  }
  return false;
}

// Reads the window that the manager names on the root, then checks that this window still exists.
bool Connection::WindowManagerRunning() {
  const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  auto cookie = xcb_get_property(c_, 0, screen_->root, check, XCB_ATOM_WINDOW, 0, 1);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, nullptr);
  if (!reply) return false;
  xcb_window_t wm = XCB_WINDOW_NONE;
  // A missing property or one of another type has no value bytes, so wm stays at none.
  if (xcb_get_property_value_length(reply) >= 4) {
    std::memcpy(&wm, xcb_get_property_value(reply), sizeof wm);
  }
  std::free(reply);
  if (wm == XCB_WINDOW_NONE) return false;
  xcb_generic_error_t* error = nullptr;
  // Only the error matters; the geometry is freed at once, and free accepts the null reply of a
  // failure.
  std::free(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, wm), &error));
  return ReplyError(error) == Error::kNone;  // a stale property names a window now gone
}

void Connection::Listen(xcb_window_t window, EventListener listener) {
  std::lock_guard pump_lock(pump_mutex_);
  {
    std::lock_guard lock(listeners_mutex_);
    // Stored before the thread starts, so its first event already finds the listener. A second
    // Listen for the same window replaces the first.
    listeners_[window] = std::move(listener);
  }
  if (!pump_thread_.joinable()) StartPumpLocked();
}

void Connection::Unlisten(xcb_window_t window) {
  std::lock_guard pump_lock(pump_mutex_);
  bool last = false;
  {
    std::lock_guard lock(listeners_mutex_);
    listeners_.erase(window);
    // Decided under the table lock but acted on after its release: the event thread may need that
    // lock to finish its current event, and joining while holding it would deadlock.
    last = listeners_.empty();
  }
  if (last && pump_thread_.joinable()) StopPumpLocked();
}

// Call with the pump mutex held. The wake-up window is created once and reused by later event
// threads.
void Connection::StartPumpLocked() {
  if (wake_window_ == XCB_WINDOW_NONE) {
    // An input-only window that is never mapped: the address of the wake-up message.
    wake_window_ = xcb_generate_id(c_);
    xcb_create_window(c_, 0, wake_window_, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  }
  Atom(kWakeAtom);  // interned now, so the event thread never asks the server
  pump_thread_ = std::thread([this] { Pump(); });
}

// Call with the pump mutex held and the thread joinable. Afterwards it is not joinable in either
// case, which is how the next Listen knows to start a new one.
void Connection::StopPumpLocked() {
  // A client message sent with an empty event mask goes to the client that created the
  // window, that is to us: it wakes xcb_wait_for_event on the event thread.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = wake_window_;
  message.type = Atom(kWakeAtom);
  xcb_send_event(c_, 0, wake_window_, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  // Without the flush the message could stay in the output buffer and the join below would wait
  // for it.
  xcb_flush(c_);
  if (pump_thread_.get_id() == std::this_thread::get_id()) {
    pump_thread_.detach();  // a listener removed the last window: the thread ends itself
  } else {
    pump_thread_.join();
  }
}

// Runs until the wake-up message arrives or the connection breaks, when xcb_wait_for_event returns
// null.
void Connection::Pump() {
  const xcb_atom_t wake = Atom(kWakeAtom);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c_)) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
    // The top bit marks events sent by another client or by ourselves: the wake-up message arrives
    // as 33 + 128 = 161 and becomes 33 again.
    const std::uint8_t type = event->response_type & 0x7f;
    xcb_window_t window = XCB_WINDOW_NONE;
    switch (type) {
      case XCB_KEY_PRESS:
      case XCB_BUTTON_PRESS:
        // Key and button events have the same layout, so one cast serves both.
        window = reinterpret_cast<const xcb_key_press_event_t*>(event)->event;
        break;
      case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->window == wake_window_ && message->type == wake) return;
        window = message->window;
        break;
      }
      default:
        continue;  // errors of unchecked requests and events nobody asked for
    }
    // Held through the call, so Unlisten on another thread waits for the listener. The mutex is
    // recursive, so the listener itself can take it again.
    std::lock_guard lock(listeners_mutex_);
    if (auto it = listeners_.find(window); it != listeners_.end()) {
      EventListener listener = it->second;  // a copy: the listener may unlisten itself
      listener(*event);
    }
  }
}

}  // namespace cinelark::mci::x11
