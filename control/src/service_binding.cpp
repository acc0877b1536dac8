#include "service_binding.h"

#include <dlfcn.h>

#include <string>
#include <utility>

#include "cinelark/runtime_error.h"

namespace cinelark {

namespace {

// The folder of the object that holds this code (libCinelark.so), with a final "/".
std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&OwnFolder), &info) == 0 || !info.dli_fname) return {};
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// dlopen by name, then beside this library. The loader's own search already covers the
// library's $ORIGIN, except when an interposed dlopen (AddressSanitizer's) makes the
// loader see another caller; the second try keeps the same result there.
void* OpenService(const std::string& soname, std::string* error) {
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return handle;
  const char* reason = dlerror();
  *error = reason ? reason : "";
  const std::string folder = OwnFolder();
  if (soname.find('/') != std::string::npos || folder.empty()) return nullptr;
  handle = dlopen((folder + soname).c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle;
}

}  // namespace

ServiceBinding::ServiceBinding(std::string soname) : soname_(std::move(soname)) {}

ServiceBinding& ServiceBinding::Default() {
  static ServiceBinding binding("libcinelark-mci.so.1");
  return binding;
}

void* ServiceBinding::Resolve(Entry& entry, const char* symbol) {
  if (void* bound = entry.bound.load(std::memory_order_acquire)) return bound;
  std::lock_guard lock(mutex_);
  if (library_state_ == State::kUnbound) {
    library_ = OpenService(soname_, &load_error_);
    library_state_ = library_ ? State::kBound : State::kMissing;
  }
  if (library_state_ == State::kMissing) {
    throw RuntimeError(RuntimeErrorNumber::kLibraryNotFound,
                       "Error in loading the media service library " + soname_ +
                           (load_error_.empty() ? "" : ": " + load_error_));
  }
  if (entry.state == State::kUnbound) {
    entry.address = dlsym(library_, symbol);
    entry.state = entry.address ? State::kBound : State::kMissing;
    if (entry.address) entry.bound.store(entry.address, std::memory_order_release);
  }
  if (entry.state == State::kMissing) {
    throw RuntimeError(RuntimeErrorNumber::kEntryPointNotFound,
                       std::string("Entry point ") + symbol + " not found in " + soname_);
  }
  return entry.address;
}

// A data pointer from dlsym is converted to a function pointer, as POSIX allows.
ServiceBinding::SendString ServiceBinding::SendStringEntry() {
  return reinterpret_cast<SendString>(Resolve(send_, "mciSendStringA"));
}

ServiceBinding::GetErrorString ServiceBinding::GetErrorStringEntry() {
  return reinterpret_cast<GetErrorString>(Resolve(error_, "mciGetErrorStringA"));
}

}  // namespace cinelark
