// What the interpreter needs of a device.
//
// A device carries out parsed commands addressed to it. The interpreter owns it in its
// device table and gives it one command at a time (a command holds the device's turn);
// commands to different devices run at the same time, on the callers' threads. A
// command that waits (`play ... wait`) gives the turn back while it waits, so other
// commands to the device run meanwhile. On close the interpreter calls Closing(), which
// ends every wait, and destroys the device once no command is inside it any more.
// The mpegvideo binding adapts the GStreamer device to this; tests put in fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "error_codes.h"
#include "media_types.h"
#include "parser.h"

namespace cinelark::mci {

class Device {
 public:
  virtual ~Device() = default;
  // Carries out `command` (any verb but open and close). On success returns 0 and puts
  // the reply text, if the command has one, into `reply`; on failure returns the code
  // and changes nothing.
  virtual Code Execute(const Command& command, std::string& reply) = 0;
  // For a command with `wait` that Execute() has just carried out, still holding the
  // turn: what is left to wait for, as a function that the interpreter calls without
  // the turn and whose result is the command's. Empty when the command is done.
  virtual std::function<Code()> WaitFor(const Command& /*command*/) { return {}; }
  // The device's alias is closed: ends every wait at once. Any thread, no turn held.
  virtual void Closing() {}

  // For notifications. The number of the play in progress or paused: it changes when a
  // play starts anew, elsewhere or with another range (not on resume, nor for a play
  // that changes nothing); 0 for a device without plays.
  virtual std::uint64_t PlayNumber() { return 0; }
  // Whether a play is in progress or paused (so its notification stays due).
  virtual bool PlayDue() { return false; }
  // How the device's plays end by themselves: `report(kSuccessful, n)` when play n
  // reached its end or its `to`, kFailure on a playback error, kAborted when the user
  // stopped it (Escape or a click in full screen). Set once, right after open; called
  // from the device's threads.
  virtual void ReportPlayEnds(
      const std::function<void(NotifyResult result, std::uint64_t play)>& /*report*/) {}
};

// What an open command asks for, once checked by the interpreter.
struct OpenRequest {
  std::string path;
  WindowSpec window;
  bool create_new = false;  // `open new type T alias A`: an empty element, no file
};

// Opens a device of one type: 0 and a device, or an error code and nothing.
using DeviceFactory = std::function<Code(const OpenRequest&, std::unique_ptr<Device>&)>;

}  // namespace cinelark::mci
