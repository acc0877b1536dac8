// cinelark-regsvr [-u] LIBRARY: registers (or with -u unregisters) the classes of a
// component server library by calling its DllRegisterServer (DllUnregisterServer).
//
// Exit status: 0 done, 1 the library failed to load, lacks the export or reported a
// failure, 2 bad usage.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "cinelark/com/registry.h"
#include "cinelark/com/server.h"

namespace com = cinelark::com;

namespace {

// Printed to stdout when help is asked for and to stderr after a usage mistake, so a script that
// captures stdout gets no usage text from a bad call.
constexpr const char* kUsage =
    "usage: cinelark-regsvr [-u] LIBRARY\n"
    "  Registers the component classes of LIBRARY for this user by calling its\n"
    "  DllRegisterServer; with -u calls DllUnregisterServer to remove them.\n";

// ParseArgs leaves `library` as typed; Run turns it into an absolute path.
struct Options {
  bool unregister = false;
  std::string library;
};

// Returns 0 to go on, or the exit status.
int ParseArgs(int argc, char** argv, Options* options) {
  // Set by "--"; from then on each argument is taken as a library name. `-- -u` thus names a
  // library called "-u" and does not switch to unregistering.
  bool positional_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!positional_only && (arg == "-h" || arg == "--help")) {
      std::fputs(kUsage, stdout);
      // Negative because 0 already means "go on"; main turns it into exit status 0, so asking for
      // help counts as success.
      return -1;
    }
    if (!positional_only && arg == "-u") {
      options->unregister = true;
    } else if (!positional_only && arg == "--") {
      positional_only = true;
    } else if (!positional_only && arg.size() > 1 && arg.front() == '-') {
      std::fprintf(stderr, "cinelark-regsvr: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    } else if (options->library.empty()) {
      options->library = arg;
    } else {
      std::fprintf(stderr, "cinelark-regsvr: one library only\n%s", kUsage);
      return 2;
    }
  }
  // Also reached when the only name given was an empty string, since an empty `library` is what
  // marks "none yet".
  if (options->library.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return 0;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "cinelark-regsvr: %s\n", message.c_str());
  return 1;
}

int Run(const Options& options) {
  // The library is always loaded by its absolute path, never searched for.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(options.library.c_str(), nullptr),
                                                   &std::free);
  // realpath returns null when the path does not resolve, so a missing file ends here, before any
  // loading. Otherwise it returns a malloc'ed string, hence the std::free deleter.
  if (!real) return Fail("cannot find library \"" + options.library + "\"");
  const std::string library = real.get();
  void* handle = nullptr;
  // LoadServerLibrary refuses relative paths, which is why it gets the resolved one. The handle
  // stays open until the process ends.
  if (com::Failed(com::LoadServerLibrary(library, &handle))) return Fail(com::LastErrorText());
  const char* symbol =
      options.unregister ? com::kUnregisterServerSymbol : com::kRegisterServerSymbol;
  auto call = reinterpret_cast<com::RegisterServerFunction>(dlsym(handle, symbol));
  if (!call) return Fail("library \"" + library + "\" has no " + symbol);
  const com::Result r = com::FromCode(call());
  if (com::Failed(r)) {
    // The result code says only what kind of failure it was; the last-error text, when there is
    // one, is appended after a colon.
    const std::string detail = com::LastErrorText();
    return Fail(std::string(symbol) + " in \"" + library + "\" failed: " + com::ResultName(r) +
                " (" + com::DescribeResult(r) + ")" + (detail.empty() ? "" : ": " + detail));
  }
  std::printf("cinelark-regsvr: %s \"%s\"\n", options.unregister ? "unregistered" : "registered",
              library.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int status = ParseArgs(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;
  return Run(options);
}
