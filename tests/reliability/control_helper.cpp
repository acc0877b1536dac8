// reliability-control-helper SCENARIO MEDIA-FILE: a host that creates the control by its
// class name, sites it in a shown window, opens MEDIA-FILE into its surface, plays, and
// then tears down in the way SCENARIO names while the clip plays:
//   release-control   the host lets go of the control, then closes its window;
//   close-window      the host closes its window (the control's surface goes with it)
//                     and only then lets go of the control.
// Qt silences X errors process-wide, so this helper puts back a handler that prints them.
// Exit status 0 when the scenario ran to its end.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cinelark/com/control.h"
#include "cinelark/com/dispatch.h"
#include "cinelark/com/registry.h"
#include "cinelark/video_player.h"
#include "cinelark/video_player_ids.h"
#include "control_registry.h"

// Xlib after Qt: its macros (Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>

namespace {

using namespace cinelark;

int PrintXError(Display*, XErrorEvent* event) {
  std::fprintf(stderr, "X Error: code %d, request %d\n", event->error_code, event->request_code);
  return 0;
}

void Spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
}

bool Call(com::IDispatch* control, com::MemberId id, std::initializer_list<com::Variant> args) {
  com::Variant result;
  std::int32_t code = -1;
  if (com::CallMethod(control, id, args, &result) != com::Result::kOk ||
      result.ToLong(&code) != com::Result::kOk || code != 0) {
    std::fprintf(stderr, "member 0x%x failed (code %d)\n", static_cast<unsigned>(id), code);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  XSetErrorHandler(PrintXError);
  const bool release_first = argc == 3 && std::strcmp(argv[1], "release-control") == 0;
  if (argc != 3 || (!release_first && std::strcmp(argv[1], "close-window") != 0)) {
    std::fprintf(stderr, "usage: reliability-control-helper release-control|close-window FILE\n");
    return 2;
  }
  if (const std::string error = bench::RegisterControlPrivately(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  com::ComPtr<com::IDispatch> control = com::CreateObject(kVideoPlayerProgId);
  if (!control) return 1;
  auto window = std::make_unique<QWidget>();
  void* widget = nullptr;
  if (auto windowed = control.As<com::IWindowedControl>()) {
    if (windowed->GetWidget(&widget) != com::Result::kOk) widget = nullptr;
  }
  if (!widget) return 1;
  static_cast<QWidget*>(widget)->setParent(window.get());
  window->resize(320, 240);
  window->show();
  Spin(100);
  namespace id = member_id;
  if (!Call(control.Get(), id::OpenMovieWindow,
            {com::Variant::FromUtf8(argv[2]), com::Variant::FromBoolean(0)}) ||
      !Call(control.Get(), id::PlayMovie, {})) {
    return 1;
  }
  Spin(300);
  if (release_first) {
    control.Reset();
    Spin(200);
    window.reset();
  } else {
    window.reset();
    Spin(200);
    control.Reset();
  }
  Spin(300);
  return 0;
}
