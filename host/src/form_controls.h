// What the window `frmMain` holds: every control with its name, kind, caption or
// initial text, parent and place in twips, as one table, and the factory that makes
// the widgets from it.
//
// The widgets are named after their rows (QObject::objectName), so the window and its
// tests find them by name. Places are relative to the parent's client area.
#pragma once

#include <QHash>
#include <QString>
#include <span>

#include "twips.h"

class QWidget;

namespace cinelark::host {

enum class ControlKind {
  kPicture,    // a plain panel that holds other controls
  kLabel,      // fixed size
  kAutoLabel,  // sizes itself to its caption
  kTextBox,    // one line
  kLogBox,     // multi-line, vertical scroll bar only
  kButton,
  kCheckBox,  // initially ticked
  kSlider,    // horizontal
};

enum class ControlParent { kForm, kLogo, kPanel };

struct ControlRow {
  const char* name;
  ControlKind kind;
  const char* caption;
  ControlParent parent;
  TwipsRect place;
};

// The rows in creation order: parents before the controls they hold.
std::span<const ControlRow> FormControls();

// A control and the place the container keeps for it, in twips.
struct Placed {
  QWidget* widget = nullptr;
  TwipsRect place;
  bool auto_size = false;

  // Moves and sizes the widget to `place` in pixels (an auto-sized one keeps the size
  // of its caption).
  void Apply(const TwipsScale& scale) const;
};

// Makes the widgets of every row under `form` and places them.
QHash<QString, Placed> BuildControls(QWidget* form, const TwipsScale& scale);

}  // namespace cinelark::host
