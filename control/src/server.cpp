// The server exports of libCinelark.so: registration, the class factory, the unload
// answer, and the resources (type library text, toolbox picture). None lets an
// exception escape.
#include <array>
#include <cstring>

#include "c_video_player.h"
#include "cinelark/com/registry.h"
#include "cinelark/com/typelib.h"
#include "toolbox_picture.h"

namespace cinelark {
namespace {

using com::Result;
using com::ToCode;

com::ClassEntry VideoPlayerEntry(std::string library) {
  com::ClassEntry entry;
  entry.prog_id = kVideoPlayerProgId;
  entry.clsid = kVideoPlayerClsid;
  entry.library = std::move(library);
  entry.type_library = "Cinelark";
  entry.type_library_major = 1;
  entry.type_library_minor = 0;
  entry.type_library_help = "Cinelark";
  entry.default_interface = _cVideoPlayer::kIid;
  entry.event_interface = __cVideoPlayer::kIid;
  entry.is_control = true;
  return entry;
}

// Formats the text on the first call and returns the same string from then on. DllGetResource
// hands out a pointer into it, so the string must not be changed or rebuilt afterwards.
const std::string& TypeLibraryText() {
  static const std::string kText = [] {
    const std::array<com::InterfaceInfo, 2> interfaces{VideoPlayerInterfaceInfo(),
                                                       VideoPlayerEventInfo()};
    return com::FormatTypeLibrary({"Cinelark", 1, 0, "Cinelark", interfaces});
  }();
  return kText;
}

// The one class factory; it lives as long as the process (the library is never unloaded).
com::IClassFactory& Factory() {
  // Detach gives up the smart pointer's ownership without releasing the reference, so the object
  // outlives this statement and no static destructor runs for it at exit.
  static auto* factory =
      com::MakeObject<com::FunctionClassFactory>(&com::CreateAs<cVideoPlayer>, &ServerLifetime())
          .Detach();
  return *factory;
}

// Runs the body of an export and turns its Result into the integer code the C interface returns.
// The handler for bad_alloc has to come first, because the catch-all would also take it and report
// kFail instead of kOutOfMemory.
template <class F>
std::int32_t NoThrow(F&& body) {
  try {
    return ToCode(body());
  } catch (const std::bad_alloc&) {
    return ToCode(Result::kOutOfMemory);
  } catch (...) {
    return ToCode(Result::kFail);
  }
}

}  // namespace
}  // namespace cinelark

using cinelark::com::Result;

CINELARK_SERVER_EXPORT std::int32_t DllRegisterServer(void) {
  return cinelark::NoThrow([] {
    // The address of this very function identifies the library to look up. Without a path nothing
    // is written, so no entry can point nowhere.
    std::string path =
        cinelark::com::LibraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.empty()) return Result::kFail;
    return cinelark::com::WriteClassEntry(cinelark::VideoPlayerEntry(std::move(path)));
  });
}

CINELARK_SERVER_EXPORT std::int32_t DllUnregisterServer(void) {
  return cinelark::NoThrow([] {
    const Result removed = cinelark::com::RemoveClassEntry(cinelark::kVideoPlayerProgId);
    // Success codes other than kOk are folded into kOk; a failure code is passed on unchanged.
    return cinelark::com::Failed(removed) ? removed : Result::kOk;
  });
}

CINELARK_SERVER_EXPORT std::int32_t DllGetClassObject(const CinelarkGuid* clsid,
                                                      const CinelarkGuid* iid, void** out) {
  return cinelark::NoThrow([&] {
    // This check stands alone and first, so that the output can be cleared before the other
    // arguments are examined: a caller with a bad class id still finds null there.
    if (out == nullptr) return Result::kNullPointer;
    *out = nullptr;
    if (clsid == nullptr || iid == nullptr) return Result::kNullPointer;
    if (cinelark::com::Guid(*clsid) != cinelark::kVideoPlayerClsid) {
      return Result::kClassNotAvailable;
    }
    return cinelark::Factory().QueryInterface(cinelark::com::Guid(*iid), out);
  });
}

CINELARK_SERVER_EXPORT std::int32_t DllCanUnloadNow(void) {
  // Asks the same lifetime object that the class factory was given.
  return cinelark::NoThrow([] { return cinelark::ServerLifetime().CanUnload(); });
}

CINELARK_SERVER_EXPORT std::int32_t DllGetResource(std::int32_t id, const void** data,
                                                   std::size_t* size) {
  return cinelark::NoThrow([&] {
    // Both outputs are required, and both are cleared before the id is compared, so an unknown id
    // leaves null and 0 behind.
    if (data == nullptr || size == nullptr) return Result::kNullPointer;
    *data = nullptr;
    *size = 0;
    if (id == cinelark::com::kTypeLibraryResource) {
      // The caller receives a borrowed pointer and must not free it. The size leaves out the
      // string's terminating NUL.
      const std::string& text = cinelark::TypeLibraryText();
      *data = text.data();
      *size = text.size();
      return Result::kOk;
    }
    if (id == cinelark::com::kToolboxBitmapResource) {
      const auto& picture = cinelark::ToolboxPicture();
      *data = picture.data();
      *size = picture.size();
      return Result::kOk;
    }
    return Result::kResourceNotFound;
  });
}
