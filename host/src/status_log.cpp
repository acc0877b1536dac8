#include "status_log.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <array>

#include "cinelark/video_player_ids.h"
#include "player.h"

namespace cinelark::host {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The pieces of an event line after "time:", from the event's arguments.
QString ErrorPieces(const QVariantList& args) {
  const QString message = args.value(1).toString();
  return QStringLiteral("Error.") + message + "(" + QString::number(args.value(0).toInt()) + ")";
}
QString OpenMediaPieces(const QVariantList& args) {
  return QStringLiteral("Open Media:") + args.value(0).toString();
}

struct EventRow {
  std::int32_t id;
  const char* word;                        // the whole piece for events without arguments
  QString (*pieces)(const QVariantList&);  // or the builder for events with arguments
};

constexpr std::array kEvents{
    EventRow{event_id::Error, nullptr, ErrorPieces},
    EventRow{event_id::OpenMedia, nullptr, OpenMediaPieces},
    EventRow{event_id::Play, "Play", nullptr},
    EventRow{event_id::StopPlay, "Stop Play", nullptr},
    EventRow{event_id::Pause, "Pause", nullptr},
    EventRow{event_id::UnPause, "UnPause", nullptr},
};

enum class ReportValue { kText, kLong, kFramesPerSecond };

struct ReportRow {
  const char* label;
  std::int32_t member;
  ReportValue value;
};

constexpr std::array kReport{
    ReportRow{"GetCurrentSize:", member_id::GetCurrentSize, ReportValue::kText},
    ReportRow{"GetDefaultSize:", member_id::GetDefaultSize, ReportValue::kText},
    ReportRow{"GetDeviceName:", member_id::GetDeviceName, ReportValue::kText},
    ReportRow{"GetDeviceVersion:", member_id::GetDeviceVersion, ReportValue::kText},
    ReportRow{"GetFormatLength:", member_id::GetFormatLength, ReportValue::kText},
    ReportRow{"GetFramePerSecRate:", member_id::GetFramePerSecRate, ReportValue::kFramesPerSecond},
    ReportRow{"GetRate:", member_id::GetRate, ReportValue::kLong},
    ReportRow{"GetVideoStatus:", member_id::GetVideoStatus, ReportValue::kText},
    ReportRow{"GetAudioStatus:", member_id::GetAudioStatus, ReportValue::kText},
};

const QString kAsterisks = QString(29, QLatin1Char('*'));

QString ReportValue(Player& player, const ReportRow& row) {
  switch (row.value) {
    case ReportValue::kText:
      return player.CallText(row.member);
    case ReportValue::kLong:
      return QString::number(player.CallLong(row.member));
    case ReportValue::kFramesPerSecond:
      return QString::number(player.CallLong(row.member)) + "fps";
  }
  return {};
}

}  // namespace

QString TimeOfDayText(const QTime& time, const QLocale& locale) {
  // The long format may name the time zone ("t"); the log shows the time of day only.
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b\\s*")));
  return locale.toString(time, format.trimmed());
}

QString EventLine(std::int32_t event_id, const QVariantList& args, const QString& time_of_day) {
  for (const EventRow& row : kEvents) {
    if (row.id != event_id) continue;
    const QString pieces = row.pieces ? row.pieces(args) : QString::fromLatin1(row.word);
    return time_of_day + ":" + pieces + kCrLf;
  }
  return {};
}

QString MediaReport(Player& player) {
  QString report = kAsterisks + kCrLf;
  for (const ReportRow& row : kReport) {
    report += QString::fromLatin1(row.label) + ReportValue(player, row) + kCrLf;
  }
  return report + kAsterisks + kCrLf;
}

// The box keeps its lines as blocks; the log's text separates them by CR LF. The raw
// text is read, since the box's plain text turns a no-break space into a space and the
// next append would change what the log already holds.
QString StatusLog::Text() const {
  QString raw = box_->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, kCrLf);
  raw.replace(QChar::LineSeparator, kCrLf);
  return raw;
}

void StatusLog::Append(const QString& piece) {
  QString whole = Text() + piece;
  box_->setPlainText(whole.replace(kCrLf, QStringLiteral("\n")));
}

}  // namespace cinelark::host
