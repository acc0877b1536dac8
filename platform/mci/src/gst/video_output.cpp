#include "video_output.h"

#include <gst/video/videooverlay.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "picture_fit.h"
#include "sink_errors.h"
#include "video_window.h"

namespace cinelark::mci::gst {
namespace {

struct ErrorRow {
  x11::Error error;
  Code code;
};

// What a window error means to the caller of a window command.
constexpr std::array<ErrorRow, 5> kWindowErrors{{
    {x11::Error::kNone, err::kOk},
    {x11::Error::kNoDisplay, err::kNoWindow},
    {x11::Error::kBadWindow, err::kNoWindow},
    {x11::Error::kBadValue, err::kOutOfRange},
    {x11::Error::kFailed, err::kNoWindow},
}};

Code ToCode(x11::Error error) {
  for (const ErrorRow& row : kWindowErrors) {
    if (row.error == error) return row.code;
  }
  return err::kNoWindow;
}

}  // namespace

VideoOutput::VideoOutput(const WindowSpec& where, std::string title, EventBox& events)
    : opened_(where), spec_(where), title_(std::move(title)), events_(events) {}

VideoOutput::~VideoOutput() {
  std::lock_guard lock(mutex_);
  full_screen_.reset();
  pictures_ = {};
  window_.reset();
  sink_.Close();
  // The sink has closed its X connection: no error about these windows can follow.
  for (std::uint64_t xid : drawn_into_) ReleaseSinkWindow(xid);
}

void VideoOutput::WantSizeLocked() {
  if (!sink_.Displayed() || width_ <= 0 || height_ <= 0) return;
  // Full screen keeps the size of the window it covers for a while.
  if (full_screen_) return;
  x11::Size size{width_, height_};
  x11::Rect now;
  if (window_ && window_->Geometry(now) == x11::Error::kNone) {
    placed_ = now;
    size = LayOutPictureLocked({now.width, now.height});
  }
  sink_.Want(size);
}

x11::Size VideoOutput::LayOutPictureLocked(x11::Size destination) {
  if (aspect_ == Aspect::kStretch && !source_) {
    if (pictures_.picture) {
      Retarget(window_->Id());
      pictures_ = {};
    }
    return destination;
  }
  const Rect source = source_.value_or(Rect{0, 0, width_, height_});
  Rect fit =
      FitPicture(aspect_, destination.width, destination.height, source.width, source.height);
  // X sizes end at 32767: a crop of an extreme shape is cut there, a little less exact.
  constexpr std::int32_t kLargest = 32767;
  fit.width = std::min(fit.width, kLargest);
  fit.height = std::min(fit.height, kLargest);
  fit.x = (destination.width - fit.width) / 2;
  fit.y = (destination.height - fit.height) / 2;
  Rect whole = PlaceWholePicture(fit.width, fit.height, source, width_, height_);
  whole.width = std::min(whole.width, kLargest);
  whole.height = std::min(whole.height, kLargest);
  if (!pictures_.picture) {
    PictureWindows made;
    if (x11::Window::CreateChild(window_->Id(), {fit.width, fit.height}, made.clip) !=
            x11::Error::kNone ||
        x11::Window::CreateChild(made.clip->Id(), {whole.width, whole.height}, made.picture) !=
            x11::Error::kNone) {
      return destination;  // stretched, as without windows for the picture
    }
    pictures_ = std::move(made);
    Retarget(pictures_.picture->Id());
  }
  pictures_.clip->SetGeometry({fit.x, fit.y, fit.width, fit.height});
  pictures_.picture->SetGeometry({std::clamp(whole.x, -kLargest, kLargest),
                                  std::clamp(whole.y, -kLargest, kLargest), whole.width,
                                  whole.height});
  // What the sink drew over the whole window before stays where no picture covers it:
  // the bars are painted black again.
  window_->Clear();
  return {whole.width, whole.height};
}

std::uint64_t VideoOutput::WindowIdLocked() const {
  if (window_) return window_->Id();
  return spec_.kind == WindowSpec::Kind::kHandle ? spec_.xid : 0;
}

std::uint64_t VideoOutput::TargetLocked() const {
  if (full_screen_) return full_screen_->Id();
  return pictures_.picture ? pictures_.picture->Id() : WindowIdLocked();
}

void VideoOutput::Retarget(std::uint64_t xid) {
  if (sink_.Element() && sink_.Displayed()) HandOver(sink_.Element(), xid);
}

void VideoOutput::HandOver(GstElement* sink, std::uint64_t xid) {
  if (xid == 0) return;
  // Registered before the sink may draw into it, for as long as this object lives.
  if (std::find(drawn_into_.begin(), drawn_into_.end(), xid) == drawn_into_.end()) {
    AddSinkWindow(xid);
    drawn_into_.push_back(xid);
  }
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), static_cast<guintptr>(xid));
}

