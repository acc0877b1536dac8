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

class FrmMainTransportTest : public FrmMainFixture {
  Q_OBJECT

 private slots:
  void pauseStopPause();
  void stopResetsSliderTimerAndFlag();
  void fullScreenTicks_data();
  void fullScreenTicks();
  void tickFollowsThePosition();
  void positionSliderPressReleaseClick();
  void volumeSliderSetsVolume();
  void checkBoxes_data();
  void checkBoxes();
  void backAndNextStepByFrames_data();
  void backAndNextStepByFrames();
  void aboutResumesAndShowsVersion();
  void runTimeErrorIsShownAndWindowGoesOn();
};

void FrmMainTransportTest::pauseStopPause() {
  chooseAndPlay();
  click("cmdPause");
  click("cmdStop");
  click("cmdPause");
  QCOMPARE(player_->members(),
           (Members{m::PauseMovie, m::SetPositionTo, m::StopMovie, m::CloseMovie, m::ResumeMovie}));
  QCOMPARE(control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("Pause"));
  const QRegularExpression lines(kTime + ":Pause\n" + kTime + ":Stop Play\n" + kTime +
                                 ":UnPause\n$");
  QVERIFY2(lines.match(log()).hasMatch(), qPrintable(log()));
}

void FrmMainTransportTest::stopResetsSliderTimerAndFlag() {
  player_->answer(m::GetPositionInSec, 100);
  chooseAndPlay();
  click("cmdFullScreen");
  tickOnce();
  QCOMPARE(slider("sldPosition")->value(), 100);
  player_->clearCalls();
  click("cmdStop");
  QCOMPARE(player_->members(), (Members{m::SetPositionTo, m::StopMovie, m::CloseMovie}));
  QCOMPARE(player_->calls()[0].args, QVariantList{0});
  QCOMPARE(slider("sldPosition")->value(), 0);
  QVERIFY(!timerOn());
  // Stop keeps the position text, the length text and the slider's range.
  QCOMPARE(text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(slider("sldPosition")->maximum(), 250);
}

void FrmMainTransportTest::fullScreenTicks_data() {
  QTest::addColumn<QString>("status");
  QTest::addColumn<bool>("stopFirst");
  QTest::addColumn<bool>("resumes");
  QTest::newRow("stopped") << "Stopped" << false << true;
  QTest::newRow("blanks around") << "  Stopped " << false << true;
  QTest::newRow("other case") << "stopped" << false << false;
  QTest::newRow("playing") << "Playing" << false << false;
  QTest::newRow("after Stop") << "Stopped" << true << false;
}

void FrmMainTransportTest::fullScreenTicks() {
  QFETCH(QString, status);
  QFETCH(bool, stopFirst);
  QFETCH(bool, resumes);
  chooseAndPlay();
  click("cmdFullScreen");
  QCOMPARE(player_->members(), Members{m::PlayFullScreen});
  if (stopFirst) click("cmdStop");
  player_->answer(m::GetStatus, status);
  player_->clearCalls();
  tickOnce();
  tickOnce();
  Members once{m::GetPositionInSec, m::GetPositionInSec, m::SecondsAsTimeString, m::GetStatus};
  if (resumes) once.append(m::ResumeMovie);
  QCOMPARE(player_->members(), once + once);
}

void FrmMainTransportTest::tickFollowsThePosition() {
  chooseAndPlay();
  player_->answer(m::GetPositionInSec, 42);
  player_->answer(m::SecondsAsTimeString, QStringLiteral("0:00:42"));
  tickOnce();
  QCOMPARE(slider("sldPosition")->value(), 42);
  QCOMPARE(text("lblPos"), QStringLiteral("0:00:42"));
  QCOMPARE(player_->callsOf(m::SecondsAsTimeString)[0].args, QVariantList{42});
  // A position past the range leaves the thumb at the end.
  player_->answer(m::GetPositionInSec, 900);
  tickOnce();
  QCOMPARE(slider("sldPosition")->value(), 250);
}

void FrmMainTransportTest::positionSliderPressReleaseClick() {
  chooseAndPlay();
  QSlider* position = slider("sldPosition");
  // A press on the track near its end moves the thumb one large change towards it.
  QStyleOptionSlider option;
  option.initFrom(position);
  option.orientation = Qt::Horizontal;
  option.maximum = position->maximum();
  option.tickPosition = position->tickPosition();
  const QRect groove = position->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, position);
  const QPoint nearEnd(groove.right() - 4, groove.center().y());
  QTest::mousePress(position, Qt::LeftButton, {}, nearEnd);
  QVERIFY(!timerOn());
  QVERIFY(player_->calls().isEmpty());
  QTest::mouseRelease(position, Qt::LeftButton, {}, nearEnd);
  QVERIFY(timerOn());
  const QList<Call> seeks = player_->callsOf(m::SetPositionTo);
  QCOMPARE(seeks.size(), 1);
  QVERIFY(position->value() > 0);
  QCOMPARE(seeks[0].args, QVariantList{position->value()});
  // After Stop a press and release turns the timer on again, with nothing open.
  click("cmdStop");
  QTest::mouseClick(position, Qt::LeftButton, {}, nearEnd);
  QVERIFY(timerOn());
}

