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
constexpr std::string_view kWaveAudio = "waveaudio";
constexpr std::string_view kNewElement = "new";

bool EndsWithIgnoreCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

// The display window an open asks for: `parent H [style child]`, `handle H` or neither.
Code WindowOf(const Command& command, WindowSpec& window) {
  const Arg* parent = command.Find(Item::kParent);
  const Arg* handle = command.Find(Item::kHandle);
  if (command.Has(Item::kStyle) && parent == nullptr) {
    return handle != nullptr ? err::kFlagsNotCompatible : err::kMissingParameter;
  }
  if (parent != nullptr) {
    window = {WindowSpec::Kind::kChild, static_cast<std::uint64_t>(parent->numbers[0])};
  } else if (handle != nullptr) {
    window = {WindowSpec::Kind::kHandle, static_cast<std::uint64_t>(handle->numbers[0])};
  }
  return err::kOk;
}

}  // namespace

Interpreter::Interpreter(DeviceFactory mpegvideo, std::unique_ptr<Device> cdaudio)
    : mpegvideo_(std::move(mpegvideo)), cdaudio_(std::move(cdaudio)) {}

Interpreter::~Interpreter() = default;

void Interpreter::AddDeviceType(const std::string& name, DeviceFactory factory) {
  types_.insert_or_assign(ToLowerAscii(name), std::move(factory));
}

// The factory of the type an open names, or of the file's extension; nullptr when the
// type is not installed.
const DeviceFactory* Interpreter::FactoryFor(const Command& command) const {
  const Arg* type = command.Find(Item::kType);
  std::string name = type != nullptr ? ToLowerAscii(type->text) : std::string(kMpegVideo);
  if (type == nullptr && EndsWithIgnoreCase(command.device, ".wav")) name = kWaveAudio;
  if (name == kMpegVideo) return &mpegvideo_;
  const auto it = types_.find(name);
  return it != types_.end() ? &it->second : nullptr;
}

Code Interpreter::Send(const char* command, char* reply, std::uint32_t capacity) {
  if (command == nullptr) return DeliverReply(err::kMissingCommandString, {}, reply, capacity);
  std::string text;
  std::lock_guard guard(lock_);
  const Code code = RunGuarded(command, text);
  return DeliverReply(code, text, reply, capacity);
}

Code Interpreter::Run(std::string_view command, std::string& reply) {
  std::string text;
  std::lock_guard guard(lock_);
  const Code code = RunGuarded(command, text);
  if (code == err::kOk) reply = std::move(text);
  return code;
}

// No exception leaves the service: callers see a code.
Code Interpreter::RunGuarded(std::string_view text, std::string& reply) {
  try {
    return RunLocked(text, reply);
  } catch (const std::bad_alloc&) {
    return err::kOutOfMemory;
  } catch (const std::exception&) {
    return err::kInternal;
  }
}

Code Interpreter::RunLocked(std::string_view text, std::string& reply) {
  const ParseResult parsed = Parse(text);
  if (parsed.code != err::kOk) return parsed.code;
  const Command& command = parsed.command;
  if (command.verb == Verb::kOpen) return Open(command);
  const std::string name = ToLowerAscii(command.device);
  if (name == kAll) return RunOnAll(command);
  if (name == kCdAudio) return cdaudio_->Execute(command, reply);
  Device* device = FindDevice(name);
  if (device == nullptr) return err::kInvalidDeviceName;
  if (command.verb == Verb::kClose) {
    devices_.erase(name);
    return err::kOk;
  }
  return device->Execute(command, reply);
}

Code Interpreter::Open(const Command& command) {
  const Arg* alias = command.Find(Item::kAlias);
  // Without an alias the device is known by its file name, as written.
  const std::string name = ToLowerAscii(alias != nullptr ? alias->text : command.device);
  if (name.empty()) return alias != nullptr ? err::kMissingStringArgument : err::kFilenameRequired;
  if (name == kAll) return err::kCannotUseAll;
  if (name == kCdAudio || FindDevice(name) != nullptr) return err::kDuplicateAlias;
  const DeviceFactory* factory = FactoryFor(command);
  if (factory == nullptr) return err::kDeviceNotInstalled;
  if (command.device.empty()) return err::kFilenameRequired;
  OpenRequest request{command.device, {}};
  // `open new type waveaudio alias A`: a new, empty sound.
  if (EqualsIgnoreCase(command.device, kNewElement)) {
    if (alias == nullptr) return err::kNewRequiresAlias;
    if (!command.Has(Item::kType)) return err::kDeviceTypeRequired;
    request = {{}, {}, true};
  }
  if (const Code code = WindowOf(command, request.window); code != err::kOk) return code;
  std::unique_ptr<Device> device;
  const Code code = (*factory)(request, device);
  if (code != err::kOk) return code;
  if (device == nullptr) return err::kDriverInternal;
  devices_.emplace(name, std::move(device));
  return err::kOk;
}

// `close all` closes every device; `set all video on|off` switches every device and
// answers with the first failure, if any, after trying them all.
Code Interpreter::RunOnAll(const Command& command) {
  if (command.verb == Verb::kClose) {
    devices_.clear();
    return err::kOk;
  }
  const Arg* item = command.MainItem();
  if (command.verb != Verb::kSet || item == nullptr || item->item != Item::kVideo) {
    return err::kCannotUseAll;
  }
  Code first = err::kOk;
  for (auto& [name, device] : devices_) {
    std::string ignored;
    const Code code = device->Execute(command, ignored);
    if (first == err::kOk) first = code;
  }
  return first;
}

Device* Interpreter::FindDevice(const std::string& name) {
  const auto it = devices_.find(name);
  return it != devices_.end() ? it->second.get() : nullptr;
}

}  // namespace cinelark::mci
