/*
 * Reads back from the X server which windows exist, where they lie and what they show, turning
 * pixels into frame numbers and brightness. The constructor opens one connection that the other
 * methods share and expect to be live, so callers check Ok() first. Pixel readers take a
 * client-side copy through Grab and reduce it with Luma; a failed request becomes an empty result,
 * which lets tests poll while windows come and go. Creating or destroying a window ends in a sync,
 * so the server has acted before the caller names that window to a device on another connection.
 */
#include "x_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace cinelark::mci::test {
namespace {

constexpr int kBits = 16, kBitWidth = 20, kBarcodeRows = 20;
// Host windows sit away from 0,0, where windows of other tests running beside these
// (the device's own top-level windows) appear.
constexpr int kHostX = 800, kHostY = 400;

::Window AsWindow(std::uint64_t xid) { return static_cast<::Window>(xid); }

// XDestroyImage frees the pixel data along with the structure; unique_ptr skips the deleter for a
// null image.
struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

// XGetImage fails unless the window is viewable and the whole rectangle lies inside it, so a size
// larger than the window yields null, not a partial image.
Image Grab(Display* display, std::uint64_t xid, int x, int y, int width, int height) {
  return Image(XGetImage(display, AsWindow(xid), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), AllPlanes, ZPixmap));
}

double Luma(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  // Shifts the mask down to bit 0 to find the channel's place, then scales by its largest value,
  // so any channel depth gives 0..255. With mask 0xf800 the shift is 11 and the mask becomes 31,
  // so a field of 31 gives 255. A zero mask gives 0.
  const auto channel = [&](unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<double>((pixel >> shift) & mask) * 255.0 /
           static_cast<double>(mask ? mask : 1);
  };
  return 0.299 * channel(image->red_mask) + 0.587 * channel(image->green_mask) +
         0.114 * channel(image->blue_mask);
}

}  // namespace

// Windows come and go under the probe (the device destroys its own): a request on a
// vanished window is an answer, not a reason to end the test program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

XProbe::XProbe() {
  if (std::getenv("DISPLAY")) display_ = XOpenDisplay(nullptr);
  // The handler is process-wide, replacing Xlib's default, which would exit the program on the
  // first failed request.
  if (display_) XSetErrorHandler(&IgnoreError);
}

XProbe::~XProbe() {
  if (display_) XCloseDisplay(display_);
}

std::uint64_t XProbe::MakeWindow(int width, int height) {
  const int screen = DefaultScreen(display_);
  // The black background makes areas nobody has drawn read as luma 0.
  const ::Window window = XCreateSimpleWindow(
      display_, RootWindow(display_, screen), kHostX, kHostY, static_cast<unsigned>(width),
      static_cast<unsigned>(height), 0, BlackPixel(display_, screen), BlackPixel(display_, screen));
  XMapWindow(display_, window);
  XSync(display_, False);
  return window;
}

void XProbe::DestroyWindow(std::uint64_t xid) {
  XDestroyWindow(display_, AsWindow(xid));
  XSync(display_, False);
}

std::optional<int> XProbe::FrameShown(std::uint64_t xid, double scale_x, double scale_y, int left) {
  const double bit_width = kBitWidth * scale_x, rows = kBarcodeRows * scale_y;
  // At scale 2 this grabs 640x40 and bit 0 is sampled at (20, 20), the middle of its cell, away
  // from edges blurred by scaling.
  Image image =
      Grab(display_, xid, left, 0, static_cast<int>(kBits * bit_width), static_cast<int>(rows));
  if (!image) return std::nullopt;
  int value = 0;
  for (int bit = 0; bit < kBits; ++bit) {
    const double level =
        Luma(image.get(), static_cast<int>((bit + 0.5) * bit_width), static_cast<int>(rows / 2));
    if (level > 64 && level < 192) return std::nullopt;  // not a clean bit
    // The leftmost bit ends up highest: frame 30 is eleven black cells, four white, one black.
    value = (value << 1) | (level >= 192 ? 1 : 0);
  }
  return value;
}

std::optional<Brightness> XProbe::PictureBrightness(std::uint64_t xid, int width, int height) {
  Image image = Grab(display_, xid, 0, kBarcodeRows, width, height - kBarcodeRows);
  if (!image) return std::nullopt;
  double sum = 0;
  int count = 0;
  // Every fourth pixel each way is enough for a mean: 320x240 gives 80 by 55 samples. Row 0 here
  // is window row 20.
  for (int y = 0; y < height - kBarcodeRows; y += 4) {
    for (int x = 0; x < width; x += 4) {
      sum += Luma(image.get(), x, y);
      ++count;
    }
  }
  return Brightness{count ? sum / count : 0};
}

std::optional<std::vector<double>> XProbe::LumaGrid(std::uint64_t xid, int width, int height,
                                                    int step) {
  Image image = Grab(display_, xid, 0, 0, width, height);
  if (!image) return std::nullopt;
  std::vector<double> samples;
  // The step must be positive or the loops never end. 1920x1080 at step 8 gives 135 rows of 240
  // values.
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) samples.push_back(Luma(image.get(), x, y));
  }
  return samples;
}

std::optional<std::uint64_t> XProbe::FindTitled(const std::string& title) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  // Lists only direct children of the root, so a window reparented into a frame is not found.
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    return std::nullopt;
  }
  std::optional<std::uint64_t> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XTextProperty text{};
    // A window may vanish after the listing; its name request then fails and the search goes on.
    if (XGetWMName(display_, children[i], &text) && text.value) {
      if (title == reinterpret_cast<const char*>(text.value)) found = children[i];
      XFree(text.value);
    }
  }
  if (children) XFree(children);
  return found;
}

std::optional<std::uint64_t> XProbe::FirstChild(std::uint64_t parent_id) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, AsWindow(parent_id), &root, &parent, &children, &count))
    return std::nullopt;
  std::optional<std::uint64_t> found;
  // XQueryTree lists children bottom to top, so this is the lowest in the stack.
  if (count > 0) found = children[0];
  if (children) XFree(children);
  return found;
}

std::optional<XProbe::Geometry> XProbe::GeometryOf(std::uint64_t xid) {
  XWindowAttributes attributes{};
  XSync(display_, False);
  if (!XGetWindowAttributes(display_, AsWindow(xid), &attributes)) return std::nullopt;
  // The position is relative to the parent window, and viewable also requires every ancestor to be
  // mapped.
  return Geometry{attributes.x, attributes.y, attributes.width, attributes.height,
                  attributes.map_state == IsViewable};
}

std::optional<std::uint64_t> XProbe::FocusWindow() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return std::nullopt;
  return focus;
}

void XProbe::SendEscape(std::uint64_t xid) {
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = display_;
  key.window = AsWindow(xid);
  key.root = DefaultRootWindow(display_);
  key.keycode = XKeysymToKeycode(display_, XStringToKeysym("Escape"));
  key.same_screen = True;
  XEvent event{};
  event.xkey = key;
  // With propagation on, the event climbs to an ancestor if no client selected key presses on this
  // window.
  XSendEvent(display_, AsWindow(xid), True, KeyPressMask, &event);
  XSync(display_, False);
}

void XProbe::Sync() { XSync(display_, False); }

}  // namespace cinelark::mci::test
