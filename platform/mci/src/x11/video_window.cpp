/*
 * Creates X windows and changes their state through the connection that Connection::Get() returns,
 * turning the server's answers into Error values. A creator fills an Impl with connection, kind
 * and id, sends the create request, and hands the Window over only once that succeeded; from then
 * on the destructor destroys the X window. Top-level windows are maximized and iconified by
 * messages to the window manager when one runs; otherwise the window is configured, mapped and
 * unmapped directly. Input on a full-screen window goes from the connection's listener into a
 * queue shared with the Window, which TakeInput() empties.
 */
#include "video_window.h"

#include <xcb/xv.h>

#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <vector>

#include "connection.h"
#include "utf8.h"

namespace cinelark::mci::x11 {
namespace {

constexpr std::uint32_t kIconicState = 3;  // ICCCM WM_STATE value for an iconified window
// Positions are INT16 in the protocol, so values are tested against these limits before they are
// narrowed. Unchecked, x = 40000 would arrive as 40000 - 65536 = -25536.
constexpr std::int32_t kMaxCoordinate = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kMinCoordinate = std::numeric_limits<std::int16_t>::min();

struct ErrorText {
  Error error;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {Error::kNone, "no error"},
    {Error::kNoDisplay, "no X display is available"},
    {Error::kBadWindow, "the X window does not exist"},
    {Error::kBadValue, "the X server refused the position or size"},
    {Error::kFailed, "the X server refused the request"},
};

bool FitsCoordinate(std::int32_t v) { return v >= kMinCoordinate && v <= kMaxCoordinate; }
// The protocol refuses a width or height of zero. The upper limit is that of a coordinate, 32767,
// although sizes travel as 16 unsigned bits.
bool FitsSize(std::int32_t v) { return v > 0 && v <= kMaxCoordinate; }

// X ids are 32 bits; a larger number names no window.
bool ToWindowId(std::uint64_t xid, xcb_window_t& id) {
  // The range test has to come before the cast: 0x100000001 would otherwise be cut to 1 and name
  // some other window.
  if (xid == 0 || xid > std::numeric_limits<xcb_window_t>::max()) return false;
  id = static_cast<xcb_window_t>(xid);
  return true;
}

// The configure value list holds 32-bit words; negative positions travel as two's
// complement, which the server reads back as INT16.
std::uint32_t Word(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// What a full-screen window has seen and not yet handed out.
struct InputQueue {
  // Guards `events`. The handler is set before the listener is registered and only read after
  // that, so it needs no lock.
  std::mutex mutex;
  std::deque<InputEvent> events;
  InputHandler handler;
};

// Format 8 means the length counts bytes, and no terminating NUL is sent. The request is
// unchecked, so the caller learns nothing here of a refusal.
void SetTextProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                     const std::string& text) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, type, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

}  // namespace

struct Window::Impl {
  Connection* conn = nullptr;
  xcb_window_t id = XCB_WINDOW_NONE;
  Kind kind = Kind::kChild;
  xcb_window_t parent = XCB_WINDOW_NONE;  // the root for top-level windows
  // Records that Minimize() succeeded, not what the server shows now; Minimized() compares it with
  // the map state.
  bool minimized = false;
  std::optional<Rect> before_maximize;  // set by Maximize(), until Restore()
  // Shared with the listener's lambda, so the queue lives as long as either of them holds it.
  std::shared_ptr<InputQueue> input;    // full-screen windows only

