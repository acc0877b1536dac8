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

template <typename T>
T* child(QWidget* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

FrmMain::FrmMain(std::unique_ptr<Player> player) : player_(std::move(player)) {
  setUpWindow();
  controls_ = buildControls(this, TwipsScale::of(*this));
  QWidget* video = player_->widget();
  video->setParent(this);
  controls_.insert(QStringLiteral("cVideoPlayer1"), Placed{video, kPlayerDesignPlace});
  place(QStringLiteral("cVideoPlayer1"));
  findControls();
  picLogo_->raise();  // the logo covers the player until the first playback
  styleLogo();
  setUpSliders();
  log_ = std::make_unique<StatusLog>(child<QPlainTextEdit>(this, "txtStatus"));
  timer1_.setObjectName(QStringLiteral("Timer1"));
  timer1_.setInterval(1000);
  wireButtons();
  wireSliders();
  wireCheckBoxes();
  receiveEvents();
}

// The control's widget belongs to the control; give it back before the window goes.
FrmMain::~FrmMain() {
  if (player_) player_->widget()->setParent(nullptr);
}

void FrmMain::findControls() {
  picLogo_ = child<QWidget>(this, "picLogo");
  lblMovieFile_ = child<QLabel>(this, "lblMovieFile");
  lblPos_ = child<QLineEdit>(this, "lblPos");
  lblTotal_ = child<QLineEdit>(this, "lblTotal");
  txtJumpFrame_ = child<QLineEdit>(this, "txtJumpFrame");
  txtWidth_ = child<QLineEdit>(this, "txtWidth");
  txtHeight_ = child<QLineEdit>(this, "txtHeight");
  cmdPause_ = child<QPushButton>(this, "cmdPause");
  chkAudioMode_ = child<QCheckBox>(this, "chkAudioMode");
  chkVideoMode_ = child<QCheckBox>(this, "chkVideoMode");
  sldPosition_ = new Slider(child<QSlider>(this, "sldPosition"));
  slider1_ = new Slider(child<QSlider>(this, "Slider1"));
}

std::function<void()> FrmMain::guarded(void (FrmMain::*handler)()) {
  return [this, handler] {
    try {
      (this->*handler)();
    } catch (const MemberError& error) {
      showRunTimeError(this, error);
    }
  };
}

void FrmMain::wireButtons() {
  struct Row {
    const char* name;
    void (FrmMain::*handler)();
  };
  static constexpr Row kButtons[] = {
      {"cmdSelect", &FrmMain::selectVideo},
      {"cmdPlay", &FrmMain::play},
      {"cmdPause", &FrmMain::togglePause},
      {"cmdStop", &FrmMain::stop},
      {"cmdFullScreen", &FrmMain::fullScreen},
      {"cmdReplay", &FrmMain::replay},
      {"Command1", &FrmMain::about},
      {"cmdBack", &FrmMain::stepBack},
      {"cmdGotoNext", &FrmMain::stepNext},
      {"cmdResize", &FrmMain::resizeVideo},
      {"cmdOriginalSize", &FrmMain::originalSize},
  };
  for (const Row& row : kButtons) {
    connect(child<QPushButton>(this, row.name), &QPushButton::clicked, this, guarded(row.handler));
  }
  connect(&timer1_, &QTimer::timeout, this, guarded(&FrmMain::tick));
}

void FrmMain::wireSliders() {
  connect(sldPosition_, &Slider::click, this, guarded(&FrmMain::positionClick));
  connect(sldPosition_, &Slider::mouseDown, this, guarded(&FrmMain::positionMouseDown));
  connect(sldPosition_, &Slider::mouseUp, this, guarded(&FrmMain::positionMouseUp));
  connect(slider1_, &Slider::scroll, this, guarded(&FrmMain::volumeScroll));
}

void FrmMain::wireCheckBoxes() {
  connect(chkAudioMode_, &QCheckBox::clicked, this, guarded(&FrmMain::audioMode));
  connect(chkVideoMode_, &QCheckBox::clicked, this, guarded(&FrmMain::videoMode));
}

void FrmMain::receiveEvents() {
  player_->onEvent(
      [this](std::int32_t eventId, const QVariantList& args) { logEvent(eventId, args); });
}

}  // namespace cinelark::host
