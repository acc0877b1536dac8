// The demo window's Play flow against a stand-in player control: which members Play
// calls and in which order, the file dialog, the failure boxes, the position slider's
// range and ticks, and the report written to the log.
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

#include "frm_main_fixture.h"

using namespace cinelark::host::test;

namespace {

// In the order in which the report asks for them; the Play test appends this list to its expected
// calls.
const Members kReportMembers{m::GetCurrentSize,   m::GetDefaultSize,  m::GetDeviceName,
                             m::GetDeviceVersion, m::GetFormatLength, m::GetFramePerSecRate,
                             m::GetRate,          m::GetVideoStatus,  m::GetAudioStatus};

}  // namespace

class FrmMainPlayTest : public FrmMainFixture {
  Q_OBJECT

 private slots:
  void PlayWithoutFileCancelled();
  void PlayWithoutFileAccepted();
  void PlayWhilePausedOnlyResumes();
  void PlayWhilePlayingDoesNothing();
  void OpenFailureShowsTheServiceText();
  void PlayFailureClosesTheDevice();
  void TickSpacing_data();
  void TickSpacing();
};

void FrmMainPlayTest::PlayWithoutFileCancelled() {
  Click("cmdPlay");
  QCOMPARE(modal_->file_dialogs, 1);
  // Paused is asked before playing. Both are unscripted and so not True, which leads on to the
  // file dialog; cancelling it ends the flow before OpenMovieWindow.
  QCOMPARE(player_->Members(), (Members{m::IsMoviePaused, m::IsMoviePlaying}));
  QCOMPARE(Control<QLabel>(form_.get(), "lblMovieFile")->text(), QString());
  QVERIFY(Control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(!TimerOn());
}

void FrmMainPlayTest::PlayWithoutFileAccepted() {
  // Three report members get answers. The others stay unscripted, so their log lines end right
  // after the colon.
  player_->Answer(m::GetFramePerSecRate, 25);
  player_->Answer(m::GetRate, 1000);
  player_->Answer(m::GetDeviceName, QStringLiteral("Cinelark Media Engine"));
  modal_->ChooseFile(clip_);
  Click("cmdPlay");
  QCOMPARE(modal_->file_dialogs, 1);
  QCOMPARE(Control<QLabel>(form_.get(), "lblMovieFile")->text(), clip_);
  // The length is read once for the time text and three more times before the video is fitted.
  // Caching it in the window would change this list.
  Members expected{m::IsMoviePaused,       m::IsMoviePlaying, m::OpenMovieWindow, m::GetLengthInSec,
                   m::SecondsAsTimeString, m::GetLengthInSec, m::GetLengthInSec,  m::GetLengthInSec,
                   m::SizeLocateMovie,     m::PlayMovie};
  expected += kReportMembers;
  QCOMPARE(player_->Members(), expected);
  // Positions in the list above: 2 is OpenMovieWindow, 4 is SecondsAsTimeString and 8 is
  // SizeLocateMovie.
  QCOMPARE(player_->Calls()[2].args, (QVariantList{clip_, false}));
  QCOMPARE(player_->Calls()[4].args, QVariantList{250});
  QCOMPARE(player_->Calls()[8].args, start_calls_.last().args);
  QCOMPARE(Text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(Slider("sldPosition")->maximum(), 250);
  // A hundredth of the length: 250 / 100 is 2.5, which rounds to the even 2.
  QCOMPARE(Slider("sldPosition")->tickInterval(), 2);
  QCOMPARE(Slider("sldPosition")->pageStep(), 2);
  QVERIFY(!Control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(TimerOn());
  QVERIFY(modal_->texts.isEmpty());
  // The first two lines come from events that the fake player raises inside OpenMovieWindow and
  // PlayMovie; the rest is the report. Both ends are anchored, so nothing else may be logged.
  const QRegularExpression expected_log(
      "^" + kTime + ":Open Media:\"" + QRegularExpression::escape(clip_) + "\"\n" + kTime +
      ":Play\n\\*{29}\nGetCurrentSize:\nGetDefaultSize:\nGetDeviceName:Cinelark Media Engine\n"
      "GetDeviceVersion:\nGetFormatLength:\nGetFramePerSecRate:25fps\nGetRate:1000\n"
      "GetVideoStatus:\nGetAudioStatus:\n\\*{29}\n$");
  QVERIFY2(expected_log.match(Log()).hasMatch(), qPrintable(Log()));
}

void FrmMainPlayTest::PlayWhilePausedOnlyResumes() {
  ChooseAndPlay();
  Click("cmdPause");
  QCOMPARE(Control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("UnPause"));
  player_->ClearCalls();
  // Paused makes Play resume, and playing then stops the flow, so the file is not opened again.
  player_->Answer(m::IsMoviePaused, -1);
  player_->Answer(m::IsMoviePlaying, -1);
  Click("cmdPlay");
  QCOMPARE(player_->Members(), (Members{m::IsMoviePaused, m::ResumeMovie, m::IsMoviePlaying}));
  QCOMPARE(Control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("Pause"));
}

// Only True (-1) counts as playing: a 1 opens the file again.
void FrmMainPlayTest::PlayWhilePlayingDoesNothing() {
  ChooseAndPlay();
  player_->Answer(m::IsMoviePlaying, -1);
  Click("cmdPlay");
  QCOMPARE(player_->Members(), (Members{m::IsMoviePaused, m::IsMoviePlaying}));
  player_->ClearCalls();
  player_->Answer(m::IsMoviePlaying, 1);
  player_->Answer(m::IsMoviePaused, 1);
  Click("cmdPlay");
  QVERIFY(player_->Members().contains(m::OpenMovieWindow));
  // Paused was answered with 1 too, so this shows that the same strict test for True applies to
  // it.
  QVERIFY(!player_->Members().contains(m::ResumeMovie));
}

void FrmMainPlayTest::OpenFailureShowsTheServiceText() {
  // A non-zero answer also keeps the fake player from raising OpenMedia, which the log check at
  // the end relies on.
  player_->Answer(m::OpenMovieWindow, 275);
  player_->SetErrorText(QStringLiteral("The file cannot be found."));
  ChooseAndPlay();
  QCOMPARE(modal_->texts,
           QStringList{"Cannot open the video file:\r\nThe file cannot be found.\r\n\r\nPlease "
                       "make sure the codec installed correctly, and the video file is correct."});
  QCOMPARE(modal_->titles, QStringList{"Cinelark - Example"});
  QCOMPARE(modal_->icons, QList<QMessageBox::Icon>{QMessageBox::Information});
  // The logo is hidden even when the open fails.
  QVERIFY(!Control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(!TimerOn());
  QVERIFY(!Log().contains("Open Media") && !Log().contains("*"));
}

void FrmMainPlayTest::PlayFailureClosesTheDevice() {
  player_->Answer(m::PlayMovie, 263);
  modal_->ChooseFile(clip_);
  Click("cmdPlay");
  QCOMPARE(modal_->texts, QStringList{"Cannot play this movie"});
  const Members members = player_->Members();
  // Cuts the record at PlayMovie: CloseMovie must be the one call after it, so no report member is
  // asked.
  QCOMPARE(members.mid(members.indexOf(m::PlayMovie)), (Members{m::PlayMovie, m::CloseMovie}));
  // The length text and the slider range are set before PlayMovie, so they stay after it fails.
  QCOMPARE(Text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(Slider("sldPosition")->maximum(), 250);
  QVERIFY(!TimerOn());
  QVERIFY(!Log().contains("*"));
  QVERIFY(Log().contains("Open Media"));
}

void FrmMainPlayTest::TickSpacing_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("spacing");
  QTest::newRow("250 s, 2.5 to even") << 250 << 2;
  QTest::newRow("350 s, 3.5 to even") << 350 << 4;
  QTest::newRow("149 s") << 149 << 1;
  // 0.5 rounds to the even 0, so a clip this short has no spacing at all.
  QTest::newRow("50 s gives 0") << 50 << 0;
  QTest::newRow("failed length -1") << -1 << 0;
}

void FrmMainPlayTest::TickSpacing() {
  QFETCH(int, length);
  QFETCH(int, spacing);
  // Replaces the 250 that init() scripted; the answer counts from the next call on.
  player_->Answer(m::GetLengthInSec, length);
  ChooseAndPlay();
  QCOMPARE(Slider("sldPosition")->tickInterval(), spacing);
  QCOMPARE(Slider("sldPosition")->pageStep(), spacing);
  // A length of -1 is taken as the maximum unchanged, and Qt lowers the slider's minimum to match.
  QCOMPARE(Slider("sldPosition")->maximum(), length);
}

CINELARK_HOST_TEST_MAIN(FrmMainPlayTest)
#include "frm_main_play_test.moc"
