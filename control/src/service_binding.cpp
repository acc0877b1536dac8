#include "service_binding.h"

#include <dlfcn.h>

#include <utility>

#include "cinelark/runtime_error.h"

namespace cinelark {

ServiceBinding::ServiceBinding(std::string soname) : soname_(std::move(soname)) {}

ServiceBinding& ServiceBinding::Default() {
  static ServiceBinding binding("libcinelark-mci.so.1");
  return binding;
}

void* ServiceBinding::Resolve(Entry& entry, const char* symbol) {
  std::lock_guard lock(mutex_);
  if (library_state_ == State::kUnbound) {
    library_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    library_state_ = library_ ? State::kBound : State::kMissing;
  }
  if (library_state_ == State::kMissing) {
    throw RuntimeError(RuntimeErrorNumber::kLibraryNotFound,
                       "Error in loading the media service library " + soname_);
  }
  if (entry.state == State::kUnbound) {
    entry.address = dlsym(library_, symbol);
    entry.state = entry.address ? State::kBound : State::kMissing;
  }
  if (entry.state == State::kMissing) {
    throw RuntimeError(RuntimeErrorNumber::kEntryPointNotFound,
                       std::string("Entry point ") + symbol + " not found in " + soname_);
  }
  return entry.address;
}

// A data pointer from dlsym is converted to a function pointer, as POSIX allows.
ServiceBinding::SendString ServiceBinding::sendString() {
  return reinterpret_cast<SendString>(Resolve(send_, "mciSendStringA"));
}

ServiceBinding::GetErrorString ServiceBinding::getErrorString() {
  return reinterpret_cast<GetErrorString>(Resolve(error_, "mciGetErrorStringA"));
}

}  // namespace cinelark