  xcb_connection_t* C() const { return conn->Xcb(); }
  // The server takes the values in ascending order of the mask bits, one per bit set: x, y, width,
  // height. A list in another order would be applied to the wrong fields.
  Error Configure(std::uint16_t mask, std::initializer_list<std::uint32_t> values) {
    const std::vector<std::uint32_t> list(values);
    return conn->Check(xcb_configure_window_checked(C(), id, mask, list.data()));
  }
  Error Map() { return conn->Check(xcb_map_window_checked(C(), id)); }
  Error Unmap() { return conn->Check(xcb_unmap_window_checked(C(), id)); }
  Error Iconify();
  // Evaluated at each use, not stored. Child and full-screen windows give false without asking, so
  // they take the direct path.
  bool ByWindowManager() const { return kind == Kind::kTopLevel && conn->WindowManagerRunning(); }
  // EWMH _NET_WM_STATE: `add` or remove both maximized states.
  Error SendMaximized(bool add);
  bool WindowManagerSaysMaximized() const;
};

const char* Describe(Error error) {
  for (const ErrorText& row : kErrorTexts) {
    if (row.error == error) return row.text;
  }
  return "unknown X error";
}

bool DisplayAvailable() { return Connection::Get() != nullptr; }

bool VideoAdaptorsPresent() {
  // A function-local static runs the query once, even with several threads calling. The answer
  // then holds for the process, including a false caused by having no display.
  static const bool kPresent = [] {
    Connection* conn = Connection::Get();
    if (!conn) return false;
    xcb_connection_t* c = conn->Xcb();
    // This pointer belongs to xcb's cache and must not be freed, unlike the reply below. The test
    // must precede the query, because xcb shuts the connection down when a request is made for an
    // absent extension.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xv_id);
    if (!ext || !ext->present) return false;
    xcb_xv_query_adaptors_reply_t* reply =
        xcb_xv_query_adaptors_reply(c, xcb_xv_query_adaptors(c, conn->Screen().root), nullptr);
    if (!reply) return false;
    bool found = false;
    for (auto it = xcb_xv_query_adaptors_info_iterator(reply); it.rem > 0 && !found;
         xcb_xv_adaptor_info_next(&it)) {
      // An adaptor counts only if it accepts images and has a port to put them through; one with
      // the image bit but zero ports is passed over.
      found = (it.data->type & XCB_XV_TYPE_IMAGE_MASK) != 0 && it.data->num_ports > 0;
    }
    std::free(reply);
    return found;
  }();
  return kPresent;
}

Error SendClientMessage(std::uint32_t window, std::string_view type, std::uint32_t first,
                        std::uint32_t second) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  const xcb_atom_t atom = conn->Atom(type);
  if (atom == XCB_ATOM_NONE) return Error::kFailed;
  // Zero-initialised, so the three data words not set below go out as 0.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atom;
  event.data.data32[0] = first;
  event.data.data32[1] = second;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  return conn->Check(xcb_send_event_checked(conn->Xcb(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                            reinterpret_cast<const char*>(&event)));
}

Error ScreenSize(Size& size) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  Rect root;
  // Asks the server for the root's present size. The size in the connection's setup data dates
  // from connecting and would miss a later change of resolution.
  const Error error = WindowGeometry(conn->Screen().root, root);
  if (error == Error::kNone) size = {root.width, root.height};
  return error;
}

Error WindowGeometry(std::uint64_t xid, Rect& rect) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  xcb_window_t id = XCB_WINDOW_NONE;
  if (!ToWindowId(xid, id)) return Error::kBadWindow;
  xcb_connection_t* c = conn->Xcb();
  // Asking for the attributes too tells a window from a pixmap, whose geometry exists.
  auto attributes = xcb_get_window_attributes(c, id);
  // Both requests are sent before either reply is awaited, so the pair costs one round trip.
  auto geometry = xcb_get_geometry(c, id);
  xcb_generic_error_t* error = nullptr;
  std::free(xcb_get_window_attributes_reply(c, attributes, &error));
  const Error first = conn->ReplyError(error);
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, geometry, &error);
  const Error second = conn->ReplyError(error);
  if (first != Error::kNone || second != Error::kNone || !reply) {
    std::free(reply);
    // The attributes' error goes first. No reply and no error from either request means the
    // connection itself broke, hence kNoDisplay.
    return first != Error::kNone ? first : (second != Error::kNone ? second : Error::kNoDisplay);
  }
  // The position is relative to the parent. For a top-level window that a window manager has put
  // into a frame, that is the frame and not the screen.
  rect = {reply->x, reply->y, reply->width, reply->height};
  std::free(reply);
  return Error::kNone;
}

