// The window's logic against a stand-in player control: which members each handler
// calls, with which arguments and in which order, what the window's controls show
// afterwards, the message boxes and the log.
#include "frm_main.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryFile>
#include <QTimer>

#include "cinelark/video_player_ids.h"
#include "fake_player.h"
#include "modal_watcher.h"
#include "test_support.h"

using namespace cinelark::host;
using namespace cinelark::host::test;
namespace m = cinelark::member_id;

using Members = QList<std::int32_t>;

namespace {

// The report asks for these members in this order, right after PlayMovie. Reordering the report
// means changing this list and the expected log text together.
const Members kReportMembers{m::GetCurrentSize,   m::GetDefaultSize,  m::GetDeviceName,
                             m::GetDeviceVersion, m::GetFormatLength, m::GetFramePerSecRate,
                             m::GetRate,          m::GetVideoStatus,  m::GetAudioStatus};

// One time-of-day text as the C locale writes it.
const QString kTime = QStringLiteral("\\d{2}:\\d{2}:\\d{2}");

}  // namespace

class FrmMainTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void initialTexts_data();
  void initialTexts();
  void firstLayoutPlacesThePlayerAndFitsTheVideo();
  void originalRefitsAfterResize();
  void resizeReadsTheBoxes_data();
  void resizeReadsTheBoxes();

  void playWithoutFileCancelled();
  void playWithoutFileAccepted();
  void playWhilePausedOnlyResumes();
  void playWhilePlayingDoesNothing();
  void openFailureShowsTheServiceText();
  void playFailureClosesTheDevice();
  void tickSpacing_data();
  void tickSpacing();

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

  void logKeepsTypedTextAndOrder();
  void eventLines_data();
  void eventLines();
  void reportFormatsNumbers();

 private:
  void click(const char* name) {
    QTest::mouseClick(control<QPushButton>(form_.get(), name), Qt::LeftButton);
  }
  // Emits the timer's signal by name, so a test need not wait for the interval, and a tick can be
  // made even while the timer is stopped.
  void tickOnce() { QMetaObject::invokeMethod(control<QTimer>(form_.get(), "Timer1"), "timeout"); }
  QString text(const char* name) { return control<QLineEdit>(form_.get(), name)->text(); }
  QString log() { return control<QPlainTextEdit>(form_.get(), "txtStatus")->toPlainText(); }
  bool timerOn() { return control<QTimer>(form_.get(), "Timer1")->isActive(); }
  QSlider* slider(const char* name) { return control<QSlider>(form_.get(), name); }
  // Chooses the clip and plays it; the calls made so far are forgotten.
  void chooseAndPlay();

  std::unique_ptr<FrmMain> form_;
  // Not owned: the form holds the player, so this pointer is valid from init() until cleanup()
  // resets form_.
  FakePlayer* player_ = nullptr;
  std::unique_ptr<ModalWatcher> modal_;
  QList<Call> startCalls_;  // the calls made while the window was built and shown
  QString clip_;
  std::unique_ptr<QTemporaryFile> file_;
};

void FrmMainTest::init() {
  file_ = std::make_unique<QTemporaryFile>();
  // Opening creates the file and gives it a name, so it has to come before fileName().
  QVERIFY(file_->open());
  clip_ = file_->fileName();
  auto player = std::make_unique<FakePlayer>();
  player_ = player.get();
  // 250 seconds is 4 minutes and 10 seconds, which matches the time text below. The fake player
  // does no conversion, so a test that changes one answer has to change the other itself if it
  // needs both to agree.
  player_->answer(m::GetLengthInSec, 250);
  player_->answer(m::SecondsAsTimeString, QStringLiteral("0:04:10"));
  // Created before the form, so that it is already in place if building or showing the window
  // opens a box.
  modal_ = std::make_unique<ModalWatcher>();
  form_ = std::make_unique<FrmMain>(std::move(player));
  form_->show();
  // The first layout comes with showing the window, so the start-up calls are copied after this
  // wait and not before.
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  startCalls_ = player_->calls();
  player_->clearCalls();
}

void FrmMainTest::cleanup() {
  // The form and the player in it go first, while the watcher and the clip still exist.
  form_.reset();
  modal_.reset();
  file_.reset();
}

