/*
 * Answers capability queries from the shared table and turns a door setting into one ioctl on the
 * first drive path that opens.
 */
#include "cdaudio.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "capability.h"

namespace cinelark::mci {

CdAudioDevice::CdAudioDevice() : CdAudioDevice({"/dev/cdrom", "/dev/sr0"}) {}

CdAudioDevice::CdAudioDevice(std::vector<std::string> drive_paths)
    : drive_paths_(std::move(drive_paths)) {}

Code CdAudioDevice::Execute(const Command& command, std::string& reply) {
  if (command.verb == Verb::kCapability) {
    return CapabilityAnswer(DeviceKind::kCdAudio, command.MainItem()->item, reply);
  }
  const Arg* door = command.Find(Item::kDoor);
  if (command.verb != Verb::kSet || door == nullptr) return err::kUnsupportedFunction;
  reply.clear();
  return MoveDoor(door->words[0] == Word::kOpen);
}

Code CdAudioDevice::MoveDoor(bool open) const {
  for (const std::string& path : drive_paths_) {
    // O_NONBLOCK lets the open succeed with no disc in the drive or its tray out.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Only a failed open moves on to the next path; once one opens, its result is final.
    if (fd < 0) continue;
    const int result = ::ioctl(fd, open ? CDROMEJECT : CDROMCLOSETRAY, 0);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (result == 0) return err::kOk;
    // Not a CD drive at all (a plain file or another device): the same as no drive.
    return error == ENOTTY || error == EINVAL ? err::kDeviceNotReady : err::kHardware;
  }
  // Reached when no path opened, or the list is empty.
  return err::kDeviceNotReady;
}

}  // namespace cinelark::mci
