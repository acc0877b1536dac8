// cVideoPlayer's life, widget, events and error translation. The interface slots that
// forward to VideoPlayerMembers are in c_video_player_slots.cpp.
#include "c_video_player.h"

#include <QApplication>
#include <QThread>
#include <stdexcept>

#include "cinelark/com/text.h"
#include "cinelark/runtime_error.h"
#include "service_binding.h"

namespace cinelark {
namespace {

// Widgets need the QApplication, on its own thread; failing here makes CreateInstance
// return kFail instead of Qt aborting the process.
void RequireGuiThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) throw std::runtime_error("cVideoPlayer needs a QApplication");
  if (QThread::currentThread() != app->thread()) {
    throw std::runtime_error("cVideoPlayer must be created on the user-interface thread");
  }
}

}  // namespace

com::ServerLifetime& ServerLifetime() {
  static com::ServerLifetime lifetime;
  return lifetime;
}

cVideoPlayer::cVideoPlayer()
    : events_(com::MakeObject<com::ConnectionPoint>(__cVideoPlayer::kIid)),
      members_(ServiceBinding::Default(), *this) {
  RequireGuiThread();
  auto* widget = new VideoPlayerWidget;
  // A movie opened into the surface follows its window when Qt makes it anew.
  widget->OnSurfaceChange([this] { members_.SurfaceChanged(); });
  widget_ = widget;
  ServerLifetime().ObjectCreated();
}

// Sends no command. The widget goes with the object unless Qt already deleted it (its
// parent went first) or the application is gone (deleting a widget then would crash).
cVideoPlayer::~cVideoPlayer() {
  events_->UnadviseAll();
  if (VideoPlayerWidget* widget = widget_.data()) {
    widget->OnSurfaceChange({});
    if (QCoreApplication::instance() != nullptr) delete widget;
  }
  ServerLifetime().ObjectDestroyed();
}

com::Result cVideoPlayer::FindConnectionPoint(const com::Guid& iid, com::IConnectionPoint** point) {
  if (point == nullptr) return com::Result::kNullPointer;
  *point = nullptr;
  if (iid != __cVideoPlayer::kIid) return com::Result::kNoInterface;
  events_->AddRef();
  *point = events_.Get();
  return com::Result::kOk;
}

com::Result cVideoPlayer::GetWidget(void** widget) {
  if (widget == nullptr) return com::Result::kNullPointer;
  *widget = widget_.data();
  return *widget != nullptr ? com::Result::kOk : com::Result::kFail;
}

// Without a widget (Qt deleted it) the surface has no window: handle 0, which the
// service refuses with its own code.
std::int32_t cVideoPlayer::SurfaceHandle() { return widget_ ? widget_->SurfaceHandle() : 0; }

void cVideoPlayer::Raise(std::int32_t event_id, std::u16string* text) {
  if (text == nullptr) {
    (void)events_->Raise(event_id, {});
    return;
  }
  const com::Variant argument = com::Variant::RefString(text);
  (void)events_->Raise(event_id, std::span<const com::Variant>(&argument, 1));
}

}  // namespace cinelark