void FrmMainTest::chooseAndPlay() {
  // The answer must be set before the click, because the file dialog is opened and closed inside
  // it.
  modal_->chooseFile(clip_);
  click("cmdPlay");
  // Clears the record and nothing else: the scripted answers, the log and the window's own state
  // carry over into the test.
  player_->clearCalls();
}

// ---- layout and initial state ----

void FrmMainTest::initialTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("expected");
  const char* rows[][2] = {
      {"cmdSelect", "Select Video"},
      {"cmdPlay", "Play"},
      {"cmdPause", "Pause"},
      {"cmdStop", "Stop"},
      {"cmdFullScreen", "Full Screen"},
      {"cmdReplay", "Replay"},
      {"Command1", "About"},
      {"cmdBack", "<< Back"},
      {"cmdGotoNext", "Next >>"},
      {"cmdResize", "Resize"},
      {"cmdOriginalSize", "Original"},
      {"lblPos", "0:00:00"},
      {"lblTotal", "0:00:00"},
      {"txtJumpFrame", "60"},
      {"txtRightVol", "80"},
      {"txtLeftVol", "80"},
      {"txtHeight", "340"},
      {"txtWidth", "260"},
      {"lblStatus", "Status:"},
      {"lblMovieFile", ""},
      {"lblTitle", "Cinelark"},
      {"chkVideoMode", "Video Mode"},
      {"chkAudioMode", "Audio Mode"},
      {"Label2", "Position"},
      {"Label3", "Length"},
      {"Label4", "Frame"},
      {"Label5", "Right Vol:"},
      {"Label6", "Left Vol:"},
      {"Label7", "Volume:"},
      {"Label8", "Width:"},
      {"Label9", "Height:"},
  };
  // Each name is used twice, as the row label and as the lookup name.
  for (const auto& row : rows) QTest::newRow(row[0]) << row[0] << row[1];
}

void FrmMainTest::initialTexts() {
  QFETCH(QString, name);
  QFETCH(QString, expected);
  QWidget* widget = form_->findChild<QWidget*>(name);
  // A misspelt or missing control ends the test here, before the pointer is used.
  QVERIFY(widget != nullptr);
  const QVariant textProperty = widget->property("text");
  QCOMPARE(textProperty.toString(), expected);
  // Both mode boxes must start checked; for other kinds of widget the cast gives null and the
  // check is skipped.
  if (auto* box = qobject_cast<QCheckBox*>(widget)) QVERIFY(box->isChecked());
  QCOMPARE(form_->windowTitle(), QStringLiteral("Cinelark Example"));
  QVERIFY(!timerOn());
  QVERIFY(control<QWidget>(form_.get(), "picLogo")->isVisible());
}

// The window is 11910 x 9105 twips at 15 twips per pixel (794 x 607), with no frame
// under Xvfb: player 7175 x 4010 twips at 360, 240; panel top 4450; log left 7785.
void FrmMainTest::firstLayoutPlacesThePlayerAndFitsTheVideo() {
  QCOMPARE(form_->size(), QSize(794, 607));
  // A window frame would shift the rectangles below, so the test is skipped there and does not
  // fail.
  if (form_->frameGeometry().size() != form_->size()) QSKIP("the window has a frame");
  // At 15 twips per pixel, 7175 x 4010 is 478.33 x 267.33, rounded to 478 x 267.
  QCOMPARE(player_->widget()->geometry(), QRect(24, 16, 478, 267));
  QCOMPARE(control<QWidget>(form_.get(), "PicPlayerControl")->geometry(), QRect(8, 297, 777, 273));
  // The log's left edge is 7785 / 15 = 519, and it shares its top and height with the player.
  QCOMPARE(control<QWidget>(form_.get(), "txtStatus")->geometry(), QRect(519, 16, 249, 267));
  QCOMPARE(control<QWidget>(form_.get(), "lblStatus")->x(), 519);
  QList<QVariantList> fits;
  for (const Call& call : startCalls_) {
    if (call.member == m::SizeLocateMovie) fits.append(call.args);
  }
  // Guards last(), which must not be called on an empty list.
  QVERIFY(!fits.isEmpty());
  QCOMPARE(fits.last(), (QVariantList{0, 0, 478, 267}));
}