void FrmMainTransportTest::volumeSliderSetsVolume() {
  QSlider* volume = slider("Slider1");
  volume->setFocus();
  QTest::keyClick(volume, Qt::Key_PageDown);
  QTest::keyClick(volume, Qt::Key_Left);
  const QList<Call> calls = player_->callsOf(m::SetVolume);
  QCOMPARE(calls.size(), 2);
  QCOMPARE(calls[0].args, QVariantList{900});
  QCOMPARE(calls[1].args, QVariantList{volume->value()});
  // The left and right volume boxes do nothing.
  control<QLineEdit>(form_.get(), "txtLeftVol")->setText("5");
  QTest::keyClick(control<QLineEdit>(form_.get(), "txtRightVol"), Qt::Key_Return);
  QCOMPARE(player_->calls().size(), 2);
}

void FrmMainTransportTest::checkBoxes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Members>("members");
  QTest::newRow("audio") << "chkAudioMode" << Members{m::SetAudioOff, m::SetAudioOn};
  QTest::newRow("video") << "chkVideoMode" << Members{m::SetVideoOff, m::SetVideoOn};
}

void FrmMainTransportTest::checkBoxes() {
  QFETCH(QString, name);
  QFETCH(Members, members);
  auto* box = form_->findChild<QCheckBox*>(name);
  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(!box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  QCOMPARE(player_->members(), members);
}

void FrmMainTransportTest::backAndNextStepByFrames_data() {
  QTest::addColumn<QString>("frames");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QVariantList>("sent");
  QTest::newRow("next 60") << "60"
                           << "cmdGotoNext" << QVariantList{60};
  QTest::newRow("back 60") << "60"
                           << "cmdBack" << QVariantList{-60};
  QTest::newRow("back negative") << "-5"
                                 << "cmdBack" << QVariantList{5};
  QTest::newRow("back Long minimum") << "-2147483648"
                                     << "cmdBack" << QVariantList{};
  QTest::newRow("next Long minimum")
      << "-2147483648"
      << "cmdGotoNext" << QVariantList{std::numeric_limits<int>::min()};
  QTest::newRow("not a number") << "six"
                                << "cmdGotoNext" << QVariantList{};
}

void FrmMainTransportTest::backAndNextStepByFrames() {
  QFETCH(QString, frames);
  QFETCH(QString, button);
  QFETCH(QVariantList, sent);
  control<QLineEdit>(form_.get(), "txtJumpFrame")->setText(frames);
  click(qPrintable(button));
  const QList<Call> steps = player_->callsOf(m::StepFrames);
  if (sent.isEmpty()) {
    QVERIFY(player_->calls().isEmpty());
    QCOMPARE(modal_->texts.size(), 1);
  } else {
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].args, sent);
    QVERIFY(modal_->texts.isEmpty());
  }
}

void FrmMainTransportTest::aboutResumesAndShowsVersion() {
  click("Command1");
  QCOMPARE(player_->members(), Members{m::ResumeMovie});
  QCOMPARE(modal_->texts.size(), 1);
  QVERIFY(modal_->texts[0].startsWith("Cinelark Example\nVersion "));
}

void FrmMainTransportTest::runTimeErrorIsShownAndWindowGoesOn() {
  player_->fail(m::IsMoviePaused, 48, QStringLiteral("The media service cannot be loaded."));
  click("cmdPlay");
  QCOMPARE(modal_->texts,
           QStringList{"Run-time error '48':\n\nThe media service cannot be loaded."});
  QCOMPARE(player_->members(), Members{m::IsMoviePaused});
  click("cmdStop");
  QCOMPARE(player_->members().size(), 4);
}

CINELARK_HOST_TEST_MAIN(FrmMainTransportTest)
#include "frm_main_transport_test.moc"
