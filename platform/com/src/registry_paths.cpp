// Class names and the folders of the class registry.
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cinelark/com/registry.h"
#include "last_error.h"

namespace cinelark::com {
namespace {

// Decides which class names are allowed, which folders hold entries, and keeps the text of the
// last error. RegistrySearchDirs puts the user's folder first, then the system data folders, then
// the installation's own. The folders are worked out from the environment on each call, so a
// changed variable takes effect at once. The error text is per thread: Fail sets it and
// LastErrorText copies it, so one thread does not see another's failure.
thread_local std::string g_last_error;

constexpr std::size_t kMaxProgIdLength = 128;
constexpr const char* kRegistrySubdir = "cinelark/registry";

// Plain ranges instead of isalpha(), whose answer depends on the locale.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// An environment variable's value when it is an absolute path, else "".
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// HOME wins over the user database; the result is empty when neither gives an absolute path.
std::string HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  // getpwuid_r puts the strings that pw points to in here, so pw_dir has to be copied out before
  // the buffer goes.
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

// The share folder of the installation that holds this library: the folder of
// libcinelark-com.so.1 followed by the install's path from its library folder to its data
// folder, so a tree installed or unpacked anywhere finds its own entries. "" when the
// library's own file cannot be found.
std::string InstallDataDir() {
  Dl_info info{};
  // The address of a function in this library makes dladdr report this library's file and not the
  // main program's.
  if (dladdr(reinterpret_cast<const void*>(&InstallDataDir), &info) == 0 || !info.dli_fname ||
      info.dli_fname[0] != '/') {
    return {};
  }
  const std::filesystem::path library_dir = std::filesystem::path(info.dli_fname).parent_path();
  return (library_dir / CINELARK_DATADIR_FROM_LIBDIR).lexically_normal().string();
}

std::vector<std::string> SystemDataDirs() {
  const char* value = std::getenv("XDG_DATA_DIRS");
  // A variable set to nothing counts as unset.
  const std::string list = value && *value ? value : "/usr/local/share:/usr/share";
  std::vector<std::string> dirs;
  std::size_t start = 0;
  while (start <= list.size()) {
    // "/a::b:/c" gives "/a" and "/c": the empty and the relative part are dropped.
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);  // relative entries are ignored
    start = end + 1;
  }
  if (std::string own = InstallDataDir(); !own.empty()) dirs.push_back(std::move(own));
  return dirs;
}

}  // namespace

namespace detail {
Result Fail(Result r, std::string text) {
  g_last_error = std::move(text);
  return r;
}
}  // namespace detail

// No success clears the text, so it is meaningful only right after a failure that recorded one.
std::string LastErrorText() { return g_last_error; }

Result ValidateProgId(std::string_view prog_id) {
  const auto fail = [&](const char* why) {
    // Quotes at most 64 characters, so an overlong name cannot flood the message.
    return detail::Fail(Result::kInvalidName, "class name \"" + std::string(prog_id.substr(0, 64)) +
                                                  "\" is not allowed: " + why);
  };
  if (prog_id.empty()) return fail("it is empty");
  if (prog_id.size() > kMaxProgIdLength) return fail("it is longer than 128 characters");
  if (!IsAsciiLetter(prog_id.front())) return fail("it must start with a letter");
  if (!std::all_of(prog_id.begin(), prog_id.end(), IsNameChar)) {
    return fail("only letters, digits, '.', '_' and '-' are allowed");
  }
  // The name becomes part of a file name. A slash has already been refused by IsNameChar.
  if (prog_id.find("..") != std::string_view::npos) return fail("it contains \"..\"");
  return Result::kOk;
}

std::filesystem::path UserRegistryDir() {
  std::string base = AbsoluteEnv("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = HomeDir();
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  return std::filesystem::path(base) / kRegistrySubdir;
}

std::string ResolveEntryLibrary(const std::filesystem::path& entry_dir,
                                const std::string& library) {
  // With entry_dir "/x/registry", "../lib/a.so" becomes "/x/lib/a.so"; an absolute path comes back
  // unchanged.
  if (library.empty() || library.front() == '/' || entry_dir.empty()) return library;
  return (entry_dir / library).lexically_normal().string();
}

std::vector<std::filesystem::path> RegistrySearchDirs() {
  std::vector<std::filesystem::path> dirs;
  const auto add = [&dirs](const std::filesystem::path& dir) {
    // Keeps the first place of a repeated folder, since order is priority; the installation's
    // folder is often in XDG_DATA_DIRS already.
    if (!dir.empty() && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) {
      dirs.push_back(dir);
    }
  };
  add(UserRegistryDir());
  for (const std::string& d : SystemDataDirs()) add(std::filesystem::path(d) / kRegistrySubdir);
  return dirs;
}

}  // namespace cinelark::com