void FrmMainTest::originalRefitsAfterResize() {
  click("cmdResize");
  click("cmdOriginalSize");
  const QList<Call> calls = player_->callsOf(m::SizeLocateMovie);
  QCOMPARE(calls.size(), 2);
  // The boxes still hold their first texts, width 260 and height 340, and the width is sent first.
  QCOMPARE(calls[0].args, (QVariantList{0, 0, 260, 340}));
  // Original must repeat the fit made at start-up. This takes the last start-up call to be that
  // fit.
  QCOMPARE(calls[1].args, startCalls_.last().args);
  QVERIFY(modal_->texts.isEmpty());
}

void FrmMainTest::resizeReadsTheBoxes_data() {
  QTest::addColumn<QString>("width");
  QTest::addColumn<QString>("height");
  QTest::addColumn<QVariantList>("sent");  // empty: nothing is sent
  QTest::addColumn<QString>("message");
  QTest::newRow("blanks around") << " 300 "
                                 << "200" << QVariantList{0, 0, 300, 200} << "";
  // Banker's rounding: 2.5 goes down to 2 and 3.5 goes up to 4, each to its even neighbour.
  QTest::newRow("rounded to even") << "2.5"
                                   << "3.5" << QVariantList{0, 0, 2, 4} << "";
  QTest::newRow("negative") << "-5"
                            << "7" << QVariantList{0, 0, -5, 7} << "";
  QTest::newRow("letters") << "abc"
                           << "200" << QVariantList{} << "Width";
  // An empty box is an error and does not count as 0.
  QTest::newRow("empty height") << "300"
                                << "" << QVariantList{} << "Height";
  // The limit is that of a 32-bit signed value, 2147483647, and this is one above it.
  QTest::newRow("past Long") << "2147483648"
                             << "1" << QVariantList{} << "Width";
  QTest::newRow("exponent too big") << "1"
                                    << "1e10" << QVariantList{} << "Height";
  // "inf" may parse as a floating-point number, so it has to be refused as a size in its own
  // right.
  QTest::newRow("not finite") << "inf"
                              << "1" << QVariantList{} << "Width";
  // The comma is refused and not skipped, so this is not read as 1000.
  QTest::newRow("group separator") << "1,000"
                                   << "1" << QVariantList{} << "Width";
}

void FrmMainTest::resizeReadsTheBoxes() {
  QFETCH(QString, width);
  QFETCH(QString, height);
  QFETCH(QVariantList, sent);
  QFETCH(QString, message);
  control<QLineEdit>(form_.get(), "txtWidth")->setText(width);
  control<QLineEdit>(form_.get(), "txtHeight")->setText(height);
  click("cmdResize");
  const QList<Call> calls = player_->callsOf(m::SizeLocateMovie);
  if (sent.isEmpty()) {
    // One bad box is enough to stop the call, even when the other holds a valid number.
    QVERIFY(calls.isEmpty());
    QCOMPARE(modal_->texts.size(), 1);
    QVERIFY2(modal_->texts[0].contains(message), qPrintable(modal_->texts[0]));
  } else {
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].args, sent);
    QVERIFY(modal_->texts.isEmpty());
  }
}

// ---- the Play flow ----

