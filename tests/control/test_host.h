// A test host for the control: a QApplication, an isolated class registry (a private
// XDG_DATA_HOME), the control library registered by its own DllRegisterServer, and
// helpers to call members by ID and to listen to events.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cinelark/com/dispatch.h"
#include "cinelark/com/events.h"
#include "cinelark/com/registry.h"
#include "cinelark/com/server.h"
#include "cinelark/video_player.h"
#include "cinelark/video_player_ids.h"
#include "test_text.h"

namespace cinelark::testing {

inline std::string ControlLibraryPath() { return CINELARK_BINARY_DIR "/lib/libCinelark.so"; }

// The control library's own exports, looked up in the loaded library.
template <class F>
F ControlExport(const char* name) {
  void* library = dlopen(ControlLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << dlerror();
  return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

// Made once per test process: the registry folder and the application.
class HostEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cinelark-control-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data_home_ = pattern;
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    // Without an X server Qt's xcb platform ends the process before any case runs;
    // offscreen lets the cases that need a display skip themselves.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "control-test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    std::error_code ignored;
    std::filesystem::remove_all(data_home_, ignored);
  }
  const std::filesystem::path& DataHome() const { return data_home_; }

 private:
  QApplication* app_ = nullptr;
  std::filesystem::path data_home_;
};

// An event sink that records the IDs of the events it hears; `on_event` may act on them.
struct EventLog {
  std::vector<com::MemberId> events;
  std::function<void(com::MemberId, std::span<const com::Variant>)> on_event;
};

inline com::ComPtr<com::IDispatch> MakeSink(EventLog* log) {
  return com::MakeObject<com::FunctionSink>(
      [log](com::MemberId id, std::span<const com::Variant> args) {
        log->events.push_back(id);
        if (log->on_event) log->on_event(id, args);
        return com::Result::kOk;
      });
}

// Creates the control by its class name, registered into the private registry.
class HostedControl : public ::testing::Test {
 protected:
  // Runs after registration, before the control is created.
  virtual void BeforeCreate() {}

  void SetUp() override {
    auto register_server = ControlExport<com::RegisterServerFunction>("DllRegisterServer");
    ASSERT_NE(register_server, nullptr);
    ASSERT_EQ(register_server(), 0);
    BeforeCreate();
    com::Result created = com::Result::kFail;
    control_ = com::CreateObject(kVideoPlayerProgId, &created);
    ASSERT_EQ(created, com::Result::kOk) << com::LastErrorText();
    ASSERT_TRUE(control_);
    ASSERT_EQ(com::Advise(control_.Get(), __cVideoPlayer::kIid, MakeSink(&log_).Get(), &cookie_),
              com::Result::kOk);
  }
  void TearDown() override {
    if (control_) (void)com::Unadvise(control_.Get(), __cVideoPlayer::kIid, cookie_);
  }

  // Calls member `id` as a method; fails the test on a result other than `expected`.
  com::Variant Call(com::MemberId id, std::initializer_list<com::Variant> args,
                    com::Result expected = com::Result::kOk) {
    com::Variant result;
    exception_ = {};
    EXPECT_EQ(com::CallMethod(control_.Get(), id, args, &result, &exception_), expected)
        << "member 0x" << std::hex << id << std::dec << ": error " << exception_.number << " "
        << A(exception_.description);
    return result;
  }
  std::int32_t CallLong(com::MemberId id, std::initializer_list<com::Variant> args = {}) {
    std::int32_t value = 0;
    EXPECT_EQ(Call(id, args).ToLong(&value), com::Result::kOk);
    return value;
  }
  std::u16string CallString(com::MemberId id, std::initializer_list<com::Variant> args = {}) {
    std::u16string value;
    EXPECT_EQ(Call(id, args).ToString(&value), com::Result::kOk);
    return value;
  }
  std::int32_t ErrorProperty() {
    com::Variant value;
    EXPECT_EQ(com::GetProperty(control_.Get(), member_id::Error, &value), com::Result::kOk);
    std::int32_t code = 0;
    EXPECT_EQ(value.ToLong(&code), com::Result::kOk);
    return code;
  }
  QWidget* Widget() {
    auto windowed = control_.As<com::IWindowedControl>();
    void* widget = nullptr;
    EXPECT_TRUE(windowed);
    if (windowed) {
      EXPECT_EQ(windowed->GetWidget(&widget), com::Result::kOk);
    }
    return static_cast<QWidget*>(widget);
  }

  com::ComPtr<com::IDispatch> control_;
  EventLog log_;
  com::Cookie cookie_ = 0;
  com::ExceptionInfo exception_;
};

// The hosted control on the scripted service, which starts every test empty.
#ifdef CINELARK_SCRIPTED_HOST
class ControlTest : public HostedControl {
 protected:
  void BeforeCreate() override { ScriptedReset(); }
};
#endif

}  // namespace cinelark::testing
