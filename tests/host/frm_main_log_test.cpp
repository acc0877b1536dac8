// The demo window's log against a stand-in player control: text typed into it, the line
// each event writes, and how the report writes the player's numbers.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>

#include "frm_main_fixture.h"
#include "status_log.h"

using namespace cinelark::host;
using namespace cinelark::host::test;

class FrmMainLogTest : public FrmMainFixture {
  Q_OBJECT

 private slots:
  void LogKeepsTypedTextAndOrder();
  void EventLines_data();
  void EventLines();
  void AppendKeepsEarlierLinesExactly_data();
  void AppendKeepsEarlierLinesExactly();
  void ReportFormatsNumbers();
};

void FrmMainLogTest::LogKeepsTypedTextAndOrder() {
  auto* box = Control<QPlainTextEdit>(form_.get(), "txtStatus");
  ChooseAndPlay();
  const QString before = Log();
  // keyClicks() types at the caret, so the caret is moved behind the report first.
  box->moveCursor(QTextCursor::End);
  QTest::keyClicks(box, "my note");
  // The fake player raises Pause inside the call, so the new line is in the log when the click
  // returns. It follows the note directly, with no line break between them.
  Click("cmdPause");
  QVERIFY(Log().startsWith(before + "my note"));
  QVERIFY2(QRegularExpression("my note" + kTime + ":Pause\n$").match(Log()).hasMatch(),
           qPrintable(Log()));
  // The append does not move the caret to the end.
  QCOMPARE(box->textCursor().position(), 0);
}

void FrmMainLogTest::EventLines_data() {
  QTest::addColumn<int>("event");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("line");
  // The arguments arrive as number, then text, but the line shows the text first and the number in
  // parentheses.
  QTest::newRow("Error") << 1 << QVariantList{263, "Bad file"} << ":Error.Bad file(263)\n";
  QTest::newRow("Error negative") << 1 << QVariantList{-5, "x"} << ":Error.x(-5)\n";
  QTest::newRow("OpenMedia") << 2 << QVariantList{"\"a b.mp4\""} << ":Open Media:\"a b.mp4\"\n";
  QTest::newRow("Play") << 3 << QVariantList{} << ":Play\n";
  QTest::newRow("StopPlay") << 4 << QVariantList{} << ":Stop Play\n";
  QTest::newRow("Pause") << 5 << QVariantList{} << ":Pause\n";
  QTest::newRow("UnPause") << 6 << QVariantList{} << ":UnPause\n";
  // An empty expected line means that the event must leave the log untouched.
  QTest::newRow("unknown") << 7 << QVariantList{} << "";
}

void FrmMainLogTest::EventLines() {
  QFETCH(int, event);
  QFETCH(QVariantList, args);
  QFETCH(QString, line);
  // Raised directly, with no member called, so this event's line is the sole text in the log.
  player_->Raise(event, args);
  if (line.isEmpty()) {
    QCOMPARE(Log(), QString());
  } else {
    const QRegularExpression whole("^" + kTime + QRegularExpression::escape(line) + "$");
    QVERIFY2(whole.match(Log()).hasMatch(), qPrintable(Log()));
  }
  // The box holds LF lines; the log's own text ends its lines with CR LF.
  StatusLog status_log(Control<QPlainTextEdit>(form_.get(), "txtStatus"));
  // This StatusLog is new and has appended nothing, so its text must come from the box itself.
  QCOMPARE(status_log.Text(), Log().replace("\n", "\r\n"));
}

void FrmMainLogTest::AppendKeepsEarlierLinesExactly_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("plain blank") << QStringLiteral("\"a b.mp4\"");
  QTest::newRow("no-break space") << QString::fromUtf8("\"a\u00a0b.mp4\"");
  // Blanks outside the quotes show that the ends of a name are not trimmed.
  QTest::newRow("no-break spaces around") << QString::fromUtf8("\u00a0\"ab.mp4\"\u00a0");
}

// A later append leaves every character of the earlier lines as it was.
void FrmMainLogTest::AppendKeepsEarlierLinesExactly() {
  QFETCH(QString, name);
  player_->Raise(cinelark::event_id::OpenMedia, {name});
  player_->Raise(cinelark::event_id::Play, {});
  // Read through StatusLog because toPlainText() turns a no-break space into an ordinary one and
  // would hide the difference.
  const QString text = StatusLog(Control<QPlainTextEdit>(form_.get(), "txtStatus")).Text();
  const QRegularExpression whole("^" + kTime + ":Open Media:" + QRegularExpression::escape(name) +
                                 "\r\n" + kTime + ":Play\r\n$");
  // Anchored at both ends, so exactly these two lines may be present.
  QVERIFY2(whole.match(text).hasMatch(), qPrintable(text));
}

void FrmMainLogTest::ReportFormatsNumbers() {
  player_->Answer(m::GetFramePerSecRate, 0);
  player_->Answer(m::GetRate, -1);
  // The blanks at both ends must reach the log; the line breaks in the check below pin the whole
  // line.
  player_->Answer(m::GetCurrentSize, QStringLiteral(" 0 0 478 267 "));
  ChooseAndPlay();
  QVERIFY2(Log().contains("\nGetCurrentSize: 0 0 478 267 \n"), qPrintable(Log()));
  // Zero and -1 are written like other numbers and not left out or replaced by a text.
  QVERIFY(Log().contains("\nGetFramePerSecRate:0fps\nGetRate:-1\n"));
}

CINELARK_HOST_TEST_MAIN(FrmMainLogTest)
#include "frm_main_log_test.moc"
