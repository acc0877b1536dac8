// The demo window `frmMain`: one player control, a control panel below it and a status
// log beside it.
//
// The window is a view of the player control: each handler is a short sequence of
// member calls on the control, made through `Player`, and of changes to the window's
// own controls. All wiring between the widgets and the handlers is in one place
// (frm_main.cpp); the layout routine is in frm_main_layout.cpp, the handlers in
// frm_main_handlers.cpp.
//
// A run-time error that leaves a member call ends the handler that made it with a box
// showing its number and text; the window goes on.
#pragma once

#include <QHash>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "file_dialog.h"
#include "form_controls.h"
#include "status_log.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cinelark::host {

class Player;
class Slider;

class FrmMain : public QWidget {
  Q_OBJECT

 public:
  // Takes the player control, puts its widget into the window and receives its events.
  explicit FrmMain(std::unique_ptr<Player> player);
  ~FrmMain() override;

  // The layout routine: places the player, the control panel and the log, and fits the
  // video to the player. Runs at every resize of the window and on "Original".
  void LayoutRoutine();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Building, in frm_main.cpp and frm_main_layout.cpp.
  void FindControls();
  void SetUpWindow();
  void StyleLogo();
  void SetUpSliders();
  void WireButtons();
  void WireSliders();
  void WireCheckBoxes();
  void ReceiveEvents();
  // Runs `handler` so that a run-time error from a member call ends up in a box.
  std::function<void()> Guarded(void (FrmMain::*handler)());

  // Placement of the player control and the other controls, in twips.
  Placed& PlacedControl(const QString& name);
  void Place(const QString& name);
  double OuterWidthTwips() const;
  double OuterHeightTwips() const;
  void FitVideoToPlayer();

  // Handlers, in frm_main_handlers.cpp.
  void SelectVideo();
  void Play();
  void TogglePause();
  void Stop();
  void FullScreen();
  void Replay();
  void PositionClick();
  void PositionMouseDown();
  void PositionMouseUp();
  void Tick();
  void VolumeScroll();
  void AudioMode();
  void VideoMode();
  void ResizeVideo();
  void OriginalSize();
  void StepBack();
  void StepNext();
  void About();
  // Reads a text box as a Long; shows a message and gives nothing when it holds none.
  std::optional<std::int32_t> ReadNumberBox(QLineEdit* box, const QString& label);
  void StepByFrames(bool forward);
  void LogEvent(std::int32_t event_id, const QVariantList& args);

  std::unique_ptr<Player> player_;
  QHash<QString, Placed> controls_;
  CommonDialog commonDialog1_{this};
  QTimer timer1_{this};
  bool bFullScreenFlag_ = false;
  std::unique_ptr<StatusLog> log_;

  QWidget* picLogo_ = nullptr;
  QLabel* lblMovieFile_ = nullptr;
  QLineEdit* lblPos_ = nullptr;
  QLineEdit* lblTotal_ = nullptr;
  QLineEdit* txtJumpFrame_ = nullptr;
  QLineEdit* txtWidth_ = nullptr;
  QLineEdit* txtHeight_ = nullptr;
  QPushButton* cmdPause_ = nullptr;
  QCheckBox* chkAudioMode_ = nullptr;
  QCheckBox* chkVideoMode_ = nullptr;
  Slider* sldPosition_ = nullptr;
  Slider* slider1_ = nullptr;
};

}  // namespace cinelark::host
