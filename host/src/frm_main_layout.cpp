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

QFont Tahoma(double points, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void PaintBackground(QWidget* widget, QPalette::ColorRole role) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, palette.color(role));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void ColourText(QLabel* label, const QFont& font) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kLogoTextColour);
  label->setPalette(palette);
  label->setFont(font);
  label->setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace

void FrmMain::SetUpWindow() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Cinelark Example"));
  // A fixed dialog border with a close button only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFont(Tahoma(8.25, false));
  const TwipsScale scale = TwipsScale::Of(*this);
  setFixedSize(scale.PixelsX(kClientWidth), scale.PixelsY(kClientHeight));
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void FrmMain::StyleLogo() {
  PaintBackground(picLogo_, QPalette::ButtonText);
  ColourText(findChild<QLabel*>(QStringLiteral("lblTitle")), Tahoma(26.25, true));
  ColourText(findChild<QLabel*>(QStringLiteral("lblAddress")), Tahoma(12, true));
  Place(QStringLiteral("lblAddress"));  // it sizes itself to its caption in its font
}

// Design-time settings; Play sets the position slider's range and steps at run time.
void FrmMain::SetUpSliders() {
  sldPosition_->SetMax(10);
  sldPosition_->SetTickFrequency(1);
  slider1_->SetMax(1000);
  slider1_->SetTickFrequency(100);
  slider1_->SetById(Slider::kLargeChangeId, 100);
  slider1_->SetValue(1000);
}

Placed& FrmMain::PlacedControl(const QString& name) { return controls_[name]; }

void FrmMain::Place(const QString& name) { controls_[name].Apply(TwipsScale::Of(*this)); }

double FrmMain::OuterWidthTwips() const {
  return frameGeometry().width() * TwipsScale::Of(*this).per_pixel_x;
}

double FrmMain::OuterHeightTwips() const {
  return frameGeometry().height() * TwipsScale::Of(*this).per_pixel_y;
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Guarded (&FrmMain::LayoutRoutine)();
}

void FrmMain::LayoutRoutine() {
  const QString k_player = QStringLiteral("cVideoPlayer1");
  TwipsRect& player = PlacedControl(k_player).place;
  TwipsRect& panel = PlacedControl(QStringLiteral("PicPlayerControl")).place;
  TwipsRect& log = PlacedControl(QStringLiteral("txtStatus")).place;
  player.left = 360;
  player.top = 240;
  player.width = OuterWidthTwips() - log.width - 1000;
  player.height = OuterHeightTwips() - panel.height - 1000;
  Place(k_player);
  panel.top = player.height + player.top + 200;
  Place(QStringLiteral("PicPlayerControl"));
  log.left = player.width + player.left + 250;
  PlacedControl(QStringLiteral("lblStatus")).place.left = log.left;
  log.height = player.height;
  Place(QStringLiteral("txtStatus"));
  Place(QStringLiteral("lblStatus"));
  FitVideoToPlayer();
}

// SizeLocateMovie(0, 0, width, height) with the player's size in pixels. The code is
// dropped: with nothing open it is an error that changes nothing.
void FrmMain::FitVideoToPlayer() {
  const TwipsScale scale = TwipsScale::Of(*this);
  const TwipsRect& player = PlacedControl(QStringLiteral("cVideoPlayer1")).place;
  player_->Call(member_id::SizeLocateMovie,
                {0, 0, scale.PixelsX(player.width), scale.PixelsY(player.height)});
}

}  // namespace cinelark::host
