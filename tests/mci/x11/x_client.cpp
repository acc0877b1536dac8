/*
 * Creates X windows, queries the server about windows and sends synthetic input, all over one xcb
 * connection of its own. Queries block for the server's reply, hand it to an owning pointer, and
 * turn a missing reply into a neutral value such as none, empty or false. Requests that have no
 * reply are followed by a round trip or a checked wait, so their effect is in place on return.
 * Ok() must be true before other calls, since they use the connection or screen unchecked.
 */
#include "x_client.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace cinelark::mci::x11::testing {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes over a malloc'ed xcb reply. A null reply is fine: unique_ptr then skips the deleter, and
// callers test for it.
template <typename T>
Reply<T> Own(T* p) {
  return Reply<T>(p, &std::free);
}

// These are keysyms, which KeycodeFor turns into keycodes of the server's current mapping.
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kLetterA = 0x61;

}  // namespace

XClient::XClient() {
  int number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &number);
  // xcb_connect reports failure through an error object, not null, and that object still has to be
  // disconnected. Returning here leaves c_ null, which Ok() and the destructor rely on.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // The display string picks the screen: ":0.1" gives number 1, so one step reaches the second
  // screen.
  for (int i = 0; i < number; ++i) xcb_screen_next(&it);
  c_ = c;
  screen_ = it.data;
}

XClient::~XClient() {
  if (c_) xcb_disconnect(c_);
}

xcb_window_t XClient::CreateWindow(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h,
                                   bool mapped) {
  const xcb_window_t id = xcb_generate_id(c_);
  // Values must follow the order of the mask bits, back pixel before override-redirect.
  // Override-redirect keeps a window manager from reparenting or placing the window.
  const std::uint32_t values[] = {screen_->white_pixel, 1};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, Root(), x, y, w, h, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  if (mapped) xcb_map_window(c_, id);
  // Other connections may use the id only once the server has created the window.
  Sync();
  return id;
}

void XClient::DestroyWindow(xcb_window_t w) {
  // The check waits for the server and returns null or an error to free, so a window that is
  // already gone does no harm.
  std::free(xcb_request_check(c_, xcb_destroy_window_checked(c_, w)));
}

void XClient::UnmapWindow(xcb_window_t w) {
  std::free(xcb_request_check(c_, xcb_unmap_window_checked(c_, w)));
}

xcb_window_t XClient::ParentOf(xcb_window_t w) {
  auto reply = Own(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
  return reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
}

std::vector<xcb_window_t> XClient::ChildrenOf(xcb_window_t w) {
  auto reply = Own(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  // The children come in stacking order, bottom first, and are copied before the reply is freed.
  return {children, children + xcb_query_tree_children_length(reply.get())};
}

bool XClient::Exists(xcb_window_t w) {
  xcb_generic_error_t* error = nullptr;
  auto reply = Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), &error));
  std::free(error);
  return reply != nullptr;
}

x11::MapState XClient::GetMapState(xcb_window_t w) {
  auto reply = Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
  if (!reply || reply->map_state == XCB_MAP_STATE_UNMAPPED) return x11::MapState::kUnmapped;
  // A mapped window with an unmapped ancestor is unviewable.
  return reply->map_state == XCB_MAP_STATE_VIEWABLE ? x11::MapState::kViewable
                                                    : x11::MapState::kUnviewable;
}

// Translating from root to root leaves the point unchanged; the request is made for the child it
// reports.
xcb_window_t XClient::TopmostAt(std::int16_t x, std::int16_t y) {
  auto reply = Own(xcb_translate_coordinates_reply(
      c_, xcb_translate_coordinates(c_, Root(), Root(), x, y), nullptr));
  return reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t XClient::Atom(const char* name) {
  auto reply = Own(xcb_intern_atom_reply(
      c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string XClient::AtomName(xcb_atom_t a) {
  auto reply = Own(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr));
  if (!reply) return {};
  return {xcb_get_atom_name_name(reply.get()),
          static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

std::optional<std::string> XClient::Property(xcb_window_t w, const char* name, std::string* type) {
  // The length counts 32-bit units, so at most 16384 bytes are returned. The 0 after the
  // connection keeps the property from being deleted.
  auto reply = Own(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  if (type) *type = AtomName(reply->type);
  const char* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<std::uint32_t> XClient::Pixels(xcb_window_t w, std::uint16_t width,
                                           std::uint16_t height) {
  auto reply = Own(xcb_get_image_reply(
      c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr));
  std::vector<std::uint32_t> out;
  if (!reply) return out;
  const auto count = static_cast<std::size_t>(width) * height;
  // Four bytes per pixel are expected: 320 by 240 needs 307200 bytes. A shorter image gives an
  // empty result.
  if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < count * 4) return out;
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&out[i], data + i * 4, 4);
    // Drops the padding byte above the 24 colour bits.
    out[i] &= 0xffffffu;
  }
  return out;
}

bool XClient::HasExtension(const char* name) {
  auto reply = Own(xcb_query_extension_reply(
      c_, xcb_query_extension(c_, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply && reply->present;
}

// The server handles one connection's requests in order, so any reply would do; this one is
// discarded.
void XClient::Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

xcb_window_t XClient::Focus() {
  auto reply = Own(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_keycode_t XClient::KeycodeFor(std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  auto reply = Own(xcb_get_keyboard_mapping_reply(
      c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr));
  if (!reply || reply->keysyms_per_keycode == 0) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
  for (int i = 0; i < total; ++i) {
    if (syms[i] == keysym) {
      // Keysyms are grouped by keycode: with 7 per keycode and a minimum of 8, index 65 gives 8 +
      // 9 = 17.
      return static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
    }
  }
  // Real keycodes start at 8, so 0 can mean not found.
  return 0;
}

void XClient::PressKeyOnFocus(bool escape) {
  xcb_key_press_event_t event{};
  event.response_type = XCB_KEY_PRESS;
  event.detail = KeycodeFor(escape ? kEscape : kLetterA);
  event.root = Root();
  event.event = Focus();
  event.same_screen = 1;
  xcb_send_event(c_, 0, XCB_SEND_EVENT_DEST_ITEM_FOCUS, XCB_EVENT_MASK_KEY_PRESS,
                 reinterpret_cast<const char*>(&event));
  Sync();
}

void XClient::ClickUnderPointer() {
  // Moving the pointer makes the server look again for the window it is in.
  xcb_warp_pointer(c_, XCB_WINDOW_NONE, Root(), 0, 0, 0, 0, 20, 20);
  xcb_button_press_event_t event{};
  event.response_type = XCB_BUTTON_PRESS;
  event.detail = 1;
  event.root = Root();
  // A synthetic event arrives as sent: fill in the window the real one would name.
  event.event = TopmostAt(20, 20);
  event.same_screen = 1;
  // Propagation is off, so ancestors of the pointer window do not get the press.
  xcb_send_event(c_, 0, XCB_SEND_EVENT_DEST_POINTER_WINDOW, XCB_EVENT_MASK_BUTTON_PRESS,
                 reinterpret_cast<const char*>(&event));
  Sync();
}

}  // namespace cinelark::mci::x11::testing
