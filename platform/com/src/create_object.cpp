// Loading server libraries and creating objects by class name.
#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "cinelark/com/control.h"
#include "cinelark/com/registry.h"
#include "cinelark/com/server.h"
#include "last_error.h"
#include "registry_trust.h"

namespace cinelark::com {
namespace {

using detail::Fail;

// Libraries loaded by path. Never unloaded: objects, factories and code of a library
// may still be in use anywhere in the process, and Qt-based servers do not survive it.
std::mutex g_libraries_mutex;
// Maps the resolved path to the dlopen handle; hold `g_libraries_mutex` while using it. The map is
// never deleted, so it stays usable while static objects are destroyed at exit.
std::map<std::string, void*>& Libraries() {
  static auto* libraries = new std::map<std::string, void*>();
  return *libraries;
}

// Takes the mutex itself, so it must not be called with the lock held: std::mutex is not
// recursive.
void* Symbol(void* handle, const char* name) {
  std::lock_guard lock(g_libraries_mutex);
  return dlsym(handle, name);
}

Result MissingExport(const std::string& library, const char* name) {
  return Fail(Result::kEntryPointMissing, "library \"" + library + "\" has no " + name);
}

Result GetFactory(const ClassEntry& entry, void* handle, ComPtr<IClassFactory>* factory) {
  auto get = reinterpret_cast<GetClassObjectFunction>(Symbol(handle, kGetClassObjectSymbol));
  if (!get) return MissingExport(entry.library, kGetClassObjectSymbol);
  Result r = Result::kFail;
  // Exceptions from the library's entry point are turned into a result code, so callers of
  // GetFactory have only a Result to check.
  try {
    r = FromCode(get(&entry.clsid, &IClassFactory::kIid, factory->OutVoid()));
  } catch (...) {
    r = Result::kExceptionOccurred;
  }
  // A success code with a null factory counts as failure, so CreateObject can use the factory
  // without a null check.
  if (Succeeded(r) && !*factory) r = Result::kFail;
  if (Failed(r)) {
    factory->Reset();
    return Fail(r, "library \"" + entry.library + "\" gave no class factory for " +
                       entry.clsid.ToString() + ": " + ResultName(r));
  }
  return Result::kOk;
}

// Finds the entry of `prog_id` and loads its library.
Result LoadClassLibrary(std::string_view prog_id, ClassEntry* entry, void** handle);

}  // namespace

Result LoadServerLibrary(const std::string& library, void** handle) {
  if (!handle) return Result::kNullPointer;
  *handle = nullptr;
  if (library.empty() || library.front() != '/') {
    return Fail(Result::kLoadFailed, "library path \"" + library + "\" is not absolute");
  }
  // From here on `real` is used for the file check, as the map key and for dlopen. Two spellings
  // that resolve to the same path therefore share one handle; messages keep the spelling the
  // caller gave.
  std::filesystem::path path;
  const Result trusted = detail::ResolveTrustedFile(library, "library", Result::kLoadFailed, &path);
  if (Failed(trusted)) return trusted;
  const std::string real = path.string();
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return Fail(Result::kLoadFailed, "library \"" + library + "\" does not exist");
  }
  // Held across lookup, dlopen and insertion, so two threads asking for the same library cannot
  // both miss it in the map. Static initialisers of the library run inside dlopen with this lock
  // held and must not call back into LoadServerLibrary.
  std::lock_guard lock(g_libraries_mutex);
  auto& libraries = Libraries();
  if (auto it = libraries.find(real); it != libraries.end()) {
    *handle = it->second;
    return Result::kOk;
  }
  // RTLD_NOW makes an unresolved function symbol fail here instead of at its first call.
  // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
  void* h = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    return Fail(Result::kLoadFailed,
                "cannot load \"" + library + "\": " + (why ? why : "unknown loader error"));
  }
  libraries.emplace(real, h);
  *handle = h;
  return Result::kOk;
}

namespace {
Result LoadClassLibrary(std::string_view prog_id, ClassEntry* entry, void** handle) {
  // When the lookup fails, `handle` is not touched; both callers start it at null.
  const Result r = FindClassEntry(prog_id, entry);
  return Failed(r) ? r : LoadServerLibrary(entry->library, handle);
}
}  // namespace

// Goes from class name to registry entry, library, class factory and then object, stopping at the
// first failure. `*object` is null on every failure past the first check; on success the caller
// owns its one reference.
Result CreateObject(std::string_view prog_id, IDispatch** object) {
  if (!object) return Result::kNullPointer;
  *object = nullptr;
  ClassEntry entry;
  void* handle = nullptr;
  Result r = LoadClassLibrary(prog_id, &entry, &handle);
  if (Failed(r)) return r;
  ComPtr<IClassFactory> factory;
  r = GetFactory(entry, handle, &factory);
  if (Failed(r)) return r;
  ComPtr<IDispatch> created;
  try {
    r = factory->CreateInstance(nullptr, IDispatch::kIid, created.OutVoid());
  } catch (...) {
    r = Result::kExceptionOccurred;
  }
  if (Succeeded(r) && !created) r = Result::kFail;
  if (Failed(r)) {
    // Drops anything the factory handed out along with its failure code, before the error text is
    // set.
    created.Reset();
    return Fail(
        r, "class \"" + std::string(prog_id) + "\" could not be created: " + DescribeResult(r));
  }
  *object = created.Detach();
  return Result::kOk;
}

// Same work for callers that want an owning pointer: null means failure, and `result`, which may
// be null, receives the reason.
ComPtr<IDispatch> CreateObject(std::string_view prog_id, Result* result) {
  ComPtr<IDispatch> object;
  const Result r = CreateObject(prog_id, object.Out());
  if (result) *result = r;
  return object;
}

Result GetClassResource(std::string_view prog_id, std::int32_t id, const void** data,
                        std::size_t* size) {
  if (!data || !size) return Result::kNullPointer;
  *data = nullptr;
  *size = 0;
  ClassEntry entry;
  void* handle = nullptr;
  Result r = LoadClassLibrary(prog_id, &entry, &handle);
  if (Failed(r)) return r;
  // Resources come straight from a library export, so no factory or object is created.
  auto get = reinterpret_cast<GetResourceFunction>(Symbol(handle, kGetResourceSymbol));
  if (!get) return MissingExport(entry.library, kGetResourceSymbol);
  r = FromCode(get(id, data, size));
  // Cleared again because the export received both pointers and may have written to them before
  // failing.
  if (Failed(r)) {
    *data = nullptr;
    *size = 0;
    return Fail(r, "library \"" + entry.library + "\" has no resource " + std::to_string(id));
  }
  return r;
}

}  // namespace cinelark::com
