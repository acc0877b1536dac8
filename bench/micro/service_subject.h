// The service through its C entry point mciSendStringA, loaded by soname the way the
// control binds it (dlopen of libcinelark-mci.so.1, found through this program's run
// path). Every command addresses the alias "movie".
#pragma once

#include <cstdint>
#include <string>

#include "subject.h"

namespace cinelark::bench {

using SendString = std::int32_t (*)(const char*, char*, std::uint32_t, std::uintptr_t);
using ErrorString = std::int32_t (*)(std::int32_t, char*, std::uint32_t);

// The two entry points, bound once per process; null when the library is missing.
struct ServiceEntryPoints {
  SendString send = nullptr;
  ErrorString error_text = nullptr;
  std::string load_error;
  static const ServiceEntryPoints& Get();
};

class ServiceSubject final : public Subject {
 public:
  ~ServiceSubject() override;

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool Play(std::string& error) override;
  bool Pause(std::string& error) override;
  bool Seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> PositionMs() override;

  // Sends one command; false with the service's error text on failure.
  static bool Send(const std::string& command, std::string& error, std::string* reply = nullptr);

 private:
  bool open_ = false;
};

}  // namespace cinelark::bench
