// What the interpreter needs of a device.
//
// A device carries out parsed commands addressed to it; the interpreter owns it in its
// device table, calls it only under the interpreter's lock, and destroys it on close.
// The mpegvideo binding adapts the GStreamer device to this; tests put in fakes.
#pragma once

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
