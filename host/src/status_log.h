// The window's status log: one line per event of the player control, stamped with the
// time of day, and the report on the opened media.
//
// The log is the text of a multi-line box the user may type into. Lines end with CR LF.
// An append replaces the whole text with the old text followed by the piece, so what the
// user typed stays in front of it; the caret and the view are not moved to the end.
#pragma once

#include <QString>
#include <QTime>
#include <QVariantList>
#include <cstdint>

class QLocale;
class QPlainTextEdit;

namespace cinelark::host {

class Player;

// The time of day as the locale writes a long time (hours, minutes, seconds), without a
// time-zone name.
QString TimeOfDayText(const QTime& time, const QLocale& locale);

// The log line of event `event_id` with its arguments, CR LF included; empty for an ID
// that is not one of the control's events.
QString EventLine(std::int32_t event_id, const QVariantList& args, const QString& time_of_day);

// The media report block: nine queries of `player`, between two rows of asterisks.
QString MediaReport(Player& player);

class StatusLog {
 public:
  // Writes into `box` (not owned).
  explicit StatusLog(QPlainTextEdit* box) : box_(box) {}

  // The log's text, lines ending with CR LF.
  QString Text() const;
  void Append(const QString& piece);

 private:
  QPlainTextEdit* box_;
};

}  // namespace cinelark::host
