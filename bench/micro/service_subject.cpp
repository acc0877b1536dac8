/*
 * Drives the media service with text commands through entry points looked up in a shared library
 * on first use. The playback operations build a command and pass it to Send, which turns a nonzero
 * code into an error text. The open_ flag records whether the last open succeeded, so Close sends
 * nothing without one.
 */
#include "service_subject.h"

#include <dlfcn.h>

#include <cstdlib>

namespace cinelark::bench {
namespace {

template <typename F>
F Bind(void* library, const char* name) {
  return reinterpret_cast<F>(::dlsym(library, name));
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

const ServiceEntryPoints& ServiceEntryPoints::Get() {
  static const ServiceEntryPoints kEntry = [] {
    ServiceEntryPoints e;
    // Never closed: the service keeps pipelines and threads for the life of the process.
    void* library = ::dlopen("libcinelark-mci.so.1", RTLD_NOW);
    if (!library) {
      e.load_error = ::dlerror();
      return e;
    }
    e.send = Bind<SendString>(library, "mciSendStringA");
    e.error_text = Bind<ErrorString>(library, "mciGetErrorStringA");
    // Clearing send when either one is missing lets callers test send alone before using both.
    if (!e.send || !e.error_text) {
      e.send = nullptr;
      e.load_error = "libcinelark-mci.so.1 lacks its entry points";
    }
    return e;
  }();
  return kEntry;
}

bool ServiceSubject::Send(const std::string& command, std::string& error, std::string* reply) {
  const auto& entry = ServiceEntryPoints::Get();
  if (!entry.send) {
    error = entry.load_error;
    return false;
  }
  char buffer[128] = "";
  const std::int32_t code = entry.send(command.c_str(), buffer, sizeof buffer, 0);
  if (code != 0) {
    char text[256] = "";
    entry.error_text(code, text, sizeof text);
    error = command + ": error " + std::to_string(code) + ": " + text;
    return false;
  }
  if (reply) *reply = buffer;
  return true;
}

ServiceSubject::~ServiceSubject() { Close(); }

bool ServiceSubject::Open(const std::string& path, std::string& error) {
  // The alias is fixed, so the previous movie is closed before its name is used again.
  Close();
  open_ = Send("open " + Quoted(path) + " type mpegvideo alias movie", error);
  return open_;
}

void ServiceSubject::Close() {
  std::string ignored;
  if (open_) Send("close movie", ignored);
  // Cleared even when the close command fails, so the destructor does not send it again.
  open_ = false;
}

bool ServiceSubject::Play(std::string& error) { return Send("play movie", error); }

bool ServiceSubject::Pause(std::string& error) { return Send("pause movie", error); }

bool ServiceSubject::Seek(std::int64_t ms, bool playing, std::string& error) {
  // For ms = 1500 this gives "play movie from 1500" when playing, else "seek movie to 1500".
  const std::string verb = playing ? "play movie from " : "seek movie to ";
  return Send(verb + std::to_string(ms), error);
}

std::optional<std::int64_t> ServiceSubject::PositionMs() {
  std::string reply, error;
  if (!Send("status movie position", error, &reply)) return std::nullopt;
  char* end = nullptr;
  const long long value = std::strtoll(reply.c_str(), &end, 10);
  // No number was read, so the result is no position rather than 0.
  if (end == reply.c_str()) return std::nullopt;
  return value;
}

}  // namespace cinelark::bench
