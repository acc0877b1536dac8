// Building `frmMain` and wiring its widgets to the handlers, all in one place.
#include "frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "message_box.h"
#include "player.h"
#include "slider.h"

namespace cinelark::host {

namespace {

// The player control's place at design time; the layout routine replaces it.
constexpr TwipsRect kPlayerDesignPlace{120, 240, 7815, 4335};

// The search goes down through all levels, so controls inside the logo and the panel are found
// from the form. The result is null when no child has both the name and the type.
template <typename T>
T* Child(QWidget* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

FrmMain::FrmMain(std::unique_ptr<Player> player) : player_(std::move(player)) {
  // The order of the steps matters: the widgets exist before FindControls looks them up, the
  // sliders are wrapped before they are set up and wired, and the log exists before ReceiveEvents
  // lets events reach it.
  SetUpWindow();
  controls_ = BuildControls(this, TwipsScale::Of(*this));
  QWidget* video = player_->Widget();
  video->setParent(this);
  controls_.insert(QStringLiteral("cVideoPlayer1"), Placed{video, kPlayerDesignPlace});
  Place(QStringLiteral("cVideoPlayer1"));
  FindControls();
  picLogo_->raise();  // the logo covers the player until the first playback
  StyleLogo();
  SetUpSliders();
  log_ = std::make_unique<StatusLog>(Child<QPlainTextEdit>(this, "txtStatus"));
  timer1_.setObjectName(QStringLiteral("Timer1"));
  // One tick a second. The timer stays idle until Play or the release of the position slider
  // starts it.
  timer1_.setInterval(1000);
  WireButtons();
  WireSliders();
  WireCheckBoxes();
  ReceiveEvents();
}

// The control's widget belongs to the control; give it back before the window goes.
FrmMain::~FrmMain() {
  if (player_) player_->Widget()->setParent(nullptr);
}

void FrmMain::FindControls() {
  picLogo_ = Child<QWidget>(this, "picLogo");
  lblMovieFile_ = Child<QLabel>(this, "lblMovieFile");
  lblPos_ = Child<QLineEdit>(this, "lblPos");
  lblTotal_ = Child<QLineEdit>(this, "lblTotal");
  txtJumpFrame_ = Child<QLineEdit>(this, "txtJumpFrame");
  txtWidth_ = Child<QLineEdit>(this, "txtWidth");
  txtHeight_ = Child<QLineEdit>(this, "txtHeight");
  cmdPause_ = Child<QPushButton>(this, "cmdPause");
  chkAudioMode_ = Child<QCheckBox>(this, "chkAudioMode");
  chkVideoMode_ = Child<QCheckBox>(this, "chkVideoMode");
  sldPosition_ = new Slider(Child<QSlider>(this, "sldPosition"));
  slider1_ = new Slider(Child<QSlider>(this, "Slider1"));
}

// An error skips the rest of the handler, but changes it had already made stay. Only MemberError
// is caught here; other exceptions pass through.
std::function<void()> FrmMain::Guarded(void (FrmMain::*handler)()) {
  return [this, handler] {
    try {
      (this->*handler)();
    } catch (const MemberError& error) {
      ShowRunTimeError(this, error);
    }
  };
}

void FrmMain::WireButtons() {
  struct Row {
    const char* name;
    void (FrmMain::*handler)();
  };
  static constexpr Row kButtons[] = {
      {"cmdSelect", &FrmMain::SelectVideo},
      {"cmdPlay", &FrmMain::Play},
      {"cmdPause", &FrmMain::TogglePause},
      {"cmdStop", &FrmMain::Stop},
      {"cmdFullScreen", &FrmMain::FullScreen},
      {"cmdReplay", &FrmMain::Replay},
      {"Command1", &FrmMain::About},
      {"cmdBack", &FrmMain::StepBack},
      {"cmdGotoNext", &FrmMain::StepNext},
      {"cmdResize", &FrmMain::ResizeVideo},
      {"cmdOriginalSize", &FrmMain::OriginalSize},
  };
  // Each name must belong to a push button in the control table; otherwise the sender is null and
  // no connection is made.
  for (const Row& row : kButtons) {
    connect(Child<QPushButton>(this, row.name), &QPushButton::clicked, this, Guarded(row.handler));
  }
  connect(&timer1_, &QTimer::timeout, this, Guarded(&FrmMain::Tick));
}

void FrmMain::WireSliders() {
  // Pressing the slider stops the timer and releasing it starts the timer again, so Tick does not
  // move the thumb while the user holds it.
  connect(sldPosition_, &Slider::Click, this, Guarded(&FrmMain::PositionClick));
  connect(sldPosition_, &Slider::MouseDown, this, Guarded(&FrmMain::PositionMouseDown));
  connect(sldPosition_, &Slider::MouseUp, this, Guarded(&FrmMain::PositionMouseUp));
  connect(slider1_, &Slider::Scroll, this, Guarded(&FrmMain::VolumeScroll));
}

void FrmMain::WireCheckBoxes() {
  // The clicked signal comes from user action and not from setChecked, so setting a box in code
  // does not call the player.
  connect(chkAudioMode_, &QCheckBox::clicked, this, Guarded(&FrmMain::AudioMode));
  connect(chkVideoMode_, &QCheckBox::clicked, this, Guarded(&FrmMain::VideoMode));
}

void FrmMain::ReceiveEvents() {
  // Events arrive inside member calls, so LogEvent can run in the middle of a handler.
  player_->OnEvent(
      [this](std::int32_t event_id, const QVariantList& args) { LogEvent(event_id, args); });
}

}  // namespace cinelark::host
