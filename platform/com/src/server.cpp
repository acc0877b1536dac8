// Helpers for server libraries: the function class factory and finding one's own path.
#include "cinelark/com/server.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace cinelark::com {

Result FunctionClassFactory::CreateInstance(IUnknown* outer, const Guid& iid, void** out) {
  if (!out) return Result::kNullPointer;
  *out = nullptr;
  if (outer) return Result::kNoAggregation;
  if (!create_) return Result::kClassNotAvailable;
  return create_(iid, out);
}

Result FunctionClassFactory::LockServer(bool lock) {
  if (lifetime_) lifetime_->Lock(lock);
  return Result::kOk;
}

std::string LibraryPathOf(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  // dli_fname is the name the loader was given; make it absolute and resolve links so
  // the registry names the real file.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(info.dli_fname, nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace cinelark::com
