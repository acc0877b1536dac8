// The window's geometry: its fixed size, the logo's looks, the sliders' design-time
// settings, and the layout routine that places the player, the control panel and the
// log and fits the video to the player.
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>

#include "cinelark/video_player_ids.h"
#include "frm_main.h"
#include "player.h"
#include "slider.h"

namespace cinelark::host {

namespace {

// The client area at design time, in twips.
constexpr double kClientWidth = 11910;
constexpr double kClientHeight = 9105;

const QColor kLogoTextColour(128, 128, 255);

QFont tahoma(double points, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void paintBackground(QWidget* widget, QPalette::ColorRole role) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, palette.color(role));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void colourText(QLabel* label, const QFont& font) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kLogoTextColour);
  label->setPalette(palette);
  label->setFont(font);
  label->setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace

void FrmMain::setUpWindow() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Cinelark Example"));
  // A fixed dialog border with a close button only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFont(tahoma(8.25, false));
  const TwipsScale scale = TwipsScale::of(*this);
  setFixedSize(scale.pixelsX(kClientWidth), scale.pixelsY(kClientHeight));
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void FrmMain::styleLogo() {
  paintBackground(picLogo_, QPalette::ButtonText);
  colourText(findChild<QLabel*>(QStringLiteral("lblTitle")), tahoma(26.25, true));
  colourText(findChild<QLabel*>(QStringLiteral("lblAddress")), tahoma(12, true));
  place(QStringLiteral("lblAddress"));  // it sizes itself to its caption in its font
}

// Design-time settings; Play sets the position slider's range and steps at run time.
void FrmMain::setUpSliders() {
  sldPosition_->setMax(10);
  sldPosition_->setTickFrequency(1);
  slider1_->setMax(1000);
  slider1_->setTickFrequency(100);
  slider1_->setById(Slider::kLargeChangeId, 100);
  slider1_->setValue(1000);
}

Placed& FrmMain::placed(const QString& name) { return controls_[name]; }

void FrmMain::place(const QString& name) { controls_[name].apply(TwipsScale::of(*this)); }

double FrmMain::outerWidthTwips() const {
  return frameGeometry().width() * TwipsScale::of(*this).perPixelX;
}

double FrmMain::outerHeightTwips() const {
  return frameGeometry().height() * TwipsScale::of(*this).perPixelY;
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  guarded (&FrmMain::layoutRoutine)();
}

void FrmMain::layoutRoutine() {
  const QString kPlayer = QStringLiteral("cVideoPlayer1");
  TwipsRect& player = placed(kPlayer).place;
  TwipsRect& panel = placed(QStringLiteral("PicPlayerControl")).place;
  TwipsRect& log = placed(QStringLiteral("txtStatus")).place;
  player.left = 360;
  player.top = 240;
  player.width = outerWidthTwips() - log.width - 1000;
  player.height = outerHeightTwips() - panel.height - 1000;
  place(kPlayer);
  panel.top = player.height + player.top + 200;
  place(QStringLiteral("PicPlayerControl"));
  log.left = player.width + player.left + 250;
  placed(QStringLiteral("lblStatus")).place.left = log.left;
  log.height = player.height;
  place(QStringLiteral("txtStatus"));
  place(QStringLiteral("lblStatus"));
  fitVideoToPlayer();
}

// SizeLocateMovie(0, 0, width, height) with the player's size in pixels. The code is
// dropped: with nothing open it is an error that changes nothing.
void FrmMain::fitVideoToPlayer() {
  const TwipsScale scale = TwipsScale::of(*this);
  const TwipsRect& player = placed(QStringLiteral("cVideoPlayer1")).place;
  player_->call(member_id::SizeLocateMovie,
                {0, 0, scale.pixelsX(player.width), scale.pixelsY(player.height)});
}

}  // namespace cinelark::host