Error Window::CreateChild(std::uint64_t parent, Size size, std::unique_ptr<Window>& window) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  xcb_window_t parent_id = XCB_WINDOW_NONE;
  if (!ToWindowId(parent, parent_id)) return Error::kBadWindow;
  // Checked before the casts to 16 bits below, where a width of 65537 would become 1.
  if (!FitsSize(size.width) || !FitsSize(size.height)) return Error::kBadValue;
  auto impl = std::make_unique<Impl>();
  impl->conn = conn;
  impl->kind = Kind::kChild;
  impl->parent = parent_id;
  impl->id = xcb_generate_id(conn->Xcb());
  const std::uint32_t values[] = {conn->Screen().black_pixel};
  Error error = conn->Check(xcb_create_window_checked(
      conn->Xcb(), XCB_COPY_FROM_PARENT, impl->id, parent_id, 0, 0,
      static_cast<std::uint16_t>(size.width), static_cast<std::uint16_t>(size.height), 0,
      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values));
  if (error != Error::kNone) return error;
  window.reset(new Window(std::move(impl)));
  // The Window already owns the id here, so if mapping fails the caller receives the error
  // together with a window whose destructor still cleans up.
  return window->impl_->Map();
}

namespace {

// Creates an unmapped window on the root with black background and `event_mask`.
Error CreateOnRoot(Connection* conn, xcb_window_t id, Rect r, bool override_redirect,
                   std::uint32_t event_mask) {
  // In ascending order of the mask bits, as the protocol requires: background pixel,
  // override-redirect, event mask.
  const std::uint32_t values[] = {conn->Screen().black_pixel, override_redirect ? 1u : 0u,
                                  event_mask};
  return conn->Check(xcb_create_window_checked(
      conn->Xcb(), XCB_COPY_FROM_PARENT, id, conn->Screen().root, static_cast<std::int16_t>(r.x),
      static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
      static_cast<std::uint16_t>(r.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values));
}

void SetAtomProperty(Connection* conn, xcb_window_t w, std::string_view name, xcb_atom_t type,
                     xcb_atom_t value) {
  xcb_change_property(conn->Xcb(), XCB_PROP_MODE_REPLACE, w, conn->Atom(name), type, 32, 1, &value);
}

}  // namespace

Error Window::CreateTopLevel(const std::string& title, Size size, std::unique_ptr<Window>& window) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  if (!FitsSize(size.width) || !FitsSize(size.height)) return Error::kBadValue;
  auto impl = std::make_unique<Impl>();
  impl->conn = conn;
  impl->kind = Kind::kTopLevel;
  impl->parent = conn->Screen().root;
  impl->id = xcb_generate_id(conn->Xcb());
  Error error = CreateOnRoot(conn, impl->id, {0, 0, size.width, size.height}, false, 0);
  if (error != Error::kNone) return error;
  window.reset(new Window(std::move(impl)));
  // WM_CLASS is two NUL-terminated strings, instance then class. sizeof counts the inner and the
  // final NUL: 8 + 1 + 8 + 1 = 18 bytes.
  static constexpr char kClass[] = "cinelark\0Cinelark";
  xcb_change_property(conn->Xcb(), XCB_PROP_MODE_REPLACE, window->impl_->id, XCB_ATOM_WM_CLASS,
                      XCB_ATOM_STRING, 8, sizeof kClass, kClass);
  // Without WM_DELETE_WINDOW a window manager closes the window by killing our whole
  // connection; with it, closing the window only hides it.
  const xcb_atom_t delete_window = conn->Atom("WM_DELETE_WINDOW");
  SetAtomProperty(conn, window->impl_->id, "WM_PROTOCOLS", XCB_ATOM_ATOM, delete_window);
  const xcb_window_t id = window->impl_->id;
  // Captures the connection and ids by value and no pointer to the Window. The hidden window still
  // exists, so Show() can bring it back.
  conn->Listen(id, [conn, id, delete_window](const xcb_generic_event_t& event) {
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    // The top bit marks events made with SendEvent, as this message is: 33 arrives as 161, and the
    // mask turns it back into 33.
    if ((event.response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
        message.data.data32[0] == delete_window) {
      xcb_unmap_window(conn->Xcb(), id);
      // The unmap is unchecked and nothing waits for its outcome, so without the flush it could
      // sit in the output buffer and the window would stay visible.
      xcb_flush(conn->Xcb());
    }
  });
  return window->SetTitle(title);
}

Error Window::CreateFullScreen(InputHandler handler, std::unique_ptr<Window>& window) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  Size screen;
  if (Error error = ScreenSize(screen); error != Error::kNone) return error;
  auto impl = std::make_unique<Impl>();
  impl->conn = conn;
  impl->kind = Kind::kFullScreen;
  impl->id = xcb_generate_id(conn->Xcb());
  impl->input = std::make_shared<InputQueue>();
  impl->input->handler = std::move(handler);
  // Override-redirect: no window manager moves it, and without one it still covers
  // the screen and stays on top.
  Error error = CreateOnRoot(conn, impl->id, {0, 0, screen.width, screen.height}, true,
                             XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS);
  if (error != Error::kNone) return error;
  window.reset(new Window(std::move(impl)));
  Impl& self = *window->impl_;
  SetAtomProperty(conn, self.id, "_NET_WM_STATE", XCB_ATOM_ATOM,
                  conn->Atom("_NET_WM_STATE_FULLSCREEN"));
  // Registered before the window is mapped, so a click right after it appears already finds its
  // listener.
  conn->Listen(self.id, [conn, input = self.input](const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    if (type == XCB_KEY_PRESS && !conn->IsEscape(key.detail)) return;
    const InputEvent what =
        type == XCB_KEY_PRESS ? InputEvent::kEscapeKey : InputEvent::kButtonClick;
    {
      // The lock ends with this block, before the handler runs, so a handler may call TakeInput()
      // without deadlock. The event is queued first and is therefore already there for it.
      std::lock_guard lock(input->mutex);
      input->events.push_back(what);
    }
    if (input->handler) input->handler(what);
  });
  if (error = self.Map(); error != Error::kNone) return error;
  // Keys go to the focus window; an override-redirect window gets no focus from a
  // window manager, so take it. A refusal only costs the Escape key, not the window.
  // Checked, so the server has given the focus when we return: a key pressed after
  // that, by this client or another, reaches the window.
  conn->Check(xcb_set_input_focus_checked(conn->Xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, self.id,
                                          XCB_CURRENT_TIME));
  return Error::kNone;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
  Connection* conn = impl_->conn;
  // Child windows registered no listener. For the others the listener goes first, while the id
  // still names this window.
  if (impl_->kind != Kind::kChild) conn->Unlisten(impl_->id);
  // Checked, so the window is gone when we return. A child whose parent the host has
  // destroyed is already gone: that error is expected and ignored.
  conn->Check(xcb_destroy_window_checked(conn->Xcb(), impl_->id));
}

