// The demo window's transport against a stand-in player control: Pause, Stop and Full
// Screen, the timer's tick, the sliders, check boxes, frame steps, About, and a run-time
// error from the player.
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSlider>
#include <limits>

#include "frm_main_fixture.h"

using namespace cinelark::host::test;

// Drives the main window through its real widgets and checks what reaches the player, in which
// order and with which arguments. Tests that need an open movie begin with ChooseAndPlay, which
// leaves the recorded call list empty, so the comparisons after it count only what the test itself
// caused. Answers are planted in the player before the click or tick that reads them. Message
// boxes are read back from modal_ after the click that raised them.
class FrmMainTransportTest : public FrmMainFixture {
  Q_OBJECT

 private slots:
  void PauseStopPause();
  void StopResetsSliderTimerAndFlag();
  // Qt Test pairs a slot with its _data slot by name and runs it once for each row, so the two
  // must be renamed together.
  void FullScreenTicks_data();
  void FullScreenTicks();
  void TickFollowsThePosition();
  void PositionSliderPressReleaseClick();
  void VolumeSliderSetsVolume();
  void CheckBoxes_data();
  void CheckBoxes();
  void BackAndNextStepByFrames_data();
  void BackAndNextStepByFrames();
  void AboutResumesAndShowsVersion();
  void RunTimeErrorIsShownAndWindowGoesOn();
};

void FrmMainTransportTest::PauseStopPause() {
  ChooseAndPlay();
  Click("cmdPause");
  Click("cmdStop");
  // This second press resumes although Stop came between: the paused state outlives Stop.
  Click("cmdPause");
  QCOMPARE(player_->Members(),
           (Members{m::PauseMovie, m::SetPositionTo, m::StopMovie, m::CloseMovie, m::ResumeMovie}));
  QCOMPARE(Control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("Pause"));
  // Only the end is anchored, so log lines written earlier by ChooseAndPlay may precede these
  // three.
  const QRegularExpression lines(kTime + ":Pause\n" + kTime + ":Stop Play\n" + kTime +
                                 ":UnPause\n$");
  QVERIFY2(lines.match(Log()).hasMatch(), qPrintable(Log()));
}

