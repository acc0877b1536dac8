#include "x_notify.h"

#include <limits>

#include "video_window.h"

namespace cinelark::mci {

void SendXNotify(std::uintptr_t window, std::uint32_t result, std::uint32_t device_id) {
  // X window ids have 32 bits: a larger handle names no window.
  if (window == 0 || window > std::numeric_limits<std::uint32_t>::max()) return;
  (void)x11::SendClientMessage(static_cast<std::uint32_t>(window), "MM_MCINOTIFY", result,
                               device_id);
}

}  // namespace cinelark::mci
