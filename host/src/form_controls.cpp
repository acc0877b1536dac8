/*
 * Turns a constant table of rows into Qt widgets that are parented, named and placed in pixels.
 * BuildControls walks the table once from top to bottom, makes a widget for the row's kind, looks
 * up its parent among the widgets already made, and returns a hash from name to widget and place.
 * That lookup is why a container's row has to stand above the rows it holds. Placed::Apply turns
 * twips into pixels, both here and when the window places a control again. The Qt parents own the
 * widgets; the hash only points at them.
 */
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
    ControlRow{"picLogo",          K::kPicture,   "",             P::kForm,  {600, 1200, 6855, 2535}},
    ControlRow{"lblTitle",         K::kLabel,     "Cinelark",     P::kLogo,  {1200, 600, 6975, 735}},
    ControlRow{"lblAddress",       K::kAutoLabel, "https://cinelark.example.org", P::kLogo, {1440, 1320, 3660, 285}},
    ControlRow{"PicPlayerControl", K::kPicture,   "",             P::kForm,  {120, 4680, 11655, 4095}},
    ControlRow{"txtStatus",        K::kLogBox,    "",             P::kForm,  {8040, 240, 3735, 4335}},
    ControlRow{"lblStatus",        K::kAutoLabel, "Status:",      P::kForm,  {8040, 0, 525, 195}},
    ControlRow{"sldPosition",      K::kSlider,    "",             P::kPanel, {120, 0, 11415, 495}},
    ControlRow{"cmdSelect",        K::kButton,    "Select Video", P::kPanel, {120, 600, 1335, 375}},
    ControlRow{"cmdPlay",          K::kButton,    "Play",         P::kPanel, {1560, 600, 1455, 375}},
    ControlRow{"cmdPause",         K::kButton,    "Pause",        P::kPanel, {3120, 600, 1455, 375}},
    ControlRow{"cmdStop",          K::kButton,    "Stop",         P::kPanel, {4680, 600, 1455, 375}},
    ControlRow{"cmdFullScreen",    K::kButton,    "Full Screen",  P::kPanel, {6240, 600, 1455, 375}},
    ControlRow{"cmdReplay",        K::kButton,    "Replay",       P::kPanel, {7800, 600, 1455, 375}},
    ControlRow{"Command1",         K::kButton,    "About",        P::kPanel, {9360, 600, 1455, 375}},
    ControlRow{"lblMovieFile",     K::kAutoLabel, "",             P::kPanel, {240, 1200, 7245, 195}},
    ControlRow{"Label2",           K::kLabel,     "Position",     P::kPanel, {120, 1680, 1095, 255}},
    ControlRow{"Label3",           K::kLabel,     "Length",       P::kPanel, {1560, 1680, 1095, 255}},
    ControlRow{"Label4",           K::kLabel,     "Frame",        P::kPanel, {4680, 1680, 1095, 255}},
    ControlRow{"chkVideoMode",     K::kCheckBox,  "Video Mode",   P::kPanel, {8280, 1800, 2535, 255}},
    ControlRow{"lblPos",           K::kTextBox,   "0:00:00",      P::kPanel, {120, 1920, 1215, 375}},
    ControlRow{"lblTotal",         K::kTextBox,   "0:00:00",      P::kPanel, {1560, 1920, 1215, 375}},
    ControlRow{"cmdBack",          K::kButton,    "<< Back",      P::kPanel, {3120, 1920, 1455, 375}},
    ControlRow{"txtJumpFrame",     K::kTextBox,   "60",           P::kPanel, {4680, 1920, 1455, 375}},
    ControlRow{"cmdGotoNext",      K::kButton,    "Next >>",      P::kPanel, {6240, 1920, 1455, 375}},
    ControlRow{"chkAudioMode",     K::kCheckBox,  "Audio Mode",   P::kPanel, {8280, 2160, 2535, 255}},
    ControlRow{"Label7",           K::kLabel,     "Volume:",      P::kPanel, {120, 2400, 1095, 255}},
    ControlRow{"Slider1",          K::kSlider,    "",             P::kPanel, {0, 2640, 2895, 375}},
    ControlRow{"Label5",           K::kLabel,     "Right Vol:",   P::kPanel, {120, 3120, 1095, 255}},
    ControlRow{"Label6",           K::kLabel,     "Left Vol:",    P::kPanel, {1560, 3120, 1095, 255}},
    ControlRow{"Label9",           K::kLabel,     "Height:",      P::kPanel, {3480, 3120, 1095, 255}},
    ControlRow{"Label8",           K::kLabel,     "Width:",       P::kPanel, {4920, 3120, 1095, 255}},
    ControlRow{"txtRightVol",      K::kTextBox,   "80",           P::kPanel, {120, 3360, 1215, 375}},
    ControlRow{"txtLeftVol",       K::kTextBox,   "80",           P::kPanel, {1560, 3360, 1215, 375}},
    ControlRow{"txtHeight",        K::kTextBox,   "340",          P::kPanel, {3480, 3360, 1215, 375}},
    ControlRow{"txtWidth",         K::kTextBox,   "260",          P::kPanel, {4920, 3360, 1215, 375}},
    ControlRow{"cmdResize",        K::kButton,    "Resize",       P::kPanel, {6240, 3360, 1455, 375}},
    ControlRow{"cmdOriginalSize",  K::kButton,    "Original",     P::kPanel, {7800, 3360, 1455, 375}},
};
// clang-format on