void FrmMainTest::playWithoutFileCancelled() {
  click("cmdPlay");
  QCOMPARE(modal_->fileDialogs, 1);
  // Neither question is answered with True, so Play goes on to ask for a file. The cancelled
  // dialog then leaves the window as it was: no file name, logo visible, timer off.
  QCOMPARE(player_->members(), (Members{m::IsMoviePaused, m::IsMoviePlaying}));
  QCOMPARE(control<QLabel>(form_.get(), "lblMovieFile")->text(), QString());
  QVERIFY(control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(!timerOn());
}

void FrmMainTest::playWithoutFileAccepted() {
  // Set before the click because the report is written inside it.
  player_->answer(m::GetFramePerSecRate, 25);
  player_->answer(m::GetRate, 1000);
  player_->answer(m::GetDeviceName, QStringLiteral("Cinelark Media Engine"));
  modal_->chooseFile(clip_);
  click("cmdPlay");
  QCOMPARE(modal_->fileDialogs, 1);
  QCOMPARE(control<QLabel>(form_.get(), "lblMovieFile")->text(), clip_);
  // Opening comes first, then the length and slider set-up, the fit, and PlayMovie last. The four
  // length reads are separate calls, so saving one in the window would fail this check.
  Members expected{m::IsMoviePaused,       m::IsMoviePlaying, m::OpenMovieWindow, m::GetLengthInSec,
                   m::SecondsAsTimeString, m::GetLengthInSec, m::GetLengthInSec,  m::GetLengthInSec,
                   m::SizeLocateMovie,     m::PlayMovie};
  expected += kReportMembers;
  QCOMPARE(player_->members(), expected);
  QCOMPARE(player_->calls()[2].args, (QVariantList{clip_, false}));
  // The time text is made from the scripted length, so the 250 comes from GetLengthInSec.
  QCOMPARE(player_->calls()[4].args, QVariantList{250});
  QCOMPARE(player_->calls()[8].args, startCalls_.last().args);
  QCOMPARE(text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(slider("sldPosition")->maximum(), 250);
  // 250 / 100 = 2.5 goes to the even 2, for the tick marks and for the page step alike.
  QCOMPARE(slider("sldPosition")->tickInterval(), 2);
  QCOMPARE(slider("sldPosition")->pageStep(), 2);
  QVERIFY(!control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(timerOn());
  QVERIFY(modal_->texts.isEmpty());
  // Matches the whole log. The lines with a time come from the two events; the report between its
  // two rows of 29 asterisks carries no times.
  const QRegularExpression expectedLog(
      "^" + kTime + ":Open Media:\"" + QRegularExpression::escape(clip_) + "\"\n" + kTime +
      ":Play\n\\*{29}\nGetCurrentSize:\nGetDefaultSize:\nGetDeviceName:Cinelark Media Engine\n"
      "GetDeviceVersion:\nGetFormatLength:\nGetFramePerSecRate:25fps\nGetRate:1000\n"
      "GetVideoStatus:\nGetAudioStatus:\n\\*{29}\n$");
  QVERIFY2(expectedLog.match(log()).hasMatch(), qPrintable(log()));
}

void FrmMainTest::playWhilePausedOnlyResumes() {
  chooseAndPlay();
  click("cmdPause");
  // The caption shows what the next press will do, so it changes once the movie is paused.
  QCOMPARE(control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("UnPause"));
  player_->clearCalls();
  // Without this the fake player would still report the movie as not paused, since pausing does
  // not change its answers.
  player_->answer(m::IsMoviePaused, -1);
  player_->answer(m::IsMoviePlaying, -1);
  click("cmdPlay");
  // After resuming, the window asks whether the movie is playing; True ends the flow there, before
  // OpenMovieWindow.
  QCOMPARE(player_->members(), (Members{m::IsMoviePaused, m::ResumeMovie, m::IsMoviePlaying}));
  QCOMPARE(control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("Pause"));
}

// Only True (-1) counts as playing: a 1 opens the file again.
void FrmMainTest::playWhilePlayingDoesNothing() {
  chooseAndPlay();
  player_->answer(m::IsMoviePlaying, -1);
  click("cmdPlay");
  QCOMPARE(player_->members(), (Members{m::IsMoviePaused, m::IsMoviePlaying}));
  player_->clearCalls();
  player_->answer(m::IsMoviePlaying, 1);
  player_->answer(m::IsMoviePaused, 1);
  click("cmdPlay");
  QVERIFY(player_->members().contains(m::OpenMovieWindow));
  // The paused answer of 1 is not True either, so nothing is resumed.
  QVERIFY(!player_->members().contains(m::ResumeMovie));
}

void FrmMainTest::openFailureShowsTheServiceText() {
  // Any non-zero answer is a failure; the box text itself comes from CheckError, which returns
  // what is set on the next line.
  player_->answer(m::OpenMovieWindow, 275);
  player_->setErrorText(QStringLiteral("The file cannot be found."));
  chooseAndPlay();
  QCOMPARE(modal_->texts,
           QStringList{"Cannot open the video file:\r\nThe file cannot be found.\r\n\r\nPlease "
                       "make sure the codec installed correctly, and the video file is correct."});
  QCOMPARE(modal_->titles, QStringList{"Cinelark - Example"});
  // An Information icon is used although the box reports a failure.
  QCOMPARE(modal_->icons, QList<QMessageBox::Icon>{QMessageBox::Information});
  // A failed open still leaves the logo hidden.
  QVERIFY(!control<QWidget>(form_.get(), "picLogo")->isVisible());
  QVERIFY(!timerOn());
  QVERIFY(!log().contains("Open Media") && !log().contains("*"));
}

void FrmMainTest::playFailureClosesTheDevice() {
  player_->answer(m::PlayMovie, 263);
  modal_->chooseFile(clip_);
  click("cmdPlay");
  QCOMPARE(modal_->texts, QStringList{"Cannot play this movie"});
  const Members members = player_->members();
  // From PlayMovie to the end of the record there is just the close, so the report was never
  // started.
  QCOMPARE(members.mid(members.indexOf(m::PlayMovie)), (Members{m::PlayMovie, m::CloseMovie}));
  // The length and the range were filled in before PlayMovie, and the failure does not undo them.
  QCOMPARE(text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(slider("sldPosition")->maximum(), 250);
  QVERIFY(!timerOn());
  QVERIFY(!log().contains("*"));
  // The open itself succeeded, so its event line stays in the log.
  QVERIFY(log().contains("Open Media"));
}

void FrmMainTest::tickSpacing_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("spacing");
  QTest::newRow("250 s, 2.5 to even") << 250 << 2;
  QTest::newRow("350 s, 3.5 to even") << 350 << 4;
  // 149 / 100 = 1.49 rounds to 1.
  QTest::newRow("149 s") << 149 << 1;
  QTest::newRow("50 s gives 0") << 50 << 0;
  // -1 / 100 = -0.01 rounds to 0, so a failed length gives no negative spacing.
  QTest::newRow("failed length -1") << -1 << 0;
}

void FrmMainTest::tickSpacing() {
  QFETCH(int, length);
  QFETCH(int, spacing);
  player_->answer(m::GetLengthInSec, length);
  chooseAndPlay();
  QCOMPARE(slider("sldPosition")->tickInterval(), spacing);
  QCOMPARE(slider("sldPosition")->pageStep(), spacing);
  // The length becomes the maximum unchanged, even -1; Qt then moves the minimum down so that the
  // range stays valid.
  QCOMPARE(slider("sldPosition")->maximum(), length);
}

// ---- transport ----

void FrmMainTest::pauseStopPause() {
  chooseAndPlay();
  click("cmdPause");
  click("cmdStop");
  // Stop does not clear the paused state, so this second press still counts as UnPause and sends
  // ResumeMovie, although the device has been closed.
  click("cmdPause");
  QCOMPARE(player_->members(),
           (Members{m::PauseMovie, m::SetPositionTo, m::StopMovie, m::CloseMovie, m::ResumeMovie}));
  QCOMPARE(control<QPushButton>(form_.get(), "cmdPause")->text(), QStringLiteral("Pause"));
  // Anchored at the end alone, because the open and play lines and the report come before these
  // three.
  const QRegularExpression lines(kTime + ":Pause\n" + kTime + ":Stop Play\n" + kTime +
                                 ":UnPause\n$");
  QVERIFY2(lines.match(log()).hasMatch(), qPrintable(log()));
}

void FrmMainTest::stopResetsSliderTimerAndFlag() {
  player_->answer(m::GetPositionInSec, 100);
  chooseAndPlay();
  click("cmdFullScreen");
  // Moves the slider to 100 first, so the 0 checked after Stop can come from Stop alone.
  tickOnce();
  QCOMPARE(slider("sldPosition")->value(), 100);
  player_->clearCalls();
  click("cmdStop");
  // The order matters: rewinding and stopping both need the device, so the close comes last.
  QCOMPARE(player_->members(), (Members{m::SetPositionTo, m::StopMovie, m::CloseMovie}));
  QCOMPARE(player_->calls()[0].args, QVariantList{0});
  QCOMPARE(slider("sldPosition")->value(), 0);
  QVERIFY(!timerOn());
  // Stop keeps the position text, the length text and the slider's range.
  QCOMPARE(text("lblTotal"), QStringLiteral("0:04:10"));
  QCOMPARE(slider("sldPosition")->maximum(), 250);
}

void FrmMainTest::fullScreenTicks_data() {
  QTest::addColumn<QString>("status");
  QTest::addColumn<bool>("stopFirst");
  QTest::addColumn<bool>("resumes");
  QTest::newRow("stopped") << "Stopped" << false << true;
  // The status is trimmed before it is compared.
  QTest::newRow("blanks around") << "  Stopped " << false << true;
  // The comparison is case-sensitive, so this status does not resume the movie.
  QTest::newRow("other case") << "stopped" << false << false;
  QTest::newRow("playing") << "Playing" << false << false;
  // Stop ends the full-screen state, so the same status no longer resumes anything.
  QTest::newRow("after Stop") << "Stopped" << true << false;
}

void FrmMainTest::fullScreenTicks() {
  QFETCH(QString, status);
  QFETCH(bool, stopFirst);
  QFETCH(bool, resumes);
  chooseAndPlay();
  click("cmdFullScreen");
  QCOMPARE(player_->members(), Members{m::PlayFullScreen});
  if (stopFirst) click("cmdStop");
  player_->answer(m::GetStatus, status);
  player_->clearCalls();
  // Two ticks, because the full-screen state must outlast the first: while it holds, each tick
  // that sees "Stopped" resumes again. After Stop the timer is off, but the ticks are sent
  // directly.
  tickOnce();
  tickOnce();
  // A tick reads the position twice, then asks for its time text and the status. The status is
  // asked for even when full screen is not in use.
  Members once{m::GetPositionInSec, m::GetPositionInSec, m::SecondsAsTimeString, m::GetStatus};
  if (resumes) once.append(m::ResumeMovie);
  QCOMPARE(player_->members(), once + once);
}

void FrmMainTest::tickFollowsThePosition() {
  chooseAndPlay();
  player_->answer(m::GetPositionInSec, 42);
  player_->answer(m::SecondsAsTimeString, QStringLiteral("0:00:42"));
  tickOnce();
  QCOMPARE(slider("sldPosition")->value(), 42);
  QCOMPARE(text("lblPos"), QStringLiteral("0:00:42"));
  // chooseAndPlay() cleared the record, so the first conversion in it belongs to this tick.
  QCOMPARE(player_->callsOf(m::SecondsAsTimeString)[0].args, QVariantList{42});
  // A position past the range leaves the thumb at the end.
  player_->answer(m::GetPositionInSec, 900);
  tickOnce();
  // QSlider holds its value within its range, so 900 ends at the maximum of 250.
  QCOMPARE(slider("sldPosition")->value(), 250);
}

void FrmMainTest::positionSliderPressReleaseClick() {
  chooseAndPlay();
  QSlider* position = slider("sldPosition");
  // A press on the track near its end moves the thumb one large change towards it.
  QStyleOptionSlider option;
  // Filled by hand because QSlider's own initStyleOption() is protected. The groove's place
  // depends on the style, so it is asked for and not assumed.
  option.initFrom(position);
  option.orientation = Qt::Horizontal;
  option.maximum = position->maximum();
  option.tickPosition = position->tickPosition();
  const QRect groove = position->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, position);
  // Four pixels inside the right end and halfway up the groove, well away from the thumb, which is
  // still at 0.
  const QPoint nearEnd(groove.right() - 4, groove.center().y());
  QTest::mousePress(position, Qt::LeftButton, {}, nearEnd);
  // The press stops the timer so that ticks cannot move the thumb while it is held, and it sends
  // nothing; the seek waits for the release.
  QVERIFY(!timerOn());
  QVERIFY(player_->calls().isEmpty());
  QTest::mouseRelease(position, Qt::LeftButton, {}, nearEnd);
  QVERIFY(timerOn());
  const QList<Call> seeks = player_->callsOf(m::SetPositionTo);
  QCOMPARE(seeks.size(), 1);
  // The step depends on the style, so no exact value is named. This check makes sure the thumb
  // moved, since otherwise a seek to 0 would pass the next line.
  QVERIFY(position->value() > 0);
  QCOMPARE(seeks[0].args, QVariantList{position->value()});
  // After Stop a press and release turns the timer on again, with nothing open.
  click("cmdStop");
  // Stop put the slider back to 0, so this spot is again on the track beyond the thumb.
  QTest::mouseClick(position, Qt::LeftButton, {}, nearEnd);
  QVERIFY(timerOn());
}

void FrmMainTest::volumeSliderSetsVolume() {
  QSlider* volume = slider("Slider1");
  volume->setFocus();
  QTest::keyClick(volume, Qt::Key_PageDown);
  QTest::keyClick(volume, Qt::Key_Left);
  const QList<Call> calls = player_->callsOf(m::SetVolume);
  // Each key press sends one call, as soon as the value changes.
  QCOMPARE(calls.size(), 2);
  QCOMPARE(calls[0].args, QVariantList{900});
  // Compared with the slider's own value, so the size of the small step is not fixed here.
  QCOMPARE(calls[1].args, QVariantList{volume->value()});
  // The left and right volume boxes do nothing.
  control<QLineEdit>(form_.get(), "txtLeftVol")->setText("5");
  QTest::keyClick(control<QLineEdit>(form_.get(), "txtRightVol"), Qt::Key_Return);
  // Counts calls of every member, not just SetVolume, so a call of any kind from the two boxes
  // would fail here.
  QCOMPARE(player_->calls().size(), 2);
}

void FrmMainTest::checkBoxes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<Members>("members");
  // Off comes first because the boxes start checked, so the first click clears them.
  QTest::newRow("audio") << "chkAudioMode" << Members{m::SetAudioOff, m::SetAudioOn};
  QTest::newRow("video") << "chkVideoMode" << Members{m::SetVideoOff, m::SetVideoOn};
}

void FrmMainTest::checkBoxes() {
  QFETCH(QString, name);
  QFETCH(Members, members);
  auto* box = form_->findChild<QCheckBox*>(name);
  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(!box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  QCOMPARE(player_->members(), members);
}

void FrmMainTest::backAndNextStepByFrames_data() {
  QTest::addColumn<QString>("frames");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QVariantList>("sent");
  QTest::newRow("next 60") << "60"
                           << "cmdGotoNext" << QVariantList{60};
  // Back sends the number with its sign reversed; Next sends it as it is.
  QTest::newRow("back 60") << "60"
                           << "cmdBack" << QVariantList{-60};
  QTest::newRow("back negative") << "-5"
                                 << "cmdBack" << QVariantList{5};
  // The reversed value, 2147483648, is too large for 32 bits, so a message is shown and nothing is
  // sent. Next reverses nothing, so the following row can send the same number.
  QTest::newRow("back Long minimum") << "-2147483648"
                                     << "cmdBack" << QVariantList{};
  QTest::newRow("next Long minimum")
      << "-2147483648"
      << "cmdGotoNext" << QVariantList{std::numeric_limits<int>::min()};
  QTest::newRow("not a number") << "six"
                                << "cmdGotoNext" << QVariantList{};
}

void FrmMainTest::backAndNextStepByFrames() {
  QFETCH(QString, frames);
  QFETCH(QString, button);
  QFETCH(QVariantList, sent);
  control<QLineEdit>(form_.get(), "txtJumpFrame")->setText(frames);
  click(qPrintable(button));
  const QList<Call> steps = player_->callsOf(m::StepFrames);
  if (sent.isEmpty()) {
    // The whole record must be empty, so no other member may be called before the number is found
    // to be bad.
    QVERIFY(player_->calls().isEmpty());
    QCOMPARE(modal_->texts.size(), 1);
  } else {
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].args, sent);
    QVERIFY(modal_->texts.isEmpty());
  }
}

