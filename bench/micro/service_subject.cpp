#include "service_subject.h"

#include <dlfcn.h>

#include <cstdlib>

namespace cinelark::bench {
namespace {

template <typename F>
F bind(void* library, const char* name) {
  return reinterpret_cast<F>(::dlsym(library, name));
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

const ServiceEntryPoints& ServiceEntryPoints::get() {
  static const ServiceEntryPoints entry = [] {
    ServiceEntryPoints e;
    // Never closed: the service keeps pipelines and threads for the life of the process.
    void* library = ::dlopen("libcinelark-mci.so.1", RTLD_NOW);
    if (!library) {
      e.loadError = ::dlerror();
      return e;
    }
    e.send = bind<SendString>(library, "mciSendStringA");
    e.errorText = bind<ErrorString>(library, "mciGetErrorStringA");
    if (!e.send || !e.errorText) {
      e.send = nullptr;
      e.loadError = "libcinelark-mci.so.1 lacks its entry points";
    }
    return e;
  }();
  return entry;
}

bool ServiceSubject::send(const std::string& command, std::string& error, std::string* reply) {
  const auto& entry = ServiceEntryPoints::get();
  if (!entry.send) {
    error = entry.loadError;
    return false;
  }
  char buffer[128] = "";
  const std::int32_t code = entry.send(command.c_str(), buffer, sizeof buffer, 0);
  if (code != 0) {
    char text[256] = "";
    entry.errorText(code, text, sizeof text);
    error = command + ": error " + std::to_string(code) + ": " + text;
    return false;
  }
  if (reply) *reply = buffer;
  return true;
}

ServiceSubject::~ServiceSubject() { close(); }

bool ServiceSubject::open(const std::string& path, std::string& error) {
  close();
  open_ = send("open " + quoted(path) + " type mpegvideo alias movie", error);
  return open_;
}

void ServiceSubject::close() {
  std::string ignored;
  if (open_) send("close movie", ignored);
  open_ = false;
}

bool ServiceSubject::play(std::string& error) { return send("play movie", error); }

bool ServiceSubject::pause(std::string& error) { return send("pause movie", error); }

bool ServiceSubject::seek(std::int64_t ms, bool playing, std::string& error) {
  const std::string verb = playing ? "play movie from " : "seek movie to ";
  return send(verb + std::to_string(ms), error);
}

std::optional<std::int64_t> ServiceSubject::positionMs() {
  std::string reply, error;
  if (!send("status movie position", error, &reply)) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(reply.c_str(), &end, 10);
  if (end == reply.c_str()) return std::nullopt;
  return value;
}

}  // namespace cinelark::bench