Window::Kind Window::GetKind() const { return impl_->kind; }
std::uint64_t Window::Id() const { return impl_->id; }

Error Window::Show() {
  impl_->minimized = false;
  return impl_->Map();
}

// Leaves `minimized` alone, so a window that was merely hidden is not reported as minimized.
Error Window::Hide() { return impl_->Unmap(); }

Error Window::Impl::Iconify() {
  // ICCCM 4.1.4: ask the window manager with a WM_CHANGE_STATE message to the root.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = conn->Atom("WM_CHANGE_STATE");
  message.data.data32[0] = kIconicState;
  // Success means the server accepted the event, not that the window is iconified. The two masks
  // on the root are those a window manager selects, which is how the message reaches it.
  return conn->Check(xcb_send_event_checked(
      C(), 0, conn->Screen().root,
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
      reinterpret_cast<const char*>(&message)));
}

Error Window::Minimize() {
  // Without a window manager there is no icon to turn into, so the window is just unmapped. The
  // flag is set only on success and tells this from Hide().
  const Error error = impl_->ByWindowManager() ? impl_->Iconify() : impl_->Unmap();
  if (error == Error::kNone) impl_->minimized = true;
  return error;
}

Error Window::Impl::SendMaximized(bool add) {
  // EWMH: a client message to the root names the action (0 remove, 1 add) and two states.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = conn->Atom("_NET_WM_STATE");
  message.data.data32[0] = add ? 1 : 0;
  message.data.data32[1] = conn->Atom("_NET_WM_STATE_MAXIMIZED_VERT");
  message.data.data32[2] = conn->Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  message.data.data32[3] = 1;  // from a normal application
  // Both states travel in one message, so the manager can change them in one step. As in
  // Iconify(), kNone says only that the message was sent.
  return conn->Check(xcb_send_event_checked(
      C(), 0, conn->Screen().root,
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
      reinterpret_cast<const char*>(&message)));
}