Code VideoOutput::CheckHost() const {
  if (!sink_.Displayed() || spec_.kind == WindowSpec::Kind::kOwn) return err::kOk;
  x11::Rect host;
  return x11::WindowGeometry(spec_.xid, host) == x11::Error::kNone ? err::kOk : err::kCreateWindow;
}

void VideoOutput::WindowRequested(GstElement* sink) {
  std::lock_guard lock(mutex_);
  if (!window_ && !full_screen_ && spec_.kind != WindowSpec::Kind::kHandle) {
    if (MakeWindowLocked(VideoSink::FrameSize(sink_.Element())) != x11::Error::kNone) {
      window_error_ = err::kCreateWindow;
    }
  }
  const std::uint64_t xid = TargetLocked();
  // With no window at all the sink would open one of its own; a window of 0 is refused
  // by the device after preroll, so handing nothing over here is safe.
  HandOver(sink, xid);
}

x11::Error VideoOutput::MakeWindowLocked(x11::Size size) {
  return spec_.kind == WindowSpec::Kind::kChild
             ? x11::Window::CreateChild(spec_.xid, size, window_)
             : x11::Window::CreateTopLevel(title_, size, window_);
}

Code VideoOutput::SetHandle(std::uint64_t xid) {
  {
    std::lock_guard lock(mutex_);
    if (!sink_.Displayed()) return err::kNoWindow;
    WindowSpec next{WindowSpec::Kind::kHandle, xid};
    if (xid == 0) next = opened_.kind == WindowSpec::Kind::kHandle ? WindowSpec{} : opened_;
    // From one host's window to another's, a rectangle put inside stays put.
    const bool keep_place =
        next.kind == WindowSpec::Kind::kHandle && spec_.kind == WindowSpec::Kind::kHandle;
    if (const Code code = RehostLocked(next, keep_place); code != err::kOk) return code;
  }
  sink_.Refit();  // outside the lock, as in Put()
  return err::kOk;
}

Code VideoOutput::SetParent(std::uint64_t xid) {
  {
    std::lock_guard lock(mutex_);
    if (!HasWindow()) return err::kNoWindow;
    if (spec_.kind != WindowSpec::Kind::kChild) return err::kUnsupportedFunction;
    if (const Code code = RehostLocked({WindowSpec::Kind::kChild, xid}, true); code != err::kOk) {
      return code;
    }
  }
  sink_.Refit();  // outside the lock, as in Put()
  return err::kOk;
}

Code VideoOutput::RehostLocked(const WindowSpec& next, bool keep_place) {
  x11::Rect host;
  if (next.kind != WindowSpec::Kind::kOwn &&
      x11::WindowGeometry(next.xid, host) != x11::Error::kNone) {
    return err::kCreateWindow;
  }
  // Where our window was last seen: the old host may already have taken it with it.
  const x11::Rect place = placed_;
  keep_place = keep_place && window_ && place.width > 0 && place.height > 0;
  // The old windows live until the sink draws elsewhere; the picture's goes first.
  std::unique_ptr<x11::Window> old_window = std::move(window_);
  PictureWindows old_pictures = std::move(pictures_);
  const WindowSpec old_spec = std::exchange(spec_, next);
  x11::Error error = x11::Error::kNone;
  if (next.kind != WindowSpec::Kind::kHandle) {
    const x11::Size size = keep_place ? x11::Size{place.width, place.height}
                                      : x11::Size{std::max(width_, 1), std::max(height_, 1)};
    error = MakeWindowLocked(size);
    if (error == x11::Error::kNone && keep_place) error = window_->Move(place.x, place.y);
  } else if (keep_place &&
             PutHandle(Rect{place.x, place.y, place.width, place.height}) != err::kOk) {
    error = x11::Error::kFailed;
  }
  if (error != x11::Error::kNone) {
    spec_ = old_spec;  // nothing changed
    window_ = std::move(old_window);
    pictures_ = std::move(old_pictures);
    return err::kCreateWindow;
  }
  if (!full_screen_) Retarget(TargetLocked());
  WantSizeLocked();
  return err::kOk;
}

Code VideoOutput::WindowError() const {
  std::lock_guard lock(mutex_);
  return window_error_;
}

void VideoOutput::SetNaturalSize(std::int32_t width, std::int32_t height) {
  bool resized = false;
  {
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
    x11::Rect now;
    if (window_ && spec_.kind != WindowSpec::Kind::kHandle && width > 0 && height > 0 &&
        window_->Geometry(now) == x11::Error::kNone &&
        (now.width != width || now.height != height)) {
      resized = window_->Resize({width, height}) == x11::Error::kNone;
    }
    WantSizeLocked();
  }
  // The sink negotiated the size the window had when it got it; at the natural size the
  // scaler passes every frame through rather than scaling it to the old one.
  if (resized) sink_.Refit();
}

