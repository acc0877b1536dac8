#include "interpreter.h"

#include <new>
#include <stdexcept>

#include "reply.h"
#include "text_util.h"

namespace cinelark::mci {
namespace {

constexpr std::string_view kAll = "all";
constexpr std::string_view kCdAudio = "cdaudio";
constexpr std::string_view kMpegVideo = "mpegvideo";

// The display window an open asks for: `parent H [style child]`, `handle H` or neither.
Code windowOf(const Command& command, WindowSpec& window) {
  const Arg* parent = command.find(Item::Parent);
  const Arg* handle = command.find(Item::Handle);
  if (command.has(Item::Style) && parent == nullptr) {
    return handle != nullptr ? err::kFlagsNotCompatible : err::kMissingParameter;
  }
  if (parent != nullptr) {
    window = {WindowSpec::Kind::Child, static_cast<std::uint64_t>(parent->numbers[0])};
  } else if (handle != nullptr) {
    window = {WindowSpec::Kind::Handle, static_cast<std::uint64_t>(handle->numbers[0])};
  }
  return err::kOk;
}

}  // namespace

Interpreter::Interpreter(DeviceFactory mpegvideo, std::unique_ptr<Device> cdaudio)
    : mpegvideo_(std::move(mpegvideo)), cdaudio_(std::move(cdaudio)) {}

Interpreter::~Interpreter() = default;

Code Interpreter::send(const char* command, char* reply, std::uint32_t capacity) {
  if (command == nullptr) return err::kMissingCommandString;
  std::string text;
  std::lock_guard guard(lock_);
  const Code code = runGuarded(command, text);
  return code != err::kOk ? code : deliverReply(text, reply, capacity);
}

Code Interpreter::run(std::string_view command, std::string& reply) {
  std::string text;
  std::lock_guard guard(lock_);
  const Code code = runGuarded(command, text);
  if (code == err::kOk) reply = std::move(text);
  return code;
}

// No exception leaves the service: callers see a code.
Code Interpreter::runGuarded(std::string_view text, std::string& reply) {
  try {
    return runLocked(text, reply);
  } catch (const std::bad_alloc&) {
    return err::kOutOfMemory;
  } catch (const std::exception&) {
    return err::kInternal;
  }
}

Code Interpreter::runLocked(std::string_view text, std::string& reply) {
  const ParseResult parsed = parse(text);
  if (parsed.code != err::kOk) return parsed.code;
  const Command& command = parsed.command;
  if (command.verb == Verb::Open) return open(command);
  const std::string name = toLowerAscii(command.device);
  if (name == kAll) return runOnAll(command);
  if (name == kCdAudio) return cdaudio_->execute(command, reply);
  Device* device = findDevice(name);
  if (device == nullptr) return err::kInvalidDeviceName;
  if (command.verb == Verb::Close) {
    devices_.erase(name);
    return err::kOk;
  }
  return device->execute(command, reply);
}

Code Interpreter::open(const Command& command) {
  const Arg* alias = command.find(Item::Alias);
  // Without an alias the device is known by its file name, as written.
  const std::string name = toLowerAscii(alias != nullptr ? alias->text : command.device);
  if (name.empty()) return alias != nullptr ? err::kMissingStringArgument : err::kFilenameRequired;
  if (name == kAll) return err::kCannotUseAll;
  if (name == kCdAudio || findDevice(name) != nullptr) return err::kDuplicateAlias;
  const Arg* type = command.find(Item::Type);
  if (type != nullptr && !equalsIgnoreCase(type->text, kMpegVideo)) {
    return err::kDeviceNotInstalled;
  }
  if (command.device.empty()) return err::kFilenameRequired;
  OpenRequest request{command.device, {}};
  if (const Code code = windowOf(command, request.window); code != err::kOk) return code;
  std::unique_ptr<Device> device;
  const Code code = mpegvideo_(request, device);
  if (code != err::kOk) return code;
  if (device == nullptr) return err::kDriverInternal;
  devices_.emplace(name, std::move(device));
  return err::kOk;
}

// `close all` closes every device; `set all video on|off` switches every device and
// answers with the first failure, if any, after trying them all.
Code Interpreter::runOnAll(const Command& command) {
  if (command.verb == Verb::Close) {
    devices_.clear();
    return err::kOk;
  }
  const Arg* item = command.mainItem();
  if (command.verb != Verb::Set || item == nullptr || item->item != Item::Video) {
    return err::kCannotUseAll;
  }
  Code first = err::kOk;
  for (auto& [name, device] : devices_) {
    std::string ignored;
    const Code code = device->execute(command, ignored);
    if (first == err::kOk) first = code;
  }
  return first;
}

Device* Interpreter::findDevice(const std::string& name) {
  const auto it = devices_.find(name);
  return it != devices_.end() ? it->second.get() : nullptr;
}

}  // namespace cinelark::mci