bool Window::Impl::WindowManagerSaysMaximized() const {
  xcb_connection_t* c = C();
  // The length is in 32-bit units, so up to 32 atoms are read.
  auto cookie = xcb_get_property(c, 0, id, conn->Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
  // The value length is in bytes: 8 bytes are 2 atoms. A missing property, or one of another type,
  // has length 0 and the loop finds nothing.
  const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
  const xcb_atom_t vertical = conn->Atom("_NET_WM_STATE_MAXIMIZED_VERT");
  const xcb_atom_t horizontal = conn->Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  bool seen_vertical = false, seen_horizontal = false;
  for (int i = 0; i < count; ++i) {
    seen_vertical = seen_vertical || atoms[i] == vertical;
    seen_horizontal = seen_horizontal || atoms[i] == horizontal;
  }
  std::free(reply);
  return seen_vertical && seen_horizontal;
}

Error Window::Maximize() {
  impl_->minimized = false;
  if (impl_->ByWindowManager()) {
    // Mapped first, because a window manager acts on state messages for windows it manages, and a
    // window never shown or since withdrawn is not among them.
    if (const Error error = impl_->Map(); error != Error::kNone) return error;
    return impl_->SendMaximized(true);
  }
  Rect now, area;
  if (const Error error = Geometry(now); error != Error::kNone) return error;
  if (const Error error = WindowGeometry(impl_->parent, area); error != Error::kNone) return error;
  // Keeps the first geometry. If a 640x480 window is maximized twice, the second call sees the
  // full size; storing that would make Restore() keep the window large.
  if (!impl_->before_maximize) impl_->before_maximize = now;
  if (const Error error = SetGeometry({0, 0, area.width, area.height}); error != Error::kNone) {
    return error;
  }
  return impl_->Map();
}

Error Window::Restore() {
  impl_->minimized = false;
  if (impl_->ByWindowManager()) {
    if (const Error error = impl_->SendMaximized(false); error != Error::kNone) return error;
  } else if (impl_->before_maximize) {
    if (const Error error = SetGeometry(*impl_->before_maximize); error != Error::kNone) {
      return error;
    }
  }
  // Reached only when the step above succeeded, so after a failure the saved geometry is still
  // there for another try. Under a window manager this drops a geometry saved while none was
  // running.
  impl_->before_maximize.reset();
  return impl_->Map();
}

bool Window::Minimized() const {
  MapState state = MapState::kViewable;
  // Both conditions are needed: the flag stays set when the user brings the window back through
  // the window manager, but the map state is then viewable and the answer false.
  return impl_->minimized && GetMapState(state) == Error::kNone && state != MapState::kViewable;
}

bool Window::Maximized() const {
  if (impl_->ByWindowManager()) return impl_->WindowManagerSaysMaximized();
  Rect now, area;
  // A window that merely happens to fill its parent has no saved geometry and does not count. If
  // the parent later grows from 800x600 to 1024x768, the sizes differ and the answer turns false.
  return impl_->before_maximize && Geometry(now) == Error::kNone &&
         WindowGeometry(impl_->parent, area) == Error::kNone && now.x == 0 && now.y == 0 &&
         now.width == area.width && now.height == area.height;
}

Error Window::Move(std::int32_t x, std::int32_t y) {
  if (!FitsCoordinate(x) || !FitsCoordinate(y)) return Error::kBadValue;
  return impl_->Configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {Word(x), Word(y)});
}

