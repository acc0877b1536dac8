// The X delivery of a notification: a ClientMessage of type MM_MCINOTIFY, format 32,
// data.l[0] = result and data.l[1] = device ID, sent to the X11 window `window`.
//
// Threading: called from the notifier's thread only; it keeps one display connection of
// its own, opened at the first message. Without a display, or for a window that does
// not exist, nothing is delivered and nothing fails.
#pragma once

#include <cstdint>

namespace cinelark::mci {

void SendXNotify(std::uintptr_t window, std::uint32_t result, std::uint32_t device_id);

}  // namespace cinelark::mci
