// reliability-lifecycle-helper SCENARIO MEDIA-FILE: plays MEDIA-FILE and then ends the
// process in the way SCENARIO names, so that the lifecycle test can watch for crashes and
// X errors from the outside. Exit status 0 when the scenario ran to its end.
//
// The service is loaded by name as the control loads it (not linked), so the loader
// unloads it at exit, or at dlclose, while its pipeline is still running.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using Send = std::int32_t (*)(const char*, char*, std::uint32_t, std::uintptr_t);

void* library = nullptr;
Send send = nullptr;

bool load() {
  library = ::dlopen("libcinelark-mci.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library) send = reinterpret_cast<Send>(::dlsym(library, "mciSendStringA"));
  if (!send) std::fprintf(stderr, "cannot load the service: %s\n", ::dlerror());
  return send != nullptr;
}

bool run(const std::string& command) {
  const int code = send(command.c_str(), nullptr, 0, 0);
  if (code != 0) std::fprintf(stderr, "%s: error %d\n", command.c_str(), code);
  return code == 0;
}

std::string openCommand(const std::string& file, const std::string& window) {
  return "open \"" + file + "\" type mpegvideo alias movie" + window;
}

// Plays in the device's own window and leaves by returning from main.
int exitWhilePlaying(const std::string& file) {
  if (!run(openCommand(file, "")) || !run("play movie")) return 1;
  ::usleep(300000);
  return 0;
}

// Plays in a child of a window of ours and leaves with exit() while the parent lives.
int exitWhilePlayingInChild(const std::string& file) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window parent =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);
  const std::string window = " parent " + std::to_string(parent) + " style child";
  if (!run(openCommand(file, window)) || !run("play movie")) {
    return 1;
  }
  ::usleep(300000);
  std::exit(0);
}

// Unloads the service while its pipeline runs, and goes on living for a while.
int unloadWhilePlaying(const std::string& file) {
  if (!run(openCommand(file, "")) || !run("play movie")) return 1;
  ::usleep(300000);
  ::dlclose(library);
  ::usleep(500000);
  return 0;
}

const std::map<std::string, std::function<int(const std::string&)>>& scenarios() {
  static const std::map<std::string, std::function<int(const std::string&)>> table{
      {"exit-while-playing", exitWhilePlaying},
      {"exit-while-playing-in-child", exitWhilePlayingInChild},
      {"unload-while-playing", unloadWhilePlaying},
  };
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !scenarios().count(argv[1])) {
    std::fprintf(stderr, "usage: reliability-lifecycle-helper SCENARIO MEDIA-FILE\n");
    return 2;
  }
  if (!load()) return 1;
  return scenarios().at(argv[1])(argv[2]);
}
