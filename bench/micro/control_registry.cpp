/*
 * Keeps registration away from the user's own data folder by a fixed order: XDG_DATA_HOME is
 * pointed at a new temporary folder first, and only then is the library loaded and its
 * registration entry point run.
 */
#include "control_registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cinelark/com/server.h"

namespace cinelark::bench {
namespace {

namespace fs = std::filesystem;

fs::path LibraryDir() {
  char self[4096] = "";
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink adds no terminator, so n sets the length; a program at /opt/x/bin/prog gives
  // /opt/x/bin/../lib.
  return n > 0 ? fs::path(std::string(self, static_cast<size_t>(n))).parent_path() / ".." / "lib"
               : fs::path();
}

struct Registry {
  fs::path dir;
  Registry() {
    std::string pattern = (fs::temp_directory_path() / "cinelark-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  ~Registry() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

}  // namespace

std::string RegisterControlPrivately() {
  // Built on the first call alone; later calls reuse the folder and register again.
  static Registry registry;
  if (registry.dir.empty()) return "cannot make a temporary folder for the class registry";
  const fs::path library = LibraryDir() / "libCinelark.so";
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return ::dlerror();
  const auto reg =
      reinterpret_cast<com::RegisterServerFunction>(::dlsym(handle, "DllRegisterServer"));
  if (!reg || reg() != 0) return "DllRegisterServer failed";
  return {};
}

}  // namespace cinelark::bench