Error Window::Resize(Size size) {
  if (!FitsSize(size.width) || !FitsSize(size.height)) return Error::kBadValue;
  return impl_->Configure(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                          {Word(size.width), Word(size.height)});
}

Error Window::SetGeometry(const Rect& r) {
  if (!FitsCoordinate(r.x) || !FitsCoordinate(r.y)) return Error::kBadValue;
  if (!FitsSize(r.width) || !FitsSize(r.height)) return Error::kBadValue;
  // One request carries all four values, so the window does not pass through a state with the new
  // position and the old size.
  return impl_->Configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                              XCB_CONFIG_WINDOW_HEIGHT,
                          {Word(r.x), Word(r.y), Word(r.width), Word(r.height)});
}

Error Window::SetTitle(const std::string& title) {
  if (impl_->kind != Kind::kTopLevel) return Error::kFailed;
  Connection* conn = impl_->conn;
  // Converted once, so both properties carry the same text, and the ASCII test below sees the
  // converted bytes.
  const std::string text = ValidUtf8(title);
  const xcb_atom_t utf8 = conn->Atom("UTF8_STRING");
  SetTextProperty(conn->Xcb(), impl_->id, conn->Atom("_NET_WM_NAME"), utf8, text);
  // Older window managers read only WM_NAME; STRING is Latin-1, so anything beyond
  // ASCII goes as UTF8_STRING there too, which they commonly accept.
  const xcb_atom_t legacy = IsAscii(text) ? xcb_atom_t{XCB_ATOM_STRING} : utf8;
  return conn->Check(
      xcb_change_property_checked(conn->Xcb(), XCB_PROP_MODE_REPLACE, impl_->id, XCB_ATOM_WM_NAME,
                                  legacy, 8, static_cast<std::uint32_t>(text.size()), text.data()));
}

Error Window::Clear() {
  // Width and height 0 mean up to the right and bottom edges. The area gets the black background
  // set at creation, and the first 0 asks for no expose events.
  return impl_->conn->Check(xcb_clear_area_checked(impl_->C(), 0, impl_->id, 0, 0, 0, 0));
}

Error Window::Geometry(Rect& rect) const { return WindowGeometry(impl_->id, rect); }

Error Window::GetMapState(MapState& state) const {
  xcb_connection_t* c = impl_->C();
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, impl_->id), &error);
  const Error result = impl_->conn->ReplyError(error);
  if (reply) {
    static constexpr MapState kStates[] = {MapState::kUnmapped, MapState::kUnviewable,
                                           MapState::kViewable};
    // The table follows the protocol's numbering: 0 unmapped, 1 unviewable (mapped under an
    // unmapped ancestor), 2 viewable. A larger number reads as unmapped instead of indexing past
    // the end.
    state = kStates[reply->map_state <= 2 ? reply->map_state : 0];
    std::free(reply);
    return Error::kNone;
  }
  return result == Error::kNone ? Error::kNoDisplay : result;
}

std::optional<InputEvent> Window::TakeInput() {
  // Only full-screen windows have a queue; for other kinds the result is empty, just as when
  // nothing is waiting. Events come out oldest first, one per call.
  if (!impl_->input) return std::nullopt;
  std::lock_guard lock(impl_->input->mutex);
  if (impl_->input->events.empty()) return std::nullopt;
  const InputEvent event = impl_->input->events.front();
  impl_->input->events.pop_front();
  return event;
}

}  // namespace cinelark::mci::x11
