// The demo window's Play flow against a stand-in player control: which members Play
// calls and in which order, the file dialog, the failure boxes, the position slider's
// range and ticks, and the report written to the log.
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

#include "frm_main_fixture.h"

using namespace cinelark::host::test;

namespace {

const Members kReportMembers{m::GetCurrentSize,   m::GetDefaultSize,  m::GetDeviceName,
                             m::GetDeviceVersion, m::GetFormatLength, m::GetFramePerSecRate,
                             m::GetRate,          m::GetVideoStatus,  m::GetAudioStatus};

}  // namespace

class FrmMainPlayTest : public FrmMainFixture {
  Q_OBJECT

 private slots:
  void playWithoutFileCancelled();
  void playWithoutFileAccepted();
  void playWhilePausedOnlyResumes();
  void playWhilePlayingDoesNothing();
  void openFailureShowsTheServiceText();
  void playFailureClosesTheDevice();
  void tickSpacing_data();
  void tickSpacing();
};

void FrmMainPlayTest::playWithoutFileCancelled() {
  click("cmdPlay");
  QCOMPARE(modal_->fileDialogs, 1);
  QCOMPARE(player_->members(), (Members{m::IsMoviePaused, m::IsMoviePlaying}));
  QCOMPARE(control<QLabel>(form_.get(), "lblMovieFile")->text(), QString());
  QVERIFY(control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(!timerOn());
}

void FrmMainPlayTest::playWithoutFileAccepted() {
  player_->answer(m::GetFramePerSecRate, 25);
  player_->answer(m::GetRate, 1000);
  player_->answer(m::GetDeviceName, QStringLiteral("Cinelark Media Engine"));
  modal_->chooseFile(clip_);
  click("cmdPlay");
  QCOMPARE(modal_->fileDialogs, 1);
  QCOMPARE(control<QLabel>(form_.get(), "lblMovieFile")->text(), clip_);
  Members expected{m::IsMoviePaused,       m::IsMoviePlaying, m::OpenMovieWindow, m::GetLengthInSec,
                   m::SecondsAsTimeString, m::GetLengthInSec, m::GetLengthInSec,  m::GetLengthInSec,
                   m::SizeLocateMovie,     m::PlayMovie};
  expected += kReportMembers;
  QCOMPARE(player_->members(), expected);
  QCOMPARE(player_->calls()[2].args, (QVariantList{clip_, false}));
  QCOMPARE(player_->calls()[4].args, QVariantList{250});
  QCOMPARE(player_->calls()[8].args, startCalls_.last().args);
  QCOMPARE(text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(slider("sldPosition")->maximum(), 250);
  QCOMPARE(slider("sldPosition")->tickInterval(), 2);
  QCOMPARE(slider("sldPosition")->pageStep(), 2);
  QVERIFY(!control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(timerOn());
  QVERIFY(modal_->texts.isEmpty());
  const QRegularExpression expectedLog(
      "^" + kTime + ":Open Media:\"" + QRegularExpression::escape(clip_) + "\"\n" + kTime +
      ":Play\n\\*{29}\nGetCurrentSize:\nGetDefaultSize:\nGetDeviceName:Cinelark Media Engine\n"
      "GetDeviceVersion:\nGetFormatLength:\nGetFramePerSecRate:25fps\nGetRate:1000\n"
      "GetVideoStatus:\nGetAudioStatus:\n\\*{29}\n$");
  QVERIFY2(expectedLog.match(log()).hasMatch(), qPrintable(log()));
}

void FrmMainPlayTest::playWhilePausedOnlyResumes() {
  chooseAndPlay();
  click("cmdPause");
  QCOMPARE(control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("UnPause"));
  player_->clearCalls();
  player_->answer(m::IsMoviePaused, -1);
  player_->answer(m::IsMoviePlaying, -1);
  click("cmdPlay");
  QCOMPARE(player_->members(), (Members{m::IsMoviePaused, m::ResumeMovie, m::IsMoviePlaying}));
  QCOMPARE(control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("Pause"));
}

// Only True (-1) counts as playing: a 1 opens the file again.
void FrmMainPlayTest::playWhilePlayingDoesNothing() {
  chooseAndPlay();
  player_->answer(m::IsMoviePlaying, -1);
  click("cmdPlay");
  QCOMPARE(player_->members(), (Members{m::IsMoviePaused, m::IsMoviePlaying}));
  player_->clearCalls();
  player_->answer(m::IsMoviePlaying, 1);
  player_->answer(m::IsMoviePaused, 1);
  click("cmdPlay");
  QVERIFY(player_->members().contains(m::OpenMovieWindow));
  QVERIFY(!player_->members().contains(m::ResumeMovie));
}

void FrmMainPlayTest::openFailureShowsTheServiceText() {
  player_->answer(m::OpenMovieWindow, 275);
  player_->setErrorText(QStringLiteral("The file cannot be found."));
  chooseAndPlay();
  QCOMPARE(modal_->texts,
           QStringList{"Cannot open the video file:\r\nThe file cannot be found.\r\n\r\nPlease "
                       "make sure the codec installed correctly, and the video file is correct."});
  QCOMPARE(modal_->titles, QStringList{"Cinelark - Example"});
  QCOMPARE(modal_->icons, QList<QMessageBox::Icon>{QMessageBox::Information});
  QVERIFY(!control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(!timerOn());
  QVERIFY(!log().contains("Open Media") && !log().contains("*"));
}

void FrmMainPlayTest::playFailureClosesTheDevice() {
  player_->answer(m::PlayMovie, 263);
  modal_->chooseFile(clip_);
  click("cmdPlay");
  QCOMPARE(modal_->texts, QStringList{"Cannot play this movie"});
  const Members members = player_->members();
  QCOMPARE(members.mid(members.indexOf(m::PlayMovie)), (Members{m::PlayMovie, m::CloseMovie}));
  QCOMPARE(text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(slider("sldPosition")->maximum(), 250);
  QVERIFY(!timerOn());
  QVERIFY(!log().contains("*"));
  QVERIFY(log().contains("Open Media"));
}

void FrmMainPlayTest::tickSpacing_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("spacing");
  QTest::newRow("250 s, 2.5 to even") << 250 << 2;
  QTest::newRow("350 s, 3.5 to even") << 350 << 4;
  QTest::newRow("149 s") << 149 << 1;
  QTest::newRow("50 s gives 0") << 50 << 0;
  QTest::newRow("failed length -1") << -1 << 0;
}

void FrmMainPlayTest::tickSpacing() {
  QFETCH(int, length);
  QFETCH(int, spacing);
  player_->answer(m::GetLengthInSec, length);
  chooseAndPlay();
  QCOMPARE(slider("sldPosition")->tickInterval(), spacing);
  QCOMPARE(slider("sldPosition")->pageStep(), spacing);
  QCOMPARE(slider("sldPosition")->maximum(), length);
}

CINELARK_HOST_TEST_MAIN(FrmMainPlayTest)
#include "frm_main_play_test.moc"