void FrmMainTest::aboutResumesAndShowsVersion() {
  click("Command1");
  // About resumes the movie without first asking whether it is paused, so the call comes even with
  // nothing open.
  QCOMPARE(player_->members(), Members{m::ResumeMovie});
  QCOMPARE(modal_->texts.size(), 1);
  // Just the start is compared, so a new version number does not break the test.
  QVERIFY(modal_->texts[0].startsWith("Cinelark Example\nVersion "));
}

void FrmMainTest::runTimeErrorIsShownAndWindowGoesOn() {
  // The error is thrown by the first member that Play calls, so the handler ends there: no second
  // question is asked and no file dialog opens.
  player_->fail(m::IsMoviePaused, 48, QStringLiteral("The media service cannot be loaded."));
  click("cmdPlay");
  QCOMPARE(modal_->texts,
           QStringList{"Run-time error '48':\n\nThe media service cannot be loaded."});
  QCOMPARE(player_->members(), Members{m::IsMoviePaused});
  click("cmdStop");
  // The record was not cleared: one call from Play and three from Stop (SetPositionTo, StopMovie,
  // CloseMovie) make 4.
  QCOMPARE(player_->members().size(), 4);
}

// ---- the log ----

void FrmMainTest::logKeepsTypedTextAndOrder() {
  auto* box = control<QPlainTextEdit>(form_.get(), "txtStatus");
  chooseAndPlay();
  const QString before = log();
  // Typed text goes in at the caret, which is not at the end by itself.
  box->moveCursor(QTextCursor::End);
  QTest::keyClicks(box, "my note");
  click("cmdPause");
  QVERIFY(log().startsWith(before + "my note"));
  // The event line joins the note without a line break, because the log adds one after its lines
  // and not before them.
  QVERIFY2(QRegularExpression("my note" + kTime + ":Pause\n$").match(log()).hasMatch(),
           qPrintable(log()));
  // The append does not move the caret to the end.
  QCOMPARE(box->textCursor().position(), 0);
}

