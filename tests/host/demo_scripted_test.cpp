// The demo window over the real control and component model, with the scripted media
// service in place of the real one: the commands that the Play flow makes the control
// send, the log the control's events write, and the failure boxes with the service's
// own error text.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>

#include "frm_main.h"
#include "modal_watcher.h"
#include "player.h"
#include "registered_control.h"
#include "scripted_mci.h"
#include "test_support.h"

using namespace cinelark::host;
using namespace cinelark::host::test;

namespace {

// Copies the scripted service's command record into a list, oldest first, so a test can search it
// by index and print it joined when a check fails.
QStringList RecordedCommands() {
  QStringList commands;
  for (size_t i = 0; i < ScriptedCommandCount(); ++i) {
    commands.append(QString::fromUtf8(ScriptedCommand(i)));
  }
  return commands;
}

}  // namespace

class DemoScriptedTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void PlaySendsOpenAndPlay();
  void Failures_data();
  void Failures();

 private:
  void ClickPlay() {
    QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdPlay"), Qt::LeftButton);
  }
  QString Log() const { return Control<QPlainTextEdit>(form_.get(), "txtStatus")->toPlainText(); }

  // Made once in initTestCase() and kept for the whole run, because init() creates the player by
  // its registered name before each test.
  std::unique_ptr<RegisteredControl> registered_;
  std::unique_ptr<FrmMain> form_;
  std::unique_ptr<ModalWatcher> modal_;
  // QTemporaryFile has no file name until it is opened, so initTestCase() opens it. The file stays
  // on disk as long as this member lives.
  QTemporaryFile clip_;
};

void DemoScriptedTest::initTestCase() {
  registered_ = std::make_unique<RegisteredControl>(QStringLiteral(CINELARK_REGSVR),
                                                    QStringLiteral(CINELARK_CONTROL_LIBRARY));
  QVERIFY2(registered_->Ok(), registered_->Output().constData());
  QVERIFY(clip_.open());
}

void DemoScriptedTest::init() {
  ScriptedReset();
  modal_ = std::make_unique<ModalWatcher>();
  form_ = std::make_unique<FrmMain>(Player::Create(QStringLiteral("Cinelark.cVideoPlayer")));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Queued before any click: Play opens the file dialog from inside the click, so the answer has
  // to be waiting by then.
  modal_->ChooseFile(clip_.fileName());
  // Drops the commands sent while the window was built and shown, so RecordedCommands() starts
  // with what the test itself causes.
  ScriptedReset();
}

void DemoScriptedTest::cleanup() {
  // The window goes first, so the watcher is still there while the window is torn down.
  form_.reset();
  modal_.reset();
}

void DemoScriptedTest::PlaySendsOpenAndPlay() {
  ClickPlay();
  QVERIFY2(modal_->texts.isEmpty(), qPrintable(modal_->texts.join("|")));
  const QStringList commands = RecordedCommands();
  const QString open = "open \"" + clip_.fileName() + "\" type mpegvideo alias movie parent ";
  qsizetype opened = -1;
  for (qsizetype i = 0; i < commands.size(); ++i) {
    // The text after "parent " is not known beforehand, so just the two ends are compared. With no
    // break, the last matching open wins.
    if (commands[i].startsWith(open) && commands[i].endsWith(" style child ")) opened = i;
  }
  // Zero fails as well as -1, because the next check reads the command just before the open.
  QVERIFY2(opened > 0, qPrintable(commands.join("|")));
  QCOMPARE(commands[opened - 1], QStringLiteral("close movie"));
  // Searching from the open onwards keeps an earlier play command from satisfying the check.
  QVERIFY(commands.mid(opened).contains(QStringLiteral("play movie")));
  const QString time = QStringLiteral("\\d{2}:\\d{2}:\\d{2}");
  // Anchored at the start but not at the end: the rest of the report depends on the service's
  // answers.
  const QRegularExpression lines("^" + time + ":Open Media:\"" +
                                 QRegularExpression::escape(clip_.fileName()) + "\"\n" + time +
                                 ":Play\n\\*{29}\nGetCurrentSize:");
  QVERIFY2(lines.match(Log()).hasMatch(), qPrintable(Log()));
}

void DemoScriptedTest::Failures_data() {
  QTest::addColumn<QString>("failing");  // the command that fails, "*" for every one
  QTest::addColumn<QString>("box");
  QTest::newRow("open") << "*"
                        << "Cannot open the video file:\r\nThe file is not there.\r\n\r\nPlease "
                           "make sure the codec installed correctly, and the video file is "
                           "correct.";
  QTest::newRow("play") << "play movie"
                        << "Cannot play this movie";
}

void DemoScriptedTest::Failures() {
  QFETCH(QString, failing);
  QFETCH(QString, box);
  // Both rows fail with 275, but just the open box quotes this text. The play box has fixed
  // wording.
  ScriptedSetMessage(275, "The file is not there.", kScriptedWrite);
  ScriptedOn(failing.toUtf8().constData(), 275, "", kScriptedNothing, 0);
  ClickPlay();
  QCOMPARE(modal_->texts, QStringList{box});
  // Asterisks frame the report, so their absence shows that a failed Play writes none.
  QVERIFY(!Log().contains("*"));
  // When play fails the device is already open, so the flow must end by closing it.
  if (failing == QStringLiteral("play movie")) {
    QCOMPARE(RecordedCommands().constLast(), QStringLiteral("close movie"));
  }
}

CINELARK_HOST_TEST_MAIN(DemoScriptedTest)
#include "demo_scripted_test.moc"
