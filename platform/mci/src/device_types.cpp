// The interpreter's device types: which type an open means, and `sysinfo`.
#include <algorithm>

#include "interpreter.h"
#include "text_util.h"

namespace cinelark::mci {
namespace {

constexpr std::string_view kAll = "all";
constexpr std::string_view kCdAudio = "cdaudio";
constexpr std::string_view kMpegVideo = "mpegvideo";

// The type a file's extension stands for, when no type is named.
struct Extension {
  std::string_view end;
  std::string_view type;
};
constexpr Extension kExtensions[] = {{".wav", "waveaudio"}, {".avi", "avivideo"}};

bool EndsWithIgnoreCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

}  // namespace

void Interpreter::AddDeviceType(const std::string& name, DeviceFactory factory) {
  types_.insert_or_assign(ToLowerAscii(name), std::move(factory));
}

std::vector<std::string> Interpreter::TypeNames() const {
  std::vector<std::string> names{std::string(kMpegVideo)};
  for (const auto& [name, factory] : types_) names.push_back(name);
  names.emplace_back(kCdAudio);
  return names;
}

const DeviceFactory* Interpreter::ResolveType(const Command& command, std::string& path,
                                              std::string& type) const {
  const Arg* named = command.Find(Item::kType);
  type = named != nullptr ? ToLowerAscii(named->text) : std::string(kMpegVideo);
  if (named == nullptr) {
    // TYPE!FILE: only a type that is installed splits the name, so a file name that
    // holds a '!' of its own still opens as written.
    const std::size_t bang = path.find('!');
    const std::string prefix = ToLowerAscii(path.substr(0, bang));
    if (bang != std::string::npos && (prefix == kMpegVideo || types_.contains(prefix))) {
      type = prefix;
      path.erase(0, bang + 1);
    } else {
      for (const Extension& extension : kExtensions) {
        if (EndsWithIgnoreCase(path, extension.end) &&
            types_.contains(std::string(extension.type))) {
          type = extension.type;
        }
      }
    }
  }
  if (type == kMpegVideo) return &mpegvideo_;
  const auto it = types_.find(type);
  return it != types_.end() ? &it->second : nullptr;
}

// `sysinfo all|TYPE quantity [open]`, `sysinfo all|TYPE name N [open]` (N from 1),
// `sysinfo DEV installname`. Open devices are counted in the order of their aliases.
Code Interpreter::SysInfo(const Command& command, std::string& reply) {
  const std::string name = ToLowerAscii(command.device);
  const Arg* item = command.MainItem();
  const bool open = command.Has(Item::kOpenOnly);
  const std::map<std::string, std::string> open_types = OpenTypes();
  if (item->item == Item::kInstallName) {
    if (name == kAll) return err::kCannotUseAll;
    if (open) return err::kFlagsNotCompatible;
    if (name == kCdAudio) {
      reply = kCdAudio;
      return err::kOk;
    }
    const auto it = open_types.find(name);
    if (it == open_types.end()) return err::kInvalidDeviceName;
    reply = it->second;
    return err::kOk;
  }
  const std::vector<std::string> types = TypeNames();
  if (name != kAll && std::find(types.begin(), types.end(), name) == types.end()) {
    return err::kInvalidDeviceName;
  }
  std::vector<std::string> names;
  if (open) {
    for (const auto& [alias, type] : open_types) {
      if (name == kAll || type == name) names.push_back(alias);
    }
  } else {
    names = name == kAll ? types : std::vector<std::string>{name};
  }
  if (item->item == Item::kQuantity) {
    reply = std::to_string(names.size());
    return err::kOk;
  }
  const std::int64_t n = item->numbers[0];
  if (n < 1 || n > static_cast<std::int64_t>(names.size())) return err::kOutOfRange;
  reply = names[static_cast<std::size_t>(n - 1)];
  return err::kOk;
}

}  // namespace cinelark::mci