void FrmMainTest::eventLines_data() {
  QTest::addColumn<int>("event");
  QTest::addColumn<QVariantList>("args");
  QTest::addColumn<QString>("line");
  QTest::newRow("Error") << 1 << QVariantList{263, "Bad file"} << ":Error.Bad file(263)\n";
  // A negative error number keeps its sign inside the parentheses.
  QTest::newRow("Error negative") << 1 << QVariantList{-5, "x"} << ":Error.x(-5)\n";
  QTest::newRow("OpenMedia") << 2 << QVariantList{"\"a b.mp4\""} << ":Open Media:\"a b.mp4\"\n";
  QTest::newRow("Play") << 3 << QVariantList{} << ":Play\n";
  QTest::newRow("StopPlay") << 4 << QVariantList{} << ":Stop Play\n";
  QTest::newRow("Pause") << 5 << QVariantList{} << ":Pause\n";
  QTest::newRow("UnPause") << 6 << QVariantList{} << ":UnPause\n";
  // Event 7 has no line of its own, and the window must take it without logging anything.
  QTest::newRow("unknown") << 7 << QVariantList{} << "";
}

void FrmMainTest::eventLines() {
  QFETCH(int, event);
  QFETCH(QVariantList, args);
  QFETCH(QString, line);
  // Goes straight to the window's event handler, so no other call or report adds to the log.
  player_->raise(event, args);
  if (line.isEmpty()) {
    QCOMPARE(log(), QString());
  } else {
    const QRegularExpression whole("^" + kTime + QRegularExpression::escape(line) + "$");
    QVERIFY2(whole.match(log()).hasMatch(), qPrintable(log()));
  }
  // The box holds LF lines; the log's own text ends its lines with CR LF.
  StatusLog statusLog(control<QPlainTextEdit>(form_.get(), "txtStatus"));
  // A StatusLog made just now knows no earlier lines, so the equal text shows that it reads the
  // box.
  QCOMPARE(statusLog.text(), log().replace("\n", "\r\n"));
}

void FrmMainTest::reportFormatsNumbers() {
  player_->answer(m::GetFramePerSecRate, 0);
  player_->answer(m::GetRate, -1);
  // Written exactly as answered, with the blank at each end kept.
  player_->answer(m::GetCurrentSize, QStringLiteral(" 0 0 478 267 "));
  chooseAndPlay();
  QVERIFY2(log().contains("\nGetCurrentSize: 0 0 478 267 \n"), qPrintable(log()));
  QVERIFY(log().contains("\nGetFramePerSecRate:0fps\nGetRate:-1\n"));
}

CINELARK_HOST_TEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
