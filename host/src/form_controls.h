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
  Picture,    // a plain panel that holds other controls
  Label,      // fixed size
  AutoLabel,  // sizes itself to its caption
  TextBox,    // one line
  LogBox,     // multi-line, vertical scroll bar only
  Button,
  CheckBox,  // initially ticked
  Slider,    // horizontal
};

enum class ControlParent { Form, Logo, Panel };

struct ControlRow {
  const char* name;
  ControlKind kind;
  const char* caption;
  ControlParent parent;
  TwipsRect place;
};

// The rows in creation order: parents before the controls they hold.
std::span<const ControlRow> formControls();

// A control and the place the container keeps for it, in twips.
struct Placed {
  QWidget* widget = nullptr;
  TwipsRect place;
  bool autoSize = false;

  // Moves and sizes the widget to `place` in pixels (an auto-sized one keeps the size
  // of its caption).
  void apply(const TwipsScale& scale) const;
};

// Makes the widgets of every row under `form` and places them.
QHash<QString, Placed> buildControls(QWidget* form, const TwipsScale& scale);

}  // namespace cinelark::host