bool VideoOutput::HasWindow() const {
  return sink_.Displayed() && (window_ || spec_.kind == WindowSpec::Kind::kHandle);
}

void VideoOutput::ShowForPlay() {
  std::lock_guard lock(mutex_);
  if (window_ && spec_.kind == WindowSpec::Kind::kOwn) window_->Show();
}

Code VideoOutput::Destination(bool max, Rect& rect) {
  std::lock_guard lock(mutex_);
  if (!HasWindow()) return err::kNoWindow;
  x11::Rect geometry;
  x11::Error error = x11::Error::kNone;
  if (spec_.kind == WindowSpec::Kind::kHandle && (max || !window_)) {
    error = x11::WindowGeometry(spec_.xid, geometry);
    geometry.x = geometry.y = 0;
  } else {
    error = window_->Geometry(geometry);
    if (spec_.kind != WindowSpec::Kind::kHandle) geometry.x = geometry.y = 0;
  }
  if (error != x11::Error::kNone) return ToCode(error);
  rect = {geometry.x, geometry.y, geometry.width, geometry.height};
  return err::kOk;
}

Code VideoOutput::Put(const std::optional<Rect>& rect) {
  Code code = err::kOk;
  {
    std::lock_guard lock(mutex_);
    if (!HasWindow()) return err::kNoWindow;
    if (rect && (rect->width < 0 || rect->height < 0)) return err::kOutOfRange;
    code = spec_.kind == WindowSpec::Kind::kHandle ? PutHandle(rect) : PutOwn(rect);
    WantSizeLocked();
  }
  // Outside the lock: the sink takes its own locks, which its streaming thread holds
  // while it may ask for the window (WindowRequested takes ours).
  if (code == err::kOk) sink_.Refit();
  return code;
}

Code VideoOutput::PutOwn(const std::optional<Rect>& rect) {
  if (!rect) {
    // Back to the natural size; a child also goes back to 0,0 and our own window shows.
    x11::Error error = spec_.kind == WindowSpec::Kind::kChild
                           ? window_->SetGeometry({0, 0, width_, height_})
                           : window_->Resize({width_, height_});
    if (error == x11::Error::kNone && spec_.kind == WindowSpec::Kind::kOwn) error = window_->Show();
    return ToCode(error);
  }
  if (rect->width == 0 || rect->height == 0) return ToCode(window_->Move(rect->x, rect->y));
  return ToCode(window_->SetGeometry({rect->x, rect->y, rect->width, rect->height}));
}

Code VideoOutput::PutHandle(const std::optional<Rect>& rect) {
  if (!rect) {
    // The whole host window again.
    if (window_) {
      if (!full_screen_) Retarget(spec_.xid);
      pictures_ = {};
      window_.reset();
    }
    return err::kOk;
  }
  if (window_) {
    if (rect->width == 0 || rect->height == 0) return ToCode(window_->Move(rect->x, rect->y));
    return ToCode(window_->SetGeometry({rect->x, rect->y, rect->width, rect->height}));
  }
  x11::Rect host;
  if (const x11::Error error = x11::WindowGeometry(spec_.xid, host); error != x11::Error::kNone) {
    return ToCode(error);
  }
  const bool keep_size = rect->width == 0 || rect->height == 0;
  const x11::Size size{keep_size ? host.width : rect->width,
                       keep_size ? host.height : rect->height};
  std::unique_ptr<x11::Window> inner;
  if (const x11::Error error = x11::Window::CreateChild(spec_.xid, size, inner);
      error != x11::Error::kNone) {
    return ToCode(error);
  }
  if (rect->x != 0 || rect->y != 0) inner->Move(rect->x, rect->y);
  window_ = std::move(inner);
  if (!full_screen_) Retarget(window_->Id());
  return err::kOk;
}

x11::Window* VideoOutput::StateWindow() const {
  // The host's own window is never hidden or iconified by us; only ours are.
  return window_.get();
}

Code VideoOutput::SetState(WindowState state) {
  x11::Error error = x11::Error::kNone;
  {
    std::lock_guard lock(mutex_);
    if (!HasWindow()) return err::kNoWindow;
    x11::Window* window = StateWindow();
    if (!window) return err::kOk;
    switch (state) {
      case WindowState::kHide:
        return ToCode(window->Hide());
      case WindowState::kShow:
        return ToCode(window->Show());
      case WindowState::kMinimize:
        return ToCode(window->Minimize());
      case WindowState::kMaximize:
        error = window->Maximize();
        break;
      case WindowState::kRestore:
        error = window->Restore();
        break;
    }
    // Maximize and restore change the window's size: the picture follows, as after a put.
    WantSizeLocked();
  }
  sink_.Refit();  // outside the lock, as in Put()
  return ToCode(error);
}

