// The words devices and the interpreter share: modes, time formats, channels, window
// states, aspect modes and rectangles, where an open device shows its picture, and how a
// notification ends. Free of any device.
#pragma once

#include <cstdint>

namespace cinelark::mci {

enum class Mode { kNotReady, kStopped, kPaused, kPlaying };
enum class TimeFormat { kMilliseconds, kFrames };
enum class Channel { kAll, kLeft, kRight };
enum class WindowState { kHide, kShow, kMinimize, kMaximize, kRestore };
// How the picture fills the rectangle it is put into. Stretch: all of it, whatever its
// shape (the classic behaviour). Keep: as large as fits with its own shape, centred, the
// rest black. Crop: as small as covers it with its own shape, centred, the overflow cut.
enum class Aspect { kStretch, kKeep, kCrop };

// Where the picture goes. Own: a top-level window of the device's own, titled with the
// file name, shown when playback starts. Child: a child window of X11 window `xid` at 0,0
// with the video's natural size. Handle: straight into X11 window `xid`.
struct WindowSpec {
  enum class Kind { kOwn, kChild, kHandle };
  Kind kind = Kind::kOwn;
  std::uint64_t xid = 0;
};

// How a notification ends (the classic MCI_NOTIFY_* values).
enum class NotifyResult : std::uint32_t {
  kSuccessful = 1,
  kSuperseded = 2,
  kAborted = 4,
  kFailure = 8,
};

struct Rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// What `status ... window ...` reports of the display window.
struct WindowInfo {
  std::uint64_t id = 0;  // the X id of the window put places (ours, or the host's)
  bool visible = false;  // mapped and viewable
  bool minimized = false;
  bool maximized = false;
};

}  // namespace cinelark::mci