void FrmMainTransportTest::StopResetsSliderTimerAndFlag() {
  // Lies inside the slider's range of 250, so the tick can show it unclamped and the later 0 is a
  // real change.
  player_->Answer(m::GetPositionInSec, 100);
  ChooseAndPlay();
  Click("cmdFullScreen");
  TickOnce();
  QCOMPARE(Slider("sldPosition")->value(), 100);
  player_->ClearCalls();
  Click("cmdStop");
  QCOMPARE(player_->Members(), (Members{m::SetPositionTo, m::StopMovie, m::CloseMovie}));
  QCOMPARE(player_->Calls()[0].args, QVariantList{0});
  QCOMPARE(Slider("sldPosition")->value(), 0);
  QVERIFY(!TimerOn());
  // Stop keeps the position text, the length text and the slider's range.
  QCOMPARE(Text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(Slider("sldPosition")->maximum(), 250);
}

void FrmMainTransportTest::FullScreenTicks_data() {
  QTest::addColumn<QString>("status");
  QTest::addColumn<bool>("stopFirst");
  QTest::addColumn<bool>("resumes");
  QTest::newRow("stopped") << "Stopped" << false << true;
  // Together with the next row this fixes how the status is compared: surrounding blanks are
  // ignored, but case matters.
  QTest::newRow("blanks around") << "  Stopped " << false << true;
  QTest::newRow("other case") << "stopped" << false << false;
  QTest::newRow("playing") << "Playing" << false << false;
  // Stop ends full-screen mode, so the same status that resumes in the first row must not resume
  // here.
  QTest::newRow("after Stop") << "Stopped" << true << false;
}

void FrmMainTransportTest::FullScreenTicks() {
  QFETCH(QString, status);
  QFETCH(bool, stopFirst);
  QFETCH(bool, resumes);
  ChooseAndPlay();
  Click("cmdFullScreen");
  QCOMPARE(player_->Members(), Members{m::PlayFullScreen});
  if (stopFirst) Click("cmdStop");
  player_->Answer(m::GetStatus, status);
  // Drops the calls made by Full Screen and by Stop, leaving those of the two ticks.
  player_->ClearCalls();
  TickOnce();
  TickOnce();
  // The status is asked for on every tick, also after Stop; only the resume depends on the mode.
  Members once{m::GetPositionInSec, m::GetPositionInSec, m::SecondsAsTimeString, m::GetStatus};
  if (resumes) once.append(m::ResumeMovie);
  // Two identical rounds show that a resume does not end full-screen mode: the second tick resumes
  // again.
  QCOMPARE(player_->Members(), once + once);
}

void FrmMainTransportTest::TickFollowsThePosition() {
  ChooseAndPlay();
  player_->Answer(m::GetPositionInSec, 42);
  player_->Answer(m::SecondsAsTimeString, QStringLiteral("0:00:42"));
  TickOnce();
  QCOMPARE(Slider("sldPosition")->value(), 42);
  QCOMPARE(Text("lblPos"), QStringLiteral("0:00:42"));
  QCOMPARE(player_->CallsOf(m::SecondsAsTimeString)[0].args, QVariantList{42});
  // A position past the range leaves the thumb at the end.
  player_->Answer(m::GetPositionInSec, 900);
  TickOnce();
  QCOMPARE(Slider("sldPosition")->value(), 250);
}

void FrmMainTransportTest::PositionSliderPressReleaseClick() {
  ChooseAndPlay();
  QSlider* position = Slider("sldPosition");
  // A press on the track near its end moves the thumb one large change towards it.
  QStyleOptionSlider option;
  // The slider's own option set-up is protected in Qt, so the fields the style needs for the
  // groove are filled in by hand.
  option.initFrom(position);
  option.orientation = Qt::Horizontal;
  option.maximum = position->maximum();
  option.tickPosition = position->tickPosition();
  const QRect groove = position->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, position);
  const QPoint near_end(groove.right() - 4, groove.center().y());
  QTest::mousePress(position, Qt::LeftButton, {}, near_end);
  // While the button is held the timer is off and nothing is sent; the seek waits for the release.
  QVERIFY(!TimerOn());
  QVERIFY(player_->Calls().isEmpty());
  QTest::mouseRelease(position, Qt::LeftButton, {}, near_end);
  QVERIFY(TimerOn());
  const QList<RecordedCall> seeks = player_->CallsOf(m::SetPositionTo);
  QCOMPARE(seeks.size(), 1);
  // Rules out a press that missed the track, which would let the next comparison pass with 0.
  QVERIFY(position->value() > 0);
  QCOMPARE(seeks[0].args, QVariantList{position->value()});
  // After Stop a press and release turns the timer on again, with nothing open.
  Click("cmdStop");
  QTest::mouseClick(position, Qt::LeftButton, {}, near_end);
  QVERIFY(TimerOn());
}

void FrmMainTransportTest::VolumeSliderSetsVolume() {
  QSlider* volume = Slider("Slider1");
  volume->setFocus();
  QTest::keyClick(volume, Qt::Key_PageDown);
  QTest::keyClick(volume, Qt::Key_Left);
  const QList<RecordedCall> calls = player_->CallsOf(m::SetVolume);
  QCOMPARE(calls.size(), 2);
  // The large step down must arrive as exactly 900; the small step is checked only against the
  // slider's own value.
  QCOMPARE(calls[0].args, QVariantList{900});
  QCOMPARE(calls[1].args, QVariantList{volume->value()});
  // The left and right volume boxes do nothing.
  Control<QLineEdit>(form_.get(), "txtLeftVol")->setText("5");
  QTest::keyClick(Control<QLineEdit>(form_.get(), "txtRightVol"), Qt::Key_Return);
  QCOMPARE(player_->Calls().size(), 2);
}

