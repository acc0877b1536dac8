// The demo with everything real: the control through the component model, the media
// service on GStreamer, a generated clip, an X server. Play shows the test pattern inside
// the player's surface, the slider and position box follow, Pause and Stop work, and the
// log holds the lines of each step.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "cinelark/video_player_ids.h"
#include "frm_main.h"
#include "modal_watcher.h"
#include "player.h"
#include "registered_control.h"
#include "test_support.h"

using namespace cinelark::host;
using namespace cinelark::host::test;
namespace m = cinelark::member_id;

namespace {

// Share of the pixels in `image` that are clearly coloured (the test pattern's bars),
// as opposed to the black of an empty surface or grey.
double ColouredShare(const QImage& image) {
  qint64 coloured = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int high = std::max({c.red(), c.green(), c.blue()});
      const int low = std::min({c.red(), c.green(), c.blue()});
      if (high - low > 80) ++coloured;
    }
  }
  const qint64 all = qint64{image.width()} * image.height();
  return all == 0 ? 0 : static_cast<double>(coloured) / static_cast<double>(all);
}

}  // namespace

class DemoEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void PlayPauseStop();
  void PlayAfterStopWhilePlaying();
  void ClosingWhilePlaying();

 private:
  // Shows the demo with a real control; the file dialog will choose `clip`.
  bool ShowDemo(ModalWatcher& modal, const QString& clip);
  // What the X server shows inside the player control.
  QImage PlayerPixels() const;
  QString Log() const { return Control<QPlainTextEdit>(form_.get(), "txtStatus")->toPlainText(); }

  std::unique_ptr<RegisteredControl> registered_;
  std::unique_ptr<FrmMain> form_;
  Player* player_ = nullptr;
};

void DemoEndToEndTest::initTestCase() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    QSKIP("needs an X display (run under scripts/test-env.sh)");
  }
  registered_ = std::make_unique<RegisteredControl>(QStringLiteral(CINELARK_REGSVR),
                                                    QStringLiteral(CINELARK_CONTROL_LIBRARY));
  QVERIFY2(registered_->Ok(), registered_->Output().constData());
}

bool DemoEndToEndTest::ShowDemo(ModalWatcher& modal, const QString& clip) {
  std::unique_ptr<Player> player = Player::Create(QStringLiteral("Cinelark.cVideoPlayer"));
  player_ = player.get();
  modal.ChooseFile(clip);
  form_ = std::make_unique<FrmMain>(std::move(player));
  form_->show();
  return QTest::qWaitForWindowExposed(form_.get());
}

QImage DemoEndToEndTest::PlayerPixels() const {
  QWidget* video = player_->Widget();
  const QPoint at = video->mapTo(form_.get(), QPoint(0, 0));
  return form_->screen()
      ->grabWindow(form_->winId(), at.x(), at.y(), video->width(), video->height())
      .toImage();
}