QWidget* MakeLogBox() {
  auto* box = new QPlainTextEdit;
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the horizontal scroll bar switched off, long lines must wrap at the widget's width or
  // their ends would be out of reach.
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return box;
}

QWidget* MakeCheckBox(const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setChecked(true);
  return box;
}

// The widget comes back without a parent, so the caller has to give it one. Pictures, log boxes
// and sliders ignore the caption; for a text box it is the initial text.
QWidget* MakeWidget(const ControlRow& row) {
  const QString caption = QString::fromUtf8(row.caption);
  switch (row.kind) {
    case K::kPicture:
      return new QWidget;
    case K::kLabel:
    case K::kAutoLabel:
      return new QLabel(caption);
    case K::kTextBox:
      return new QLineEdit(caption);
    case K::kLogBox:
      return MakeLogBox();
    case K::kButton:
      return new QPushButton(caption);
    case K::kCheckBox:
      return MakeCheckBox(caption);
    case K::kSlider:
      return new QSlider(Qt::Horizontal);
  }
  // Reached only by a value outside the enumeration. Leaving out a default case lets the compiler
  // warn when a new kind is not handled.
  return new QWidget;
}

// The names returned here must match the container rows in kRows letter for letter, since
// BuildControls uses them as hash keys. Null stands for the form itself.
const char* ParentName(ControlParent parent) {
  switch (parent) {
    case P::kForm:
      return nullptr;
    case P::kLogo:
      return "picLogo";
    case P::kPanel:
      return "PicPlayerControl";
  }
  return nullptr;
}

}  // namespace

std::span<const ControlRow> FormControls() { return kRows; }

void Placed::Apply(const TwipsScale& scale) const {
  const QRect pixels = scale.Pixels(place);
  // An auto-sized control takes only its corner from the row; the width and height there are
  // ignored. adjustSize works from the present text and font, so a change to either needs another
  // call.
  if (auto_size) {
    widget->move(pixels.topLeft());
    widget->adjustSize();
  } else {
    widget->setGeometry(pixels);
  }
}

QHash<QString, Placed> BuildControls(QWidget* form, const TwipsScale& scale) {
  QHash<QString, Placed> placed;
  for (const ControlRow& row : kRows) {
    QWidget* widget = MakeWidget(row);
    const char* parent = ParentName(row.parent);
    // For cmdPlay the parent is kPanel, so the key is "PicPlayerControl", which was inserted
    // earlier. A missing key would yield a null widget and leave the control as a separate
    // top-level window. setParent also moves the widget to (0, 0), so Apply has to come after it.
    widget->setParent(parent ? placed.value(QString::fromLatin1(parent)).widget : form);
    widget->setObjectName(QString::fromLatin1(row.name));
    const Placed entry{widget, row.place, row.kind == K::kAutoLabel};
    entry.Apply(scale);
    placed.insert(widget->objectName(), entry);
  }
  return placed;
}

}  // namespace cinelark::host
