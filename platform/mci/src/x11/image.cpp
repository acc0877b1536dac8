#include "image.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "connection.h"

namespace cinelark::mci::x11 {
namespace {

constexpr std::int32_t kMaxSide = 32767;  // X coordinates are 16-bit signed
constexpr std::uint8_t kBytesPerPixel = 4;
constexpr std::size_t kPutImageHeader = 24;  // bytes of a PutImage request before its data

std::optional<PixelLayout> LayoutOf(xcb_connection_t* c, const xcb_screen_t& screen) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return std::nullopt;
  bool whole_words = false;
  for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0;
       xcb_format_next(&it)) {
    if (it.data->depth == screen.root_depth) whole_words = it.data->bits_per_pixel == 32;
  }
  if (!whole_words) return std::nullopt;
  for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem > 0;
       xcb_depth_next(&depth)) {
    for (xcb_visualtype_iterator_t it = xcb_depth_visuals_iterator(depth.data); it.rem > 0;
         xcb_visualtype_next(&it)) {
      const xcb_visualtype_t& visual = *it.data;
      if (visual.visual_id != screen.root_visual) continue;
      if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR || visual.green_mask != 0xff00) {
        return std::nullopt;
      }
      if (visual.red_mask == 0xff0000 && visual.blue_mask == 0xff) return PixelLayout::kBgrx;
      if (visual.red_mask == 0xff && visual.blue_mask == 0xff0000) return PixelLayout::kRgbx;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Whether images go through shared memory: asked of the server once, and given up for
// the process when it cannot attach a segment.
std::atomic<bool> shm_usable{false};

void AskForShm(xcb_connection_t* c) {
  static std::once_flag asked;
  std::call_once(asked, [c] {
    // Asked first: a request of an extension the server lacks ends XCB's connection.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (extension == nullptr || extension->present == 0) return;
    xcb_shm_query_version_reply_t* reply =
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    shm_usable = reply != nullptr;
    std::free(reply);
  });
}

// The visible part of an image of `image` size in a window of `window` size, and where
// it goes: centred on each axis where the image is smaller, from 0 where it is larger.
struct Placement {
  std::int32_t x, y, width, height;
};

Placement Place(Size image, Size window) {
  const std::int32_t width = std::min(image.width, window.width);
  const std::int32_t height = std::min(image.height, window.height);
  return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

// The parts of the window around the picture (none to four), for the black borders.
struct Borders {
  std::array<xcb_rectangle_t, 4> parts{};
  std::uint32_t count = 0;
};

Borders Around(const Placement& p, Size window) {
  Borders out;
  const auto add = [&out](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w > 0 && h > 0) {
      out.parts[out.count++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
    }
  };
  add(0, 0, window.width, p.y);                                          // above
  add(0, p.y + p.height, window.width, window.height - p.y - p.height);  // below
  add(0, p.y, p.x, p.height);                                            // left
  add(p.x + p.width, p.y, window.width - p.x - p.width, p.height);       // right
  return out;
}

}  // namespace

std::optional<PixelLayout> ScreenLayout() {
  Connection* conn = Connection::Get();
  if (!conn) return std::nullopt;
  static const std::optional<PixelLayout> kLayout = LayoutOf(conn->Xcb(), conn->Screen());
  return kLayout;
}

struct Image::Impl {
  Connection* conn = nullptr;
  Size size;
  std::int32_t stride = 0;
  xcb_gcontext_t gc = 0;
  // Shared: the segment, attached here and in the server. Else the pixels are ours.
  std::uint8_t* shared = nullptr;
  xcb_shm_seg_t segment = 0;
  std::vector<std::uint8_t> own;

  ~Impl() {
    xcb_connection_t* c = conn->Xcb();
    if (shared) {
      xcb_shm_detach(c, segment);
      shmdt(shared);
    }
    if (gc) xcb_free_gc(c, gc);
    xcb_flush(c);
  }

  std::size_t Bytes() const {
    return static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height);
  }

  // A private segment, attached by the server; false (nothing left behind) when either
  // side cannot. The segment is marked for removal at once: it goes with its last user.
  bool AttachShared() {
    const int id = shmget(IPC_PRIVATE, Bytes(), IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(address) == -1) {  // shmat's failure
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    xcb_connection_t* c = conn->Xcb();
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    const Error error =
        conn->Check(xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(id), 1));
    shmctl(id, IPC_RMID, nullptr);
    if (error != Error::kNone) {
      shmdt(address);
      // Not the server's to read (another machine's, or refused): the pixels go in the
      // requests from now on. A broken connection says nothing about shared memory.
      if (error != Error::kNoDisplay) shm_usable = false;
      return false;
    }
    shared = static_cast<std::uint8_t*>(address);
    segment = seg;
    return true;
  }

  Error PutShared(std::uint32_t window, const Placement& p) {
    xcb_connection_t* c = conn->Xcb();
    return conn->Check(xcb_shm_put_image_checked(
        c, window, gc, static_cast<std::uint16_t>(size.width),
        static_cast<std::uint16_t>(size.height), 0, 0, static_cast<std::uint16_t>(p.width),
        static_cast<std::uint16_t>(p.height), static_cast<std::int16_t>(p.x),
        static_cast<std::int16_t>(p.y), conn->Screen().root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
        segment, 0));
  }

  // The visible lines, whole, in as many requests as the server's request size needs;
  // the server clips what lies beyond the window.
  Error PutInRequests(std::uint32_t window, const Placement& p) {
    xcb_connection_t* c = conn->Xcb();
    const std::size_t largest = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    const std::size_t line = static_cast<std::size_t>(stride);
    if (largest <= kPutImageHeader + line) return Error::kFailed;
    const auto lines_per_request = static_cast<std::int32_t>((largest - kPutImageHeader) / line);
    std::vector<xcb_void_cookie_t> cookies;
    for (std::int32_t top = 0; top < p.height; top += lines_per_request) {
      const std::int32_t lines = std::min(lines_per_request, p.height - top);
      cookies.push_back(xcb_put_image_checked(
          c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, static_cast<std::uint16_t>(size.width),
          static_cast<std::uint16_t>(lines), static_cast<std::int16_t>(p.x),
          static_cast<std::int16_t>(p.y + top), 0, conn->Screen().root_depth,
          static_cast<std::uint32_t>(line * static_cast<std::size_t>(lines)),
          own.data() + line * static_cast<std::size_t>(top)));
    }
    Error first = Error::kNone;
    for (const xcb_void_cookie_t cookie : cookies) {
      const Error error = conn->Check(cookie);
      if (first == Error::kNone) first = error;
    }
    return first;
  }
};

