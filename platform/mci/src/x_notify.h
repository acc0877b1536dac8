// The X delivery of a notification: a ClientMessage of type MM_MCINOTIFY, format 32,
// data.l[0] = result and data.l[1] = device ID, sent to the X11 window `window`.
//
// Sent on the service's own X connection as a checked request, so a window that has
// gone away costs this call its error alone: no error handler of the process (the
// host's among them) is changed or called. Without a display, or for a window that does
// not exist, nothing is delivered and nothing fails.
#pragma once

#include <cstdint>

namespace cinelark::mci {

void SendXNotify(std::uintptr_t window, std::uint32_t result, std::uint32_t device_id);

}  // namespace cinelark::mci
