// The exports of an in-process component server library, and helpers to write one.
//
// A server library (for example the control library) exports, with C linkage and
// default visibility:
//
//   int32_t DllRegisterServer(void);
//       Writes the registry entries of the library's classes (registry.h). The library
//       finds its own absolute path with dladdr on one of its functions. kOk or a failure.
//   int32_t DllUnregisterServer(void);
//       Removes those entries. kOk, also when there was nothing to remove.
//   int32_t DllGetClassObject(const CinelarkGuid* clsid, const CinelarkGuid* iid, void** out);
//       For a class it serves, *out = its class factory as interface `iid` (normally
//       IClassFactory), one reference owned by the caller. kClassNotAvailable for a class
//       ID it does not serve, kNoInterface for an interface the factory lacks,
//       kNullPointer for a null argument. *out is null on failure.
//   int32_t DllCanUnloadNow(void);
//       kOk when no object of the library is alive and no LockServer(true) is pending,
//       kFalse otherwise. (CreateObject never unloads a library; the answer is for
//       tools and tests.)
//   int32_t DllGetResource(int32_t id, const void** data, size_t* size);   (optional)
//       Points *data at resource `id` built into the library (valid for the life of the
//       library) and sets *size. kResourceNotFound for an unknown ID.
//
// Return values are `Result` codes as int32_t (ToCode / FromCode in result.h). None of
// these may let a C++ exception escape.
//
// Resource IDs: kTypeLibraryResource (the type library as the text of FormatTypeLibrary,
// typelib.h) and kToolboxBitmapResource (a 16 x 15 picture for design environments,
// stored as a BMP file image).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "cinelark/com/api.h"
#include "cinelark/com/control.h"
#include "cinelark/com/guid.h"
#include "cinelark/com/unknown.h"

#define CINELARK_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

// Declarations the server implements; a host only looks them up with dlsym.
CINELARK_SERVER_EXPORT std::int32_t DllRegisterServer(void);
CINELARK_SERVER_EXPORT std::int32_t DllUnregisterServer(void);
CINELARK_SERVER_EXPORT std::int32_t DllGetClassObject(const CinelarkGuid* clsid,
                                                      const CinelarkGuid* iid, void** out);
CINELARK_SERVER_EXPORT std::int32_t DllCanUnloadNow(void);
CINELARK_SERVER_EXPORT std::int32_t DllGetResource(std::int32_t id, const void** data,
                                                   std::size_t* size);

namespace cinelark::com {

// Symbol names and types for dlsym.
inline constexpr const char* kRegisterServerSymbol = "DllRegisterServer";
inline constexpr const char* kUnregisterServerSymbol = "DllUnregisterServer";
inline constexpr const char* kGetClassObjectSymbol = "DllGetClassObject";
inline constexpr const char* kCanUnloadNowSymbol = "DllCanUnloadNow";
inline constexpr const char* kGetResourceSymbol = "DllGetResource";
using RegisterServerFunction = std::int32_t (*)();
using GetClassObjectFunction = std::int32_t (*)(const CinelarkGuid*, const CinelarkGuid*, void**);
using CanUnloadNowFunction = std::int32_t (*)();
using GetResourceFunction = std::int32_t (*)(std::int32_t, const void**, std::size_t*);

inline constexpr std::int32_t kTypeLibraryResource = 1;
inline constexpr std::int32_t kToolboxBitmapResource = 30000;

// Counts what keeps a server library busy: live objects and server locks. A server
// keeps one (a static), objects call ObjectCreated/ObjectDestroyed from their
// constructor/destructor, and DllCanUnloadNow returns CanUnload(). Thread-safe.
class ServerLifetime {
 public:
  void ObjectCreated() { ++objects_; }
  void ObjectDestroyed() { --objects_; }
  void Lock(bool lock) { lock ? ++locks_ : --locks_; }
  long Objects() const { return objects_.load(); }
  Result CanUnload() const {
    return objects_.load() == 0 && locks_.load() <= 0 ? Result::kOk : Result::kFalse;
  }

 private:
  std::atomic<long> objects_{0};
  std::atomic<long> locks_{0};
};

// A class factory that creates objects with a plain function. `create` makes one object
// and returns its interface `iid` as described for IClassFactory::CreateInstance.
class CINELARK_COM_API FunctionClassFactory final : public Object<IClassFactory> {
 public:
  using CreateFunction = Result (*)(const Guid& iid, void** out);
  FunctionClassFactory(CreateFunction create, ServerLifetime* lifetime)
      : create_(create), lifetime_(lifetime) {}

  Result CreateInstance(IUnknown* outer, const Guid& iid, void** out) override;
  Result LockServer(bool lock) override;

 private:
  CreateFunction create_;
  ServerLifetime* lifetime_;
};

// Makes a `T` (an Object) and hands out its interface `iid`: a CreateFunction body.
// Exceptions from T's constructor become kOutOfMemory / kFail.
template <class T>
Result CreateAs(const Guid& iid, void** out) {
  if (!out) return Result::kNullPointer;
  *out = nullptr;
  try {
    ComPtr<T> object = MakeObject<T>();
    return object->QueryInterface(iid, out);
  } catch (const std::bad_alloc&) {
    return Result::kOutOfMemory;
  } catch (...) {
    return Result::kFail;
  }
}

// The absolute path of the loaded library that contains `address` (use the address of
// one of the library's own functions), or "" when it cannot be found.
CINELARK_COM_API std::string LibraryPathOf(const void* address);

}  // namespace cinelark::com
