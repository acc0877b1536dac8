// Keeps libXi's record of the process's X connections alive for the life of the
// process. X video sinks open a connection of their own and ask for XInput on it as
// they start, and libXi frees its record when the last connection that used XInput
// closes: a sink that starts on another thread at that moment reads the freed record
// and crashes. One connection of ours that used XInput, and that never closes, keeps
// the record from ever being freed.
#pragma once

namespace cinelark::mci::gst {

// Opens that connection the first time it is called (from then on it does nothing).
// Call before making an X video sink that speaks Xlib (xvimagesink, ximagesink).
// Without a display it does nothing either.
void KeepXInputRecord();

}  // namespace cinelark::mci::gst
