#include "dispatch_subject.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "cinelark/com/control.h"
#include "cinelark/com/dispatch.h"
#include "cinelark/com/registry.h"
#include "cinelark/com/server.h"
#include "cinelark/video_player.h"
#include "cinelark/video_player_ids.h"

namespace cinelark::bench {
namespace {

namespace fs = std::filesystem;
namespace id = member_id;

fs::path libraryDir() {
  char self[4096] = "";
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? fs::path(std::string(self, static_cast<size_t>(n))).parent_path() / ".." / "lib"
               : fs::path();
}

// A private class registry for this process, removed at exit.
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

// Registers the control library by its own DllRegisterServer; empty on success.
std::string registerControl() {
  static Registry registry;
  const fs::path library = libraryDir() / "libCinelark.so";
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return ::dlerror();
  const auto reg =
      reinterpret_cast<com::RegisterServerFunction>(::dlsym(handle, "DllRegisterServer"));
  if (!reg || reg() != 0) return "DllRegisterServer failed";
  return {};
}

// The member's Long result; false with the reason on a failed call or a non-zero code.
bool callLong(com::IDispatch* control, com::MemberId member,
              std::initializer_list<com::Variant> args, std::int32_t* value, std::string& error) {
  com::Variant result;
  com::ExceptionInfo exception;
  if (com::CallMethod(control, member, args, &result, &exception) != com::Result::kOk) {
    error = "member call failed: error " + std::to_string(exception.number);
    return false;
  }
  std::int32_t v = 0;
  if (result.ToLong(&v) != com::Result::kOk) {
    error = "member result is not a number";
    return false;
  }
  if (value) *value = v;
  return true;
}

bool callCode(com::IDispatch* control, com::MemberId member,
              std::initializer_list<com::Variant> args, std::string& error) {
  std::int32_t code = 0;
  if (!callLong(control, member, args, &code, error)) return false;
  if (code != 0) error = "member returned code " + std::to_string(code);
  return code == 0;
}

}  // namespace

struct DispatchSubject::Host {
  com::ComPtr<com::IDispatch> control;
  QWidget window;
  std::string error;
};

DispatchSubject::DispatchSubject() : host_(std::make_unique<Host>()) {
  host_->error = registerControl();
  if (!host_->error.empty()) return;
  com::Result created = com::Result::kFail;
  host_->control = com::CreateObject(kVideoPlayerProgId, &created);
  if (created != com::Result::kOk || !host_->control) {
    host_->error = "CreateObject: " + com::LastErrorText();
    return;
  }
  void* widget = nullptr;
  if (auto windowed = host_->control.As<com::IWindowedControl>()) {
    if (windowed->GetWidget(&widget) != com::Result::kOk) widget = nullptr;
  }
  if (auto* w = static_cast<QWidget*>(widget)) {
    w->setParent(&host_->window);
    w->resize(640, 360);
  }
  host_->window.resize(640, 360);
  host_->window.show();
  QCoreApplication::processEvents();
}

DispatchSubject::~DispatchSubject() {
  close();
  host_->control.Reset();
}

bool DispatchSubject::open(const std::string& path, std::string& error) {
  if (!host_->error.empty()) {
    error = host_->error;
    return false;
  }
  return callCode(host_->control.get(), id::OpenMovieWindow,
                  {com::Variant::FromUtf8(path), com::Variant::FromBoolean(0)}, error);
}

void DispatchSubject::close() {
  std::string ignored;
  if (host_->control) callLong(host_->control.get(), id::CloseMovie, {}, nullptr, ignored);
}

bool DispatchSubject::play(std::string& error) {
  return callCode(host_->control.get(), id::PlayMovie, {}, error);
}

bool DispatchSubject::pause(std::string& error) {
  return callCode(host_->control.get(), id::PauseMovie, {}, error);
}

bool DispatchSubject::seek(std::int64_t ms, bool playing, std::string& error) {
  // Only the restart from the start (RestartMovie) is offered here: the round-trip
  // figure uses it to keep the file from ending while it measures.
  if (ms != 0 || !playing) {
    error = "the control has no accurate seek to a time";
    return false;
  }
  return callCode(host_->control.get(), id::RestartMovie, {}, error);
}

std::optional<std::int64_t> DispatchSubject::positionMs() {
  std::int32_t value = 0;
  std::string error;
  if (!callLong(host_->control.get(), id::GetPositionInMS, {}, &value, error)) return std::nullopt;
  return value;
}

}  // namespace cinelark::bench
