// The cdaudio device: the door of the first CD drive, nothing else.
//
// `set cdaudio door open|closed` opens the drive (/dev/cdrom, else /dev/sr0) read-only
// and non-blocking and ejects or closes its tray with the kernel's CD-ROM ioctls.
// No drive that opens gives 276; a drive that is there but refuses gives 262; a file
// that is no CD drive gives 276 as well. `capability cdaudio ...` answers what the
// device can do; every other command gives 274. `open cdaudio` and `close cdaudio` need
// no device and succeed; `open cdaudio alias A` makes A another name of it. The device keeps
// no state: each command opens and closes the drive.
#pragma once

#include <string>
#include <vector>

#include "device.h"

namespace cinelark::mci {

class CdAudioDevice final : public Device {
 public:
  CdAudioDevice();
  // For tests only: the drive paths to try, in order. Not reachable from commands.
  explicit CdAudioDevice(std::vector<std::string> drive_paths);
  Code Execute(const Command& command, std::string& reply) override;

 private:
  Code MoveDoor(bool open) const;
  std::vector<std::string> drive_paths_;
};

}  // namespace cinelark::mci
