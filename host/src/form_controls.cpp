#include "form_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <array>

namespace cinelark::host {

namespace {

using K = ControlKind;
using P = ControlParent;

// clang-format off
constexpr std::array kRows{
    ControlRow{"picLogo",          K::Picture,   "",             P::Form,  {600, 1200, 6855, 2535}},
    ControlRow{"lblTitle",         K::Label,     "Cinelark",     P::Logo,  {1200, 600, 6975, 735}},
    ControlRow{"lblAddress",       K::AutoLabel, "https://cinelark.example.org", P::Logo, {1440, 1320, 3660, 285}},
    ControlRow{"PicPlayerControl", K::Picture,   "",             P::Form,  {120, 4680, 11655, 4095}},
    ControlRow{"txtStatus",        K::LogBox,    "",             P::Form,  {8040, 240, 3735, 4335}},
    ControlRow{"lblStatus",        K::AutoLabel, "Status:",      P::Form,  {8040, 0, 525, 195}},
    ControlRow{"sldPosition",      K::Slider,    "",             P::Panel, {120, 0, 11415, 495}},
    ControlRow{"cmdSelect",        K::Button,    "Select Video", P::Panel, {120, 600, 1335, 375}},
    ControlRow{"cmdPlay",          K::Button,    "Play",         P::Panel, {1560, 600, 1455, 375}},
    ControlRow{"cmdPause",         K::Button,    "Pause",        P::Panel, {3120, 600, 1455, 375}},
    ControlRow{"cmdStop",          K::Button,    "Stop",         P::Panel, {4680, 600, 1455, 375}},
    ControlRow{"cmdFullScreen",    K::Button,    "Full Screen",  P::Panel, {6240, 600, 1455, 375}},
    ControlRow{"cmdReplay",        K::Button,    "Replay",       P::Panel, {7800, 600, 1455, 375}},
    ControlRow{"Command1",         K::Button,    "About",        P::Panel, {9360, 600, 1455, 375}},
    ControlRow{"lblMovieFile",     K::AutoLabel, "",             P::Panel, {240, 1200, 7245, 195}},
    ControlRow{"Label2",           K::Label,     "Position",     P::Panel, {120, 1680, 1095, 255}},
    ControlRow{"Label3",           K::Label,     "Length",       P::Panel, {1560, 1680, 1095, 255}},
    ControlRow{"Label4",           K::Label,     "Frame",        P::Panel, {4680, 1680, 1095, 255}},
    ControlRow{"chkVideoMode",     K::CheckBox,  "Video Mode",   P::Panel, {8280, 1800, 2535, 255}},
    ControlRow{"lblPos",           K::TextBox,   "0:00:00",      P::Panel, {120, 1920, 1215, 375}},
    ControlRow{"lblTotal",         K::TextBox,   "0:00:00",      P::Panel, {1560, 1920, 1215, 375}},
    ControlRow{"cmdBack",          K::Button,    "<< Back",      P::Panel, {3120, 1920, 1455, 375}},
    ControlRow{"txtJumpFrame",     K::TextBox,   "60",           P::Panel, {4680, 1920, 1455, 375}},
    ControlRow{"cmdGotoNext",      K::Button,    "Next >>",      P::Panel, {6240, 1920, 1455, 375}},
    ControlRow{"chkAudioMode",     K::CheckBox,  "Audio Mode",   P::Panel, {8280, 2160, 2535, 255}},
    ControlRow{"Label7",           K::Label,     "Volume:",      P::Panel, {120, 2400, 1095, 255}},
    ControlRow{"Slider1",          K::Slider,    "",             P::Panel, {0, 2640, 2895, 375}},
    ControlRow{"Label5",           K::Label,     "Right Vol:",   P::Panel, {120, 3120, 1095, 255}},
    ControlRow{"Label6",           K::Label,     "Left Vol:",    P::Panel, {1560, 3120, 1095, 255}},
    ControlRow{"Label9",           K::Label,     "Height:",      P::Panel, {3480, 3120, 1095, 255}},
    ControlRow{"Label8",           K::Label,     "Width:",       P::Panel, {4920, 3120, 1095, 255}},
    ControlRow{"txtRightVol",      K::TextBox,   "80",           P::Panel, {120, 3360, 1215, 375}},
    ControlRow{"txtLeftVol",       K::TextBox,   "80",           P::Panel, {1560, 3360, 1215, 375}},
    ControlRow{"txtHeight",        K::TextBox,   "340",          P::Panel, {3480, 3360, 1215, 375}},
    ControlRow{"txtWidth",         K::TextBox,   "260",          P::Panel, {4920, 3360, 1215, 375}},
    ControlRow{"cmdResize",        K::Button,    "Resize",       P::Panel, {6240, 3360, 1455, 375}},
    ControlRow{"cmdOriginalSize",  K::Button,    "Original",     P::Panel, {7800, 3360, 1455, 375}},
};
// clang-format on

QWidget* makeLogBox() {
  auto* box = new QPlainTextEdit;
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return box;
}

QWidget* makeCheckBox(const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setChecked(true);
  return box;
}

QWidget* makeWidget(const ControlRow& row) {
  const QString caption = QString::fromUtf8(row.caption);
  switch (row.kind) {
    case K::Picture:
      return new QWidget;
    case K::Label:
    case K::AutoLabel:
      return new QLabel(caption);
    case K::TextBox:
      return new QLineEdit(caption);
    case K::LogBox:
      return makeLogBox();
    case K::Button:
      return new QPushButton(caption);
    case K::CheckBox:
      return makeCheckBox(caption);
    case K::Slider:
      return new QSlider(Qt::Horizontal);
  }
  return new QWidget;
}

const char* parentName(ControlParent parent) {
  switch (parent) {
    case P::Form:
      return nullptr;
    case P::Logo:
      return "picLogo";
    case P::Panel:
      return "PicPlayerControl";
  }
  return nullptr;
}

}  // namespace

std::span<const ControlRow> formControls() { return kRows; }

void Placed::apply(const TwipsScale& scale) const {
  const QRect pixels = scale.pixels(place);
  if (autoSize) {
    widget->move(pixels.topLeft());
    widget->adjustSize();
  } else {
    widget->setGeometry(pixels);
  }
}

QHash<QString, Placed> buildControls(QWidget* form, const TwipsScale& scale) {
  QHash<QString, Placed> placed;
  for (const ControlRow& row : kRows) {
    QWidget* widget = makeWidget(row);
    const char* parent = parentName(row.parent);
    widget->setParent(parent ? placed.value(QString::fromLatin1(parent)).widget : form);
    widget->setObjectName(QString::fromLatin1(row.name));
    const Placed entry{widget, row.place, row.kind == K::AutoLabel};
    entry.apply(scale);
    placed.insert(widget->objectName(), entry);
  }
  return placed;
}

}  // namespace cinelark::host