Image::Image(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Image::~Image() = default;

Error Image::Create(Size size, std::unique_ptr<Image>& image) {
  Connection* conn = Connection::Get();
  if (!conn) return Error::kNoDisplay;
  if (size.width <= 0 || size.height <= 0 || size.width > kMaxSide || size.height > kMaxSide) {
    return Error::kBadValue;
  }
  if (!ScreenLayout()) return Error::kFailed;
  xcb_connection_t* c = conn->Xcb();
  auto impl = std::make_unique<Impl>();
  impl->conn = conn;
  impl->size = size;
  impl->stride = size.width * kBytesPerPixel;
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::array<std::uint32_t, 2> values = {conn->Screen().black_pixel, 0};
  const Error error = conn->Check(xcb_create_gc_checked(
      c, gc, conn->Screen().root, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values.data()));
  if (error != Error::kNone) return error;
  impl->gc = gc;
  AskForShm(c);
  if (!shm_usable || !impl->AttachShared()) {
    try {
      impl->own.resize(impl->Bytes());
    } catch (const std::bad_alloc&) {
      return Error::kFailed;
    }
  }
  image.reset(new Image(std::move(impl)));
  return Error::kNone;
}

Size Image::GetSize() const { return impl_->size; }
std::uint8_t* Image::Pixels() { return impl_->shared ? impl_->shared : impl_->own.data(); }
std::int32_t Image::Stride() const { return impl_->stride; }
bool Image::Shared() const { return impl_->shared != nullptr; }

Error Image::Put(std::uint32_t window, Size window_size, bool borders) {
  if (window == XCB_WINDOW_NONE) return Error::kBadWindow;
  if (window_size.width <= 0 || window_size.height <= 0) return Error::kNone;  // nothing shows
  const Placement p = Place(impl_->size, window_size);
  xcb_connection_t* c = impl_->conn->Xcb();
  std::optional<xcb_void_cookie_t> painted;
  if (borders) {
    if (const Borders around = Around(p, window_size); around.count > 0) {
      painted =
          xcb_poly_fill_rectangle_checked(c, window, impl_->gc, around.count, around.parts.data());
    }
  }
  const Error put = Shared() ? impl_->PutShared(window, p) : impl_->PutInRequests(window, p);
  const Error paint = painted ? impl_->conn->Check(*painted) : Error::kNone;
  return put != Error::kNone ? put : paint;
}

}  // namespace cinelark::mci::x11
