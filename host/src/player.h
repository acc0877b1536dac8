// The window's one way to the player control "Cinelark.cVideoPlayer".
//
// The control lives in its own library and is reached only through the component
// model: created by class name, called by member ID through its dispatch interface, its
// events received by a sink on its connection point. This class turns member IDs and
// arguments into those calls and their results back into plain values.
//
// Errors. A member that fails with a run-time error (the control's own, such as 48 when
// the media service cannot be loaded, or one of the component model) throws MemberError
// with the error's number and text; the window shows it and goes on (FrmMain::Guarded,
// ShowRunTimeError in message_box.h).
// Return codes of the media service are ordinary Long results, never errors.
//
// Threading: user-interface thread only. Events arrive synchronously inside the member
// call that raises them, before that call returns.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

class QWidget;

namespace cinelark::host {

// A run-time error that left a member call, or a failure to create the control.
class MemberError : public std::runtime_error {
 public:
  MemberError(std::int32_t number, const QString& description)
      : std::runtime_error(description.toStdString()), number_(number), text_(description) {}
  std::int32_t Number() const { return number_; }
  const QString& Description() const { return text_; }

 private:
  std::int32_t number_;
  QString text_;
};

// One argument of a member call, passed by value. Booleans travel as the interface's
// Boolean (True -1, False 0).
using Argument = std::variant<std::int32_t, bool, QString>;

class Player {
 public:
  // An event of the control: its ID and its arguments (Long as int, String as QString).
  using EventHandler = std::function<void(std::int32_t event_id, const QVariantList& args)>;

  // Creates the control from its class name. Throws MemberError when the component model
  // cannot create it (not registered, library missing, ...).
  static std::unique_ptr<Player> Create(const QString& prog_id);
  virtual ~Player() = default;

  // The control's widget, to be placed into a window (the window becomes its parent).
  virtual QWidget* Widget() const = 0;

  // Calls a method. A Long result is returned as is; Boolean results as -1 or 0.
  virtual QVariant Call(std::int32_t member, const QList<Argument>& args) = 0;

  // `CheckError(l_err)` with `code` passed by reference: the service's text for it.
  virtual QString CheckError(std::int32_t code) = 0;

  // Receives every event of the control from now on.
  virtual void OnEvent(EventHandler handler) = 0;

  // Typed shorthands over Call().
  std::int32_t CallLong(std::int32_t member, const QList<Argument>& args = {});
  // True only when the member answers True (-1); any other value is False.
  bool CallBool(std::int32_t member);
  QString CallText(std::int32_t member, const QList<Argument>& args = {});
};

}  // namespace cinelark::host
