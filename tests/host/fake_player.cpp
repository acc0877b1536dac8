/*
 * Answers the window's calls from a test's script and keeps a record of them. Each call is
 * recorded first, then a scripted error is thrown, or else the answer is looked up and the
 * matching event raised before the call returns. Queued answers, fixed answers and errors are all
 * looked up by member ID.
 */
#include "fake_player.h"

#include <array>

#include "cinelark/video_player_ids.h"

namespace cinelark::host::test {

namespace {

struct EventOf {
  std::int32_t member;
  std::int32_t event;
};

constexpr std::array kEvents{
    EventOf{member_id::OpenMovieWindow, event_id::OpenMedia},
    EventOf{member_id::PlayMovie, event_id::Play},
    EventOf{member_id::StopMovie, event_id::StopPlay},
    EventOf{member_id::PauseMovie, event_id::Pause},
    EventOf{member_id::ResumeMovie, event_id::UnPause},
};

QVariant ToVariant(const Argument& arg) {
  return std::visit([](const auto& value) { return QVariant::fromValue(value); }, arg);
}

}  // namespace

QVariant FakePlayer::Call(std::int32_t member, const QList<Argument>& args) {
  QVariantList values;
  for (const Argument& arg : args) values.append(ToVariant(arg));
  // Recorded before the throw, so a failing call still shows in the record.
  calls_.append(RecordedCall{member, values});
  if (const auto error = errors_.find(member); error != errors_.end()) throw error.value();
  QVariant value = ScriptedAnswer(member);
  // An empty variant also converts to 0, so an unscripted PlayMovie raises Play, while an answer
  // of 263 raises nothing.
  if (value.toInt() == 0) RaiseEventOf(member, values);
  return value;
}

QString FakePlayer::CheckError(std::int32_t code) {
  calls_.append(RecordedCall{member_id::CheckError, {code}});
  return error_text_;
}

QVariant FakePlayer::ScriptedAnswer(std::int32_t member) {
  // A used-up queue falls through to the fixed answer.
  if (auto queue = queued_.find(member); queue != queued_.end() && !queue->isEmpty()) {
    return queue->dequeue();
  }
  return answers_.value(member);
}

void FakePlayer::RaiseEventOf(std::int32_t member, const QVariantList& args) {
  for (const EventOf& row : kEvents) {
    if (row.member != member) continue;
    if (row.event == event_id::OpenMedia) {
      Raise(row.event, {QStringLiteral("\"%1\"").arg(args.value(0).toString())});
    } else {
      Raise(row.event, {});
    }
  }
}

QList<std::int32_t> FakePlayer::Members() const {
  QList<std::int32_t> ids;
  for (const RecordedCall& call : calls_) ids.append(call.member);
  return ids;
}

QList<RecordedCall> FakePlayer::CallsOf(std::int32_t member) const {
  QList<RecordedCall> found;
  for (const RecordedCall& call : calls_) {
    if (call.member == member) found.append(call);
  }
  return found;
}

}  // namespace cinelark::host::test
