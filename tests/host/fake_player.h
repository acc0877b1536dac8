// A stand-in for the player control, for tests of the window's logic.
//
// It records every member call (ID and arguments) and answers from a script: a fixed
// answer per member, a queue of answers that are used up first, or a run-time error.
// Like the control, it raises its events synchronously inside the call that causes
// them, when that call answers 0: OpenMovieWindow -> OpenMedia (the name in quotes),
// PlayMovie -> Play, StopMovie -> StopPlay, PauseMovie -> Pause, ResumeMovie -> UnPause.
// Members without a script answer 0 (texts: the empty text).
#pragma once

#include <QHash>
#include <QList>
#include <QQueue>
#include <QWidget>
#include <memory>
#include <optional>

#include "player.h"

namespace cinelark::host::test {

struct RecordedCall {
  std::int32_t member;
  QVariantList args;
};

class FakePlayer : public Player {
 public:
  FakePlayer() : widget_(std::make_unique<QWidget>()) {
    widget_->setObjectName(QStringLiteral("cVideoPlayer1"));
  }

  QWidget* Widget() const override { return widget_.get(); }
  QVariant Call(std::int32_t member, const QList<Argument>& args) override;
  QString CheckError(std::int32_t code) override;
  void OnEvent(EventHandler handler) override { handler_ = std::move(handler); }

  // Script.
  void Answer(std::int32_t member, const QVariant& value) { answers_[member] = value; }
  void AnswerOnce(std::int32_t member, const QVariant& value) { queued_[member].enqueue(value); }
  void Fail(std::int32_t member, std::int32_t number, const QString& text) {
    errors_.insert(member, MemberError(number, text));
  }
  void SetErrorText(const QString& text) { error_text_ = text; }
  // Raises an event as the control would.
  void Raise(std::int32_t event_id, const QVariantList& args) {
    if (handler_) handler_(event_id, args);
  }

  // Record.
  const QList<RecordedCall>& Calls() const { return calls_; }
  QList<std::int32_t> Members() const;
  // The calls of `member`, oldest first.
  QList<RecordedCall> CallsOf(std::int32_t member) const;
  void ClearCalls() { calls_.clear(); }

 private:
  QVariant ScriptedAnswer(std::int32_t member);
  void RaiseEventOf(std::int32_t member, const QVariantList& args);

  std::unique_ptr<QWidget> widget_;
  EventHandler handler_;
  QHash<std::int32_t, QVariant> answers_;
  QHash<std::int32_t, QQueue<QVariant>> queued_;
  QHash<std::int32_t, MemberError> errors_;
  QString error_text_;
  QList<RecordedCall> calls_;
};

}  // namespace cinelark::host::test