void FrmMainTransportTest::CheckBoxes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Members>("members");
  QTest::newRow("audio") << "chkAudioMode" << Members{m::SetAudioOff, m::SetAudioOn};
  QTest::newRow("video") << "chkVideoMode" << Members{m::SetVideoOff, m::SetVideoOn};
}

void FrmMainTransportTest::CheckBoxes() {
  QFETCH(QString, name);
  QFETCH(Members, members);
  auto* box = form_->findChild<QCheckBox*>(name);
  QTest::mouseClick(box, Qt::LeftButton);
  // The first click unchecks the box, so it starts checked and the Off call comes first.
  QVERIFY(!box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  QCOMPARE(player_->Members(), members);
}

void FrmMainTransportTest::BackAndNextStepByFrames_data() {
  QTest::addColumn<QString>("frames");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QVariantList>("sent");
  QTest::newRow("next 60") << "60"
                           << "cmdGotoNext" << QVariantList{60};
  QTest::newRow("back 60") << "60"
                           << "cmdBack" << QVariantList{-60};
  QTest::newRow("back negative") << "-5"
                                 << "cmdBack" << QVariantList{5};
  // Back sends the negated number, and 2147483648 is one more than a 32-bit integer holds, so a
  // message appears and no step is sent. Next passes the same minimum on unchanged.
  QTest::newRow("back Long minimum") << "-2147483648"
                                     << "cmdBack" << QVariantList{};
  QTest::newRow("next Long minimum")
      << "-2147483648"
      << "cmdGotoNext" << QVariantList{std::numeric_limits<int>::min()};
  QTest::newRow("not a number") << "six"
                                << "cmdGotoNext" << QVariantList{};
}

void FrmMainTransportTest::BackAndNextStepByFrames() {
  QFETCH(QString, frames);
  QFETCH(QString, button);
  QFETCH(QVariantList, sent);
  Control<QLineEdit>(form_.get(), "txtJumpFrame")->setText(frames);
  Click(qPrintable(button));
  const QList<RecordedCall> steps = player_->CallsOf(m::StepFrames);
  // An empty list marks the rows that must end in one message box with no player call at all.
  if (sent.isEmpty()) {
    QVERIFY(player_->Calls().isEmpty());
    QCOMPARE(modal_->texts.size(), 1);
  } else {
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].args, sent);
    QVERIFY(modal_->texts.isEmpty());
  }
}

void FrmMainTransportTest::AboutResumesAndShowsVersion() {
  Click("Command1");
  // The resume is sent even though nothing was opened or paused.
  QCOMPARE(player_->Members(), Members{m::ResumeMovie});
  QCOMPARE(modal_->texts.size(), 1);
  QVERIFY(modal_->texts[0].startsWith("Cinelark Example\nVersion "));
}

void FrmMainTransportTest::RunTimeErrorIsShownAndWindowGoesOn() {
  player_->Fail(m::IsMoviePaused, 48, QStringLiteral("The media service cannot be loaded."));
  Click("cmdPlay");
  QCOMPARE(modal_->texts,
           QStringList{"Run-time error '48':\n\nThe media service cannot be loaded."});
  // The failing call is the first one Play makes, and the error ends the handler there.
  QCOMPARE(player_->Members(), Members{m::IsMoviePaused});
  Click("cmdStop");
  // The failed call plus Stop's three, 1 + 3 = 4, shows that the window still handles clicks.
  QCOMPARE(player_->Members().size(), 4);
}

// The class with Q_OBJECT lives in a .cpp file, so the .moc include after this line has to stay,
// or its meta-object code is missing at link time.
CINELARK_HOST_TEST_MAIN(FrmMainTransportTest)
#include "frm_main_transport_test.moc"
