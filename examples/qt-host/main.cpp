// qt-host FILE: a resizable window with Cinelark's player control filling it. The
// control comes from the class registry by its name, "Cinelark.cVideoPlayer"; the
// installed Cinelark registers it, a development tree with cinelark-regsvr.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

#include "cinelark/com.h"
#include "cinelark/video_player_ids.h"

namespace com = cinelark::com;
namespace id = cinelark::member_id;

// --- The core, which the README shows inside a shorter main ------------------------

// Keeps the video at the control's size: SizeLocateMovie puts the video window over the
// whole control (in pixels) whenever the control is resized.
class FitVideo : public QObject {
 public:
  explicit FitVideo(com::IDispatch* player) : player_(player) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) Fit(static_cast<QWidget*>(watched));
    return false;
  }
  void Fit(QWidget* control) {
    // Its code is dropped: with nothing open it is an error that changes nothing.
    (void)com::CallMethod(
        player_, id::SizeLocateMovie,
        {com::Variant::FromLong(0), com::Variant::FromLong(0),
         com::Variant::FromLong(control->width()), com::Variant::FromLong(control->height())});
  }

 private:
  com::IDispatch* player_;
};

// The service's text for a failed open, as the control's CheckError gives it.
QString OpenError(com::IDispatch* player, std::int32_t code) {
  com::Variant text;
  (void)com::CallMethod(player, id::CheckError, {com::Variant::RefLong(&code)}, &text);
  std::u16string message;
  (void)text.ToString(&message);  // left empty when the call failed
  return QStringLiteral("error %1: %2").arg(code).arg(QString::fromStdU16String(message));
}

// Puts the control into `window`, opens `file` into it and plays it; null with *error
// set when that fails. The control's widget belongs to the control: the host places it
// but never deletes it.
com::ComPtr<com::IDispatch> EmbedAndPlay(QWidget& window, const QString& file, QString* error) {
  com::ComPtr<com::IDispatch> player = com::CreateObject("Cinelark.cVideoPlayer");
  void* widget = nullptr;
  if (!player || com::Failed(player.As<com::IWindowedControl>()->GetWidget(&widget))) {
    *error = QString::fromStdString(com::LastErrorText());
    return nullptr;
  }
  auto* control = static_cast<QWidget*>(widget);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control);  // the control now grows and shrinks with the window
  window.show();               // its surface, which the video goes into, exists once shown

  com::Variant code;  // the service's return code: 0 on success
  const com::Result call = com::CallMethod(
      player.Get(), id::OpenMovieWindow,
      {com::Variant::FromString(file.toStdU16String()), com::Variant::FromBool(false)}, &code);
  std::int32_t number = -1;
  if (com::Failed(call) || com::Failed(code.ToLong(&number)) || number != 0) {
    *error = OpenError(player.Get(), number);
    return nullptr;
  }
  auto* fit = new FitVideo(player.Get());
  fit->setParent(control);
  control->installEventFilter(fit);
  fit->Fit(control);                                       // now, and then at each resize
  (void)com::CallMethod(player.Get(), id::PlayMovie, {});  // the window shows any failure
  return player;
}

// --- The program around it ---------------------------------------------------------

int main(int argc, char** argv) {
  // The control hands the service an X11 window: ask for Qt's xcb platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  if (argc != 2) {
    QMessageBox::information(nullptr, "qt-host", "usage: qt-host FILE");
    return 2;
  }
  QWidget window;
  window.setWindowTitle("Cinelark Qt host");
  window.resize(480, 360);
  QString error;
  const com::ComPtr<com::IDispatch> player =
      EmbedAndPlay(window, QString::fromLocal8Bit(argv[1]), &error);
  if (!player) {
    qCritical("qt-host: %s", qUtf8Printable(error));
    return 1;
  }
  const int status = app.exec();
  (void)com::CallMethod(player.Get(), id::CloseMovie, {});
  return status;
}
