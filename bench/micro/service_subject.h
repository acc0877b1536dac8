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
  ErrorString errorText = nullptr;
  std::string loadError;
  static const ServiceEntryPoints& get();
};

class ServiceSubject final : public Subject {
 public:
  ~ServiceSubject() override;

  bool open(const std::string& path, std::string& error) override;
  void close() override;
  bool play(std::string& error) override;
  bool pause(std::string& error) override;
  bool seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> positionMs() override;

  // Sends one command; false with the service's error text on failure.
  static bool send(const std::string& command, std::string& error, std::string* reply = nullptr);

 private:
  bool open_ = false;
};

}  // namespace cinelark::bench