void VideoOutput::SetAspect(Aspect aspect) {
  {
    std::lock_guard lock(mutex_);
    if (aspect_ == aspect) return;
    aspect_ = aspect;
    WantSizeLocked();
  }
  sink_.Refit();  // outside the lock, as in Put()
}

Aspect VideoOutput::CurrentAspect() const {
  std::lock_guard lock(mutex_);
  return aspect_;
}

Code VideoOutput::SetSource(const std::optional<Rect>& source) {
  {
    std::lock_guard lock(mutex_);
    if (!HasWindow()) return err::kNoWindow;
    if (source && (source->x < 0 || source->y < 0 || source->width <= 0 || source->height <= 0 ||
                   source->width > width_ - source->x || source->height > height_ - source->y)) {
      return err::kOutOfRange;
    }
    const bool whole = source && source->x == 0 && source->y == 0 && source->width == width_ &&
                       source->height == height_;
    source_ = whole ? std::nullopt : source;
    WantSizeLocked();
  }
  sink_.Refit();  // outside the lock, as in Put()
  return err::kOk;
}

Rect VideoOutput::Source() const {
  std::lock_guard lock(mutex_);
  return source_.value_or(Rect{0, 0, width_, height_});
}

Code VideoOutput::SetText(const std::string& text) {
  std::lock_guard lock(mutex_);
  if (!HasWindow()) return err::kNoWindow;
  if (window_ && spec_.kind == WindowSpec::Kind::kOwn) {
    if (const Code code = ToCode(window_->SetTitle(text)); code != err::kOk) return code;
  }
  title_ = text;
  return err::kOk;
}

Code VideoOutput::Text(std::string& text) const {
  std::lock_guard lock(mutex_);
  if (!HasWindow()) return err::kNoWindow;
  text = title_;
  return err::kOk;
}

Code VideoOutput::WindowFacts(WindowInfo& info) const {
  std::lock_guard lock(mutex_);
  if (!HasWindow()) return err::kNoWindow;
  // With `handle` the window is the host's, whatever rectangle of it the picture fills.
  info.id = full_screen_                              ? full_screen_->Id()
            : spec_.kind == WindowSpec::Kind::kHandle ? spec_.xid
                                                      : WindowIdLocked();
  info.minimized = window_ && window_->Minimized();
  info.maximized = window_ && window_->Maximized();
  x11::MapState state = x11::MapState::kViewable;  // a host's window: the host shows it
  if (window_ && window_->GetMapState(state) != x11::Error::kNone) return err::kNoWindow;
  info.visible = state == x11::MapState::kViewable;
  return err::kOk;
}

Code VideoOutput::EnterFullScreen() {
  {
    std::lock_guard lock(mutex_);
    if (!sink_.Displayed()) return err::kNoWindow;
    if (full_screen_) return err::kOk;
    EventBox* events = &events_;
    const x11::Error error = x11::Window::CreateFullScreen(
        [events](x11::InputEvent) { events->Post([](Reports& r) { ++r.input; }); }, full_screen_);
    if (error != x11::Error::kNone)
      return error == x11::Error::kNoDisplay ? err::kNoWindow : err::kCreateWindow;
    Retarget(full_screen_->Id());
    sink_.KeepAspect(true);
    WantFullScreenSizeLocked();
  }
  sink_.Refit();
  return err::kOk;
}

void VideoOutput::WantFullScreenSizeLocked() {
  // The picture grows to the largest size of its own shape that fits the screen; the
  // sink centres it, so the rest of the screen stays black.
  x11::Size screen;
  if (sink_.ScalesItself() || width_ <= 0 || height_ <= 0 ||
      x11::ScreenSize(screen) != x11::Error::kNone || screen.width <= 0 || screen.height <= 0) {
    return;
  }
  const Rect fit = FitPicture(Aspect::kKeep, screen.width, screen.height, width_, height_);
  sink_.Want({fit.width, fit.height});
}

bool VideoOutput::FullScreen() const {
  std::lock_guard lock(mutex_);
  return full_screen_ != nullptr;
}

void VideoOutput::LeaveFullScreen() {
  {
    std::lock_guard lock(mutex_);
    if (!full_screen_) return;
    const std::unique_ptr<x11::Window> leaving = std::move(full_screen_);
    Retarget(TargetLocked());
    sink_.KeepAspect(false);
    WantSizeLocked();  // a put while full screen changed the window behind it
  }
  sink_.Refit();
}

}  // namespace cinelark::mci::gst
