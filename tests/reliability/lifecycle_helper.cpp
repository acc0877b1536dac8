// reliability-lifecycle-helper SCENARIO MEDIA-FILE: plays MEDIA-FILE and then ends the
// process in the way SCENARIO names, so that the lifecycle test can watch for crashes and
// X errors from the outside. Exit status 0 when the scenario ran to its end.
//
// reliability-lifecycle-helper cycles N MEDIA-FILE: N open, play, close cycles, then one
// line "cycles N rss-kb WARM END fds WARM END" with the resident size and the open file
// descriptors after the warm-up (the first 100 cycles, or all when fewer) and at the end.
//
// The service is loaded by name as the control loads it (not linked), so the loader
// unloads it at exit, or at dlclose, while its pipeline is still running.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "support/process_stats.h"

namespace {

using Send = std::int32_t (*)(const char*, char*, std::uint32_t, std::uintptr_t);

void* library = nullptr;
Send send = nullptr;

// By soname through this program's run path; under AddressSanitizer dlopen runs from the
// sanitizer's runtime, whose run path is not ours, so the library beside us comes next.
void* OpenService() {
  if (void* lib = ::dlopen("libcinelark-mci.so.1", RTLD_NOW | RTLD_LOCAL)) return lib;
  char self[4096] = "";
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return nullptr;
  std::string path(self, static_cast<std::size_t>(n));
  path = path.substr(0, path.rfind('/')) + "/../lib/libcinelark-mci.so.1";
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool Load() {
  library = OpenService();
  if (library) send = reinterpret_cast<Send>(::dlsym(library, "mciSendStringA"));
  if (!send) std::fprintf(stderr, "cannot load the service: %s\n", ::dlerror());
  return send != nullptr;
}

bool Run(const std::string& command) {
  const int code = send(command.c_str(), nullptr, 0, 0);
  if (code != 0) std::fprintf(stderr, "%s: error %d\n", command.c_str(), code);
  return code == 0;
}

// Waits, within a generous bound, for the position to move: the pipeline is running.
bool WaitUntilPlaying() {
  for (int i = 0; i < 1000; ++i) {
    char reply[64] = "";
    if (send("status movie position", reply, sizeof reply, 0) == 0 && std::atol(reply) > 0) {
      return true;
    }
    ::usleep(10000);
  }
  std::fprintf(stderr, "the position did not move within 10 s\n");
  return false;
}

std::string OpenCommand(const std::string& file, const std::string& window) {
  return "open \"" + file + "\" type mpegvideo alias movie" + window;
}

// Plays in the device's own window and leaves by returning from main.
int ExitWhilePlaying(const std::string& file) {
  if (!Run(OpenCommand(file, "")) || !Run("play movie")) return 1;
  return WaitUntilPlaying() ? 0 : 1;
}

// Plays in a child of a window of ours and leaves with exit() while the parent lives.
int ExitWhilePlayingInChild(const std::string& file) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window parent =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  const std::string window = " parent " + std::to_string(parent) + " style child";
  if (!Run(OpenCommand(file, window)) || !Run("play movie")) {
    return 1;
  }
  std::exit(WaitUntilPlaying() ? 0 : 1);
}

// Unloads the service while its pipeline runs, and goes on living for a while.
int UnloadWhilePlaying(const std::string& file) {
  if (!Run(OpenCommand(file, "")) || !Run("play movie") || !WaitUntilPlaying()) return 1;
  ::dlclose(library);
  ::usleep(500000);  // long enough for a thread left running to fault
  return 0;
}

// The number of open descriptors once it has held still for a few readings: a closed
// device's last threads may still be releasing theirs when `close` returns. Bounded.
int SettledDescriptors() {
  int last = cinelark::reliability::OpenDescriptors();
  for (int same = 0, reads = 0; same < 5 && reads < 200; ++reads) {
    ::usleep(10000);
    const int now = cinelark::reliability::OpenDescriptors();
    same = now == last ? same + 1 : 0;
    last = now;
  }
  return last;
}

// The number of open descriptors once it is back at `before` or below, or after 10 s: on
// a loaded machine, with a busy X server, the teardown of the last device closed can
// hold its descriptors for longer than the count takes to hold still for a few readings.
int DescriptorsBackAt(int before) {
  int now = cinelark::reliability::OpenDescriptors();
  for (int reads = 0; now > before && reads < 1000; ++reads) {
    ::usleep(10000);
    now = cinelark::reliability::OpenDescriptors();
  }
  return now;
}

int Cycles(int n, const std::string& file) {
  const std::string open = OpenCommand(file, "");
  long rss_warm = 0;
  int fds_warm = 0;
  std::map<std::string, int> kinds_warm;
  for (int i = 1; i <= n; ++i) {
    if (!Run(open) || !Run("play movie") || !Run("close movie")) return 1;
    if (i == std::min(n, 100)) {
      rss_warm = cinelark::reliability::ResidentKilobytes();
      fds_warm = SettledDescriptors();
      kinds_warm = cinelark::reliability::DescriptorKinds();
    }
  }
  const int fds_end = DescriptorsBackAt(fds_warm);
  if (fds_end > fds_warm) {
    std::printf("descriptors since the warm-up: %s\n",
                cinelark::reliability::DescriptorChanges(kinds_warm,
                                                         cinelark::reliability::DescriptorKinds())
                    .c_str());
  }
  std::printf("cycles %d rss-kb %ld %ld fds %d %d\n", n, rss_warm,
              cinelark::reliability::ResidentKilobytes(), fds_warm, fds_end);
  // LeakSanitizer ends the process without flushing standard output.
  std::fflush(stdout);
  return 0;
}

const std::map<std::string, std::function<int(const std::string&)>>& Scenarios() {
  static const std::map<std::string, std::function<int(const std::string&)>> kTable{
      {"exit-while-playing", ExitWhilePlaying},
      {"exit-while-playing-in-child", ExitWhilePlayingInChild},
      {"unload-while-playing", UnloadWhilePlaying},
  };
  return kTable;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "cycles") == 0) {
    return Load() ? Cycles(std::atoi(argv[2]), argv[3]) : 1;
  }
  if (argc != 3 || !Scenarios().count(argv[1])) {
    std::fprintf(stderr, "usage: reliability-lifecycle-helper SCENARIO MEDIA-FILE\n");
    return 2;
  }
  if (!Load()) return 1;
  return Scenarios().at(argv[1])(argv[2]);
}
