#include "command_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cdaudio.h"
#include "error_text.h"
#include "interpreter.h"
#include "parser.h"

namespace {

using cinelark::mci::Code;
using cinelark::mci::Command;
using cinelark::mci::Device;

// Accepts every command. Its reply is the device name as written, so the fuzzer controls
// the reply's length and reaches the overflow rule.
class FakeDevice final : public Device {
 public:
  Code Execute(const Command& command, std::string& reply) override {
    reply = command.device;
    return cinelark::mci::err::kOk;
  }
};

Code OpenFake(const cinelark::mci::OpenRequest&, std::unique_ptr<Device>& device) {
  device = std::make_unique<FakeDevice>();
  return cinelark::mci::err::kOk;
}

constexpr unsigned char kUntouched = 0x5a;
constexpr std::size_t kArea = 160;
constexpr int kMaxCommands = 32;

void Require(bool rule) {
  if (!rule) __builtin_trap();
}

bool Known(Code code) { return code == 0 || cinelark::mci::FindErrorText(code) != nullptr; }

void CheckOne(cinelark::mci::Interpreter& interpreter, std::string_view line) {
  const Code parsed = cinelark::mci::Parse(line).code;
  Require(Known(parsed));
  // The capacity varies with the line, from 0 (no reply wanted) past the 128 bytes.
  const auto capacity = static_cast<std::uint32_t>(line.size() % 140);
  std::array<unsigned char, kArea> area;
  area.fill(kUntouched);
  const std::string command(line);
  char* reply = capacity ? reinterpret_cast<char*>(area.data()) : nullptr;
  const Code code = interpreter.Send(command.c_str(), reply, capacity);
  Require(Known(code));
  Require(parsed == 0 || code != 0 || command.find('\0') != std::string::npos);
  const auto untouched = [&](std::size_t from) {
    return std::all_of(area.begin() + static_cast<std::ptrdiff_t>(from), area.end(),
                       [](unsigned char c) { return c == kUntouched; });
  };
  if (capacity == 0) {
    Require(untouched(0));
    return;
  }
  if (code != 0) {  // a failure writes the empty text and nothing more
    Require(area[0] == 0 && untouched(1));
    return;
  }
  Require(std::memchr(area.data(), 0, capacity) != nullptr);
  Require(untouched(capacity));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // No drive paths: the cdaudio rules run, and no real tray ever moves.
  cinelark::mci::Interpreter interpreter(
      OpenFake, std::make_unique<cinelark::mci::CdAudioDevice>(std::vector<std::string>{}));
  std::size_t begin = 0;
  for (int n = 0; n < kMaxCommands && begin <= size; ++n) {
    const std::size_t end = std::min(input.find('\n', begin), size);
    CheckOne(interpreter, input.substr(begin, end - begin));
    begin = end + 1;
  }
  return 0;
}
