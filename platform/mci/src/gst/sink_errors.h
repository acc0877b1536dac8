// X errors of the video sinks about windows that went away under them.
//
// ximagesink and xvimagesink draw through an Xlib connection of their own. When a host
// destroys its window while the device still shows video in it (or in our child window,
// which goes with it), the sink's next draw fails with BadWindow or BadDrawable, and
// Xlib's default error handler ends the process. Windows handed to a sink are therefore
// registered here while the device may draw into them: such errors on them are ignored,
// and every other error goes to the handler that was installed before (the host's, or
// Xlib's default), so a host's own error handling is unchanged.
//
// The handler is installed once per process, with the first registration. A host that
// installs a handler of its own afterwards replaces it; Xlib then treats these errors
// the host's way.
//
// Threading: both functions may be called from any thread. The handler and the
// registration table stay valid until the process ends, static destructors included: a
// device still playing at exit goes on drawing until then.
#pragma once

#include <cstdint>

namespace cinelark::mci::gst {

// `xid` may be drawn into by a video sink. Registrations are counted: a window shared by
// two devices stays registered until both released it.
void AddSinkWindow(std::uint64_t xid);
void ReleaseSinkWindow(std::uint64_t xid);

}  // namespace cinelark::mci::gst
