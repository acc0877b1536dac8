// Binding of the media command service by name.
//
// The control reaches the service only through its two C entry points, found with dlopen
// and dlsym at their first call and kept for the life of the process. The library is
// never closed. A library that cannot be loaded fails the call with run-time error 48,
// a missing entry point with 453; a failed lookup is remembered, so every later call
// fails the same way without searching again.
//
// Thread safety: binding is guarded; once bound, an entry is read without a lock. The
// bound calls themselves are the service's.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace cinelark {

class ServiceBinding {
 public:
  using SendString = std::int32_t (*)(const char* command, char* reply, std::uint32_t capacity,
                                      std::uintptr_t callback);
  using GetErrorString = std::int32_t (*)(std::int32_t code, char* text, std::uint32_t capacity);

  // `soname` is the library to load; the control uses only the process-wide default.
  explicit ServiceBinding(std::string soname);
  ServiceBinding(const ServiceBinding&) = delete;
  ServiceBinding& operator=(const ServiceBinding&) = delete;

  // Both throw RuntimeError 48 or 453 when the service cannot be bound.
  SendString SendStringEntry();
  GetErrorString GetErrorStringEntry();

  // The binding of "libcinelark-mci.so.1" that every control instance shares.
  static ServiceBinding& Default();

 private:
  enum class State { kUnbound, kBound, kMissing };
  struct Entry {
    State state = State::kUnbound;
    void* address = nullptr;
    // The bound address once found, read without the lock on every later call.
    std::atomic<void*> bound{nullptr};
  };

  void* Resolve(Entry& entry, const char* symbol);

  std::string soname_;
  std::mutex mutex_;
  State library_state_ = State::kUnbound;
  void* library_ = nullptr;
  std::string load_error_;  // the loader's reason, for the description of error 48
  Entry send_;
  Entry error_;
};

}  // namespace cinelark