void DemoEndToEndTest::PlayPauseStop() {
  const QString clip = qEnvironmentVariable("CINELARK_TEST_MEDIA") + "/clip320.mp4";
  QVERIFY(QFile::exists(clip));
  ModalWatcher modal;
  QVERIFY(ShowDemo(modal, clip));
  QVERIFY2(modal.texts.isEmpty(), qPrintable(modal.texts.join("|")));
  QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdPlay"), Qt::LeftButton);
  QVERIFY2(modal.texts.isEmpty(), qPrintable(modal.texts.join("|")));
  QCOMPARE(Control<QLabel>(form_.get(), "lblMovieFile")->text(), clip);
  QCOMPARE(Control<QLineEdit>(form_.get(), "lblTotal")->text(), QStringLiteral("0:00:05"));
  QCOMPARE(Control<QSlider>(form_.get(), "sldPosition")->maximum(), 5);

  // The video fills the player: the pattern's colours cover most of it.
  QTRY_VERIFY_WITH_TIMEOUT(ColouredShare(PlayerPixels()) > 0.3, 20000);
  // The timer moves the slider and the position box once a second.
  QTRY_VERIFY_WITH_TIMEOUT(Control<QSlider>(form_.get(), "sldPosition")->value() >= 1, 20000);
  QVERIFY(Control<QLineEdit>(form_.get(), "lblPos")->text() != QStringLiteral("0:00:00"));
  // CINELARK_SCREENSHOT=FILE keeps a picture of the playing window (for the README).
  if (const QString shot = qEnvironmentVariable("CINELARK_SCREENSHOT"); !shot.isEmpty()) {
    QVERIFY(form_->screen()->grabWindow(form_->winId()).save(shot));
  }

  QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdPause"), Qt::LeftButton);
  QCOMPARE(player_->CallText(m::GetStatus), QStringLiteral("Paused"));
  QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdStop"), Qt::LeftButton);
  QVERIFY(!Control<QTimer>(form_.get(), "Timer1")->isActive());
  QCOMPARE(Control<QSlider>(form_.get(), "sldPosition")->value(), 0);
  QVERIFY(modal.texts.isEmpty());
  QVERIFY(!player_->CallBool(m::IsMoviePlaying));  // Stop closed the device

  const QString time = QStringLiteral("\\d{2}:\\d{2}:\\d{2}");
  const QRegularExpression lines(
      "^" + time + ":Open Media:\"" + QRegularExpression::escape(clip) + "\"\n" + time +
      ":Play\n\\*{29}\nGetCurrentSize:[^\n]*\nGetDefaultSize:0 0 320 240\n"
      "GetDeviceName:Cinelark Media Engine\nGetDeviceVersion:[^\n]+\nGetFormatLength:[^\n]+\n"
      "GetFramePerSecRate:25fps\nGetRate:1000\nGetVideoStatus:on\nGetAudioStatus:on\n\\*{29}\n" +
      time + ":Pause\n" + time + ":Stop Play\n$");
  QVERIFY2(lines.match(Log()).hasMatch(), qPrintable(Log()));
  form_.reset();
}

// Stop while the clip plays closes the device; the next Play opens the file afresh and
// plays it. (Play asks whether the movie plays first: the query of the closed device
// fails, and its empty reply must not read as the "playing" of the query before it.)
void DemoEndToEndTest::PlayAfterStopWhilePlaying() {
  const QString clip = qEnvironmentVariable("CINELARK_TEST_MEDIA") + "/clip320.mp4";
  ModalWatcher modal;
  QVERIFY(ShowDemo(modal, clip));
  auto* play = Control<QPushButton>(form_.get(), "cmdPlay");
  QTest::mouseClick(play, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(player_->CallBool(m::IsMoviePlaying), 20000);
  QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdStop"), Qt::LeftButton);
  QVERIFY(!Control<QTimer>(form_.get(), "Timer1")->isActive());

  QTest::mouseClick(play, Qt::LeftButton);
  QVERIFY2(modal.texts.isEmpty(), qPrintable(modal.texts.join("|")));
  QVERIFY(Control<QTimer>(form_.get(), "Timer1")->isActive());
  QVERIFY(player_->CallBool(m::IsMoviePlaying));
  QTRY_VERIFY_WITH_TIMEOUT(player_->CallLong(m::GetPositionInSec) >= 1, 20000);
  QCOMPARE(Log().count(QStringLiteral(":Open Media:")), 2);
  QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdStop"), Qt::LeftButton);
  form_.reset();
}

// Closing the window while the clip plays ends cleanly (the program ends there): the
// video window inside the player goes with the player's surface, and the process lives on
// without X errors while the device, which outlives the control, keeps running.
void DemoEndToEndTest::ClosingWhilePlaying() {
  const QString clip = qEnvironmentVariable("CINELARK_TEST_MEDIA") + "/clip320.mp4";
  ModalWatcher modal;
  QVERIFY(ShowDemo(modal, clip));
  QTest::mouseClick(Control<QPushButton>(form_.get(), "cmdPlay"), Qt::LeftButton);
  QVERIFY2(modal.texts.isEmpty(), qPrintable(modal.texts.join("|")));
  QVERIFY(Control<QTimer>(form_.get(), "Timer1")->isActive());
  // The video window draws inside the player when the window closes.
  QTRY_VERIFY_WITH_TIMEOUT(ColouredShare(PlayerPixels()) > 0.3, 20000);
  QVERIFY(form_->close());
  form_.reset();
  player_ = nullptr;
  QTest::qWait(500);  // the device plays on: several frames for a window gone with the player
  QVERIFY(Player::Create(QStringLiteral("Cinelark.cVideoPlayer")) != nullptr);
}

CINELARK_HOST_TEST_MAIN(DemoEndToEndTest)
#include "demo_end_to_end_test.moc"
