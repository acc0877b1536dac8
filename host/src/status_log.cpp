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
QString errorPieces(const QVariantList& args) {
  const QString message = args.value(1).toString();
  return QStringLiteral("Error.") + message + "(" + QString::number(args.value(0).toInt()) + ")";
}
QString openMediaPieces(const QVariantList& args) {
  return QStringLiteral("Open Media:") + args.value(0).toString();
}

struct EventRow {
  std::int32_t id;
  const char* word;                        // the whole piece for events without arguments
  QString (*pieces)(const QVariantList&);  // or the builder for events with arguments
};

constexpr std::array kEvents{
    EventRow{event_id::Error, nullptr, errorPieces},
    EventRow{event_id::OpenMedia, nullptr, openMediaPieces},
    EventRow{event_id::Play, "Play", nullptr},
    EventRow{event_id::StopPlay, "Stop Play", nullptr},
    EventRow{event_id::Pause, "Pause", nullptr},
    EventRow{event_id::UnPause, "UnPause", nullptr},
};

enum class ReportValue { Text, Long, FramesPerSecond };

struct ReportRow {
  const char* label;
  std::int32_t member;
  ReportValue value;
};

constexpr std::array kReport{
    ReportRow{"GetCurrentSize:", member_id::GetCurrentSize, ReportValue::Text},
    ReportRow{"GetDefaultSize:", member_id::GetDefaultSize, ReportValue::Text},
    ReportRow{"GetDeviceName:", member_id::GetDeviceName, ReportValue::Text},
    ReportRow{"GetDeviceVersion:", member_id::GetDeviceVersion, ReportValue::Text},
    ReportRow{"GetFormatLength:", member_id::GetFormatLength, ReportValue::Text},
    ReportRow{"GetFramePerSecRate:", member_id::GetFramePerSecRate, ReportValue::FramesPerSecond},
    ReportRow{"GetRate:", member_id::GetRate, ReportValue::Long},
    ReportRow{"GetVideoStatus:", member_id::GetVideoStatus, ReportValue::Text},
    ReportRow{"GetAudioStatus:", member_id::GetAudioStatus, ReportValue::Text},
};

const QString kAsterisks = QString(29, QLatin1Char('*'));

QString reportValue(Player& player, const ReportRow& row) {
  switch (row.value) {
    case ReportValue::Text:
      return player.callText(row.member);
    case ReportValue::Long:
      return QString::number(player.callLong(row.member));
    case ReportValue::FramesPerSecond:
      return QString::number(player.callLong(row.member)) + "fps";
  }
  return {};
}

}  // namespace

QString timeOfDayText(const QTime& time, const QLocale& locale) {
  // The long format may name the time zone ("t"); the log shows the time of day only.
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b\\s*")));
  return locale.toString(time, format.trimmed());
}

QString eventLine(std::int32_t eventId, const QVariantList& args, const QString& timeOfDay) {
  for (const EventRow& row : kEvents) {
    if (row.id != eventId) continue;
    const QString pieces = row.pieces ? row.pieces(args) : QString::fromLatin1(row.word);
    return timeOfDay + ":" + pieces + kCrLf;
  }
  return {};
}

QString mediaReport(Player& player) {
  QString report = kAsterisks + kCrLf;
  for (const ReportRow& row : kReport) {
    report += QString::fromLatin1(row.label) + reportValue(player, row) + kCrLf;
  }
  return report + kAsterisks + kCrLf;
}

// The box keeps its lines as blocks; the log's text separates them by CR LF. The raw
// text is read, since the box's plain text turns a no-break space into a space and the
// next append would change what the log already holds.
QString StatusLog::text() const {
  QString raw = box_->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, kCrLf);
  raw.replace(QChar::LineSeparator, kCrLf);
  return raw;
}

void StatusLog::append(const QString& piece) {
  QString whole = text() + piece;
  box_->setPlainText(whole.replace(kCrLf, QStringLiteral("\n")));
}

}  // namespace cinelark::host
