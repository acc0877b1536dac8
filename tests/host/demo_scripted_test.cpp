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

QStringList recordedCommands() {
  QStringList commands;
  for (size_t i = 0; i < scripted_command_count(); ++i) {
    commands.append(QString::fromUtf8(scripted_command(i)));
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
  void playSendsOpenAndPlay();
  void failures_data();
  void failures();

 private:
  void clickPlay() {
    QTest::mouseClick(control<QPushButton>(form_.get(), "cmdPlay"), Qt::LeftButton);
  }
  QString log() const { return control<QPlainTextEdit>(form_.get(), "txtStatus")->toPlainText(); }

  std::unique_ptr<RegisteredControl> registered_;
  std::unique_ptr<FrmMain> form_;
  std::unique_ptr<ModalWatcher> modal_;
  QTemporaryFile clip_;
};

void DemoScriptedTest::initTestCase() {
  registered_ = std::make_unique<RegisteredControl>(QStringLiteral(CINELARK_REGSVR),
                                                    QStringLiteral(CINELARK_CONTROL_LIBRARY));
  QVERIFY2(registered_->ok(), registered_->output().constData());
  QVERIFY(clip_.open());
}

void DemoScriptedTest::init() {
  scripted_reset();
  modal_ = std::make_unique<ModalWatcher>();
  form_ = std::make_unique<FrmMain>(Player::create(QStringLiteral("Cinelark.cVideoPlayer")));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  modal_->chooseFile(clip_.fileName());
  scripted_reset();
}

void DemoScriptedTest::cleanup() {
  form_.reset();
  modal_.reset();
}

void DemoScriptedTest::playSendsOpenAndPlay() {
  clickPlay();
  QVERIFY2(modal_->texts.isEmpty(), qPrintable(modal_->texts.join("|")));
  const QStringList commands = recordedCommands();
  const QString open = "open \"" + clip_.fileName() + "\" type mpegvideo alias movie parent ";
  qsizetype opened = -1;
  for (qsizetype i = 0; i < commands.size(); ++i) {
    if (commands[i].startsWith(open) && commands[i].endsWith(" style child ")) opened = i;
  }
  QVERIFY2(opened > 0, qPrintable(commands.join("|")));
  QCOMPARE(commands[opened - 1], QStringLiteral("close movie"));
  QVERIFY(commands.mid(opened).contains(QStringLiteral("play movie")));
  const QString time = QStringLiteral("\\d{2}:\\d{2}:\\d{2}");
  const QRegularExpression lines("^" + time + ":Open Media:\"" +
                                 QRegularExpression::escape(clip_.fileName()) + "\"\n" + time +
                                 ":Play\n\\*{29}\nGetCurrentSize:");
  QVERIFY2(lines.match(log()).hasMatch(), qPrintable(log()));
}

void DemoScriptedTest::failures_data() {
  QTest::addColumn<QString>("failing");  // the command that fails, "*" for every one
  QTest::addColumn<QString>("box");
  QTest::newRow("open") << "*"
                        << "Cannot open the video file:\r\nThe file is not there.\r\n\r\nPlease "
                           "make sure the codec installed correctly, and the video file is "
                           "correct.";
  QTest::newRow("play") << "play movie"
                        << "Cannot play this movie";
}

void DemoScriptedTest::failures() {
  QFETCH(QString, failing);
  QFETCH(QString, box);
  scripted_set_message(275, "The file is not there.", SCRIPTED_WRITE);
  scripted_on(failing.toUtf8().constData(), 275, "", SCRIPTED_NOTHING, 0);
  clickPlay();
  QCOMPARE(modal_->texts, QStringList{box});
  QVERIFY(!log().contains("*"));
  if (failing == QStringLiteral("play movie")) {
    QCOMPARE(recordedCommands().constLast(), QStringLiteral("close movie"));
  }
}

CINELARK_HOST_TEST_MAIN(DemoScriptedTest)
#include "demo_scripted_test.moc"
