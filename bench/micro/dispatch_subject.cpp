/*
 * Drives the control by member ID, with CallLong turning each call into a number and CallCode
 * reading that number as a status. The constructor registers, creates and sites the control, and
 * keeps a failure as text that Open reports. Open must therefore succeed before playback calls,
 * which use the control without testing it.
 */
#include "dispatch_subject.h"

#include <QApplication>
#include <QWidget>

#include "cinelark/com/control.h"
#include "cinelark/com/dispatch.h"
#include "cinelark/com/registry.h"
#include "cinelark/video_player.h"
#include "cinelark/video_player_ids.h"
#include "control_registry.h"

namespace cinelark::bench {
namespace {

namespace id = member_id;

// The member's Long result; false with the reason on a failed call or a non-zero code.
bool CallLong(com::IDispatch* control, com::MemberId member,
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
  // A null value means that the caller wants the call made but not its number, as Close does.
  if (value) *value = v;
  return true;
}

// Zero is success; a result of 3 gives false with "member returned code 3".
bool CallCode(com::IDispatch* control, com::MemberId member,
              std::initializer_list<com::Variant> args, std::string& error) {
  std::int32_t code = 0;
  if (!CallLong(control, member, args, &code, error)) return false;
  if (code != 0) error = "member returned code " + std::to_string(code);
  return code == 0;
}

}  // namespace

struct DispatchSubject::Host {
  com::ComPtr<com::IDispatch> control;
  QWidget window;
  std::string error;
};

// A failed step does not throw: the object still exists, and its stored error makes Open refuse.
DispatchSubject::DispatchSubject() : host_(std::make_unique<Host>()) {
  host_->error = RegisterControlPrivately();
  if (!host_->error.empty()) return;
  com::Result created = com::Result::kFail;
  host_->control = com::CreateObject(kVideoPlayerProgId, &created);
  if (created != com::Result::kOk || !host_->control) {
    host_->error = "CreateObject: " + com::LastErrorText();
    return;
  }
  void* widget = nullptr;
  if (auto windowed = host_->control.As<com::IWindowedControl>()) {
    // Without a widget the window is still shown, just empty, and the control stays usable through
    // dispatch.
    if (windowed->GetWidget(&widget) != com::Result::kOk) widget = nullptr;
  }
  if (auto* w = static_cast<QWidget*>(widget)) {
    w->setParent(&host_->window);
    w->resize(640, 360);
  }
  host_->window.resize(640, 360);
  host_->window.show();
  // No event loop runs here, so the events pending from showing the window are handled once before
  // the first member call.
  QCoreApplication::processEvents();
}

DispatchSubject::~DispatchSubject() {
  Close();
  // Releases the control while its parent window still exists; member destruction alone runs in
  // reverse order and would destroy the window first.
  host_->control.Reset();
}

bool DispatchSubject::Open(const std::string& path, std::string& error) {
  if (!host_->error.empty()) {
    error = host_->error;
    return false;
  }
  return CallCode(host_->control.Get(), id::OpenMovieWindow,
                  {com::Variant::FromUtf8(path), com::Variant::FromBoolean(0)}, error);
}

void DispatchSubject::Close() {
  std::string ignored;
  // The destructor also comes here after a failed construction, when there is no control to call.
  if (host_->control) CallLong(host_->control.Get(), id::CloseMovie, {}, nullptr, ignored);
}

bool DispatchSubject::Play(std::string& error) {
  return CallCode(host_->control.Get(), id::PlayMovie, {}, error);
}

bool DispatchSubject::Pause(std::string& error) {
  return CallCode(host_->control.Get(), id::PauseMovie, {}, error);
}

bool DispatchSubject::Seek(std::int64_t ms, bool playing, std::string& error) {
  // Only the restart from the start (RestartMovie) is offered here: the round-trip
  // figure uses it to keep the file from ending while it measures.
  if (ms != 0 || !playing) {
    error = "the control has no accurate seek to a time";
    return false;
  }
  return CallCode(host_->control.Get(), id::RestartMovie, {}, error);
}

std::optional<std::int64_t> DispatchSubject::PositionMs() {
  std::int32_t value = 0;
  std::string error;
  // An empty result keeps a failed call apart from a real position of 0.
  if (!CallLong(host_->control.Get(), id::GetPositionInMS, {}, &value, error)) return std::nullopt;
  return value;
}

}  // namespace cinelark::bench
