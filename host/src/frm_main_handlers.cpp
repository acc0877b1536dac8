// The handlers of `frmMain`: each a short sequence of member calls on the player
// control and changes to the window's own controls.
//
// Only two codes are looked at, those of the open and of the start of playback in the
// Play flow; every other member's code is dropped.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "cinelark/video_player_ids.h"
#include "frm_main.h"
#include "message_box.h"
#include "number_text.h"
#include "player.h"
#include "slider.h"

#ifndef CINELARK_VERSION
#define CINELARK_VERSION "unknown"
#endif

namespace cinelark::host {

namespace m = member_id;

namespace {

const QString kPause = QStringLiteral("Pause");
const QString kUnPause = QStringLiteral("UnPause");

// Leading and trailing blanks (spaces) removed; other white space is kept.
QString trimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == QLatin1Char(' ')) ++first;
  while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

// The tick spacing of the position slider for a length in seconds: a hundredth of it.
int tickSpacing(std::int32_t lengthInSeconds) {
  return static_cast<int>(roundHalfEven(static_cast<double>(lengthInSeconds) / 100.0));
}

}  // namespace

void FrmMain::selectVideo() {
  commonDialog1_.ShowOpen();
  const QString chosen = commonDialog1_.FileName();
  if (trimBlanks(chosen).isEmpty()) return;
  lblMovieFile_->setText(chosen);
  lblMovieFile_->adjustSize();
}

void FrmMain::play() {
  if (player_->callBool(m::IsMoviePaused)) {
    player_->call(m::ResumeMovie, {});
    cmdPause_->setText(kPause);
  }
  if (player_->callBool(m::IsMoviePlaying)) return;
  if (lblMovieFile_->text().isEmpty()) selectVideo();
  if (lblMovieFile_->text().isEmpty()) return;
  const std::int32_t code = player_->callLong(m::OpenMovieWindow, {lblMovieFile_->text(), false});
  picLogo_->hide();
  if (code != 0) {
    showInformation(this, openFailureText(player_->checkError(code)));
    return;
  }
  lblTotal_->setText(
      player_->callText(m::SecondsAsTimeString, {player_->callLong(m::GetLengthInSec)}));
  sldPosition_->setMax(player_->callLong(m::GetLengthInSec));
  sldPosition_->setTickFrequency(tickSpacing(player_->callLong(m::GetLengthInSec)));
  sldPosition_->setById(Slider::kLargeChangeId, tickSpacing(player_->callLong(m::GetLengthInSec)));
  fitVideoToPlayer();
  if (player_->callLong(m::PlayMovie) != 0) {
    showInformation(this, QStringLiteral("Cannot play this movie"));
    player_->call(m::CloseMovie, {});
    return;
  }
  log_->append(mediaReport(*player_));
  timer1_.start();
}

void FrmMain::togglePause() {
  if (cmdPause_->text() == kPause) {
    player_->call(m::PauseMovie, {});
    cmdPause_->setText(kUnPause);
  } else {
    player_->call(m::ResumeMovie, {});
    cmdPause_->setText(kPause);
  }
}

void FrmMain::stop() {
  player_->call(m::SetPositionTo, {0});
  player_->call(m::StopMovie, {});
  player_->call(m::CloseMovie, {});
  sldPosition_->setValue(0);
  timer1_.stop();
  bFullScreenFlag_ = false;
}

void FrmMain::fullScreen() {
  player_->call(m::PlayFullScreen, {});
  bFullScreenFlag_ = true;
}

void FrmMain::replay() { player_->call(m::ResumeMovie, {}); }

void FrmMain::positionClick() { player_->call(m::SetPositionTo, {sldPosition_->Value()}); }
void FrmMain::positionMouseDown() { timer1_.stop(); }
void FrmMain::positionMouseUp() { timer1_.start(); }

void FrmMain::tick() {
  // A tick that comes while a box or the file dialog waits for the user would call the
  // control in the middle of the handler that opened it; it is skipped.
  if (QApplication::activeModalWidget() != nullptr) return;
  sldPosition_->setValue(player_->callLong(m::GetPositionInSec));
  lblPos_->setText(
      player_->callText(m::SecondsAsTimeString, {player_->callLong(m::GetPositionInSec)}));
  if (trimBlanks(player_->callText(m::GetStatus)) == QStringLiteral("Stopped") &&
      bFullScreenFlag_) {
    replay();
  }
}

void FrmMain::volumeScroll() { player_->call(m::SetVolume, {slider1_->Value()}); }

void FrmMain::audioMode() {
  player_->call(chkAudioMode_->isChecked() ? m::SetAudioOn : m::SetAudioOff, {});
}

void FrmMain::videoMode() {
  player_->call(chkVideoMode_->isChecked() ? m::SetVideoOn : m::SetVideoOff, {});
}

std::optional<std::int32_t> FrmMain::readNumberBox(QLineEdit* box, const QString& label) {
  const std::optional<std::int32_t> value = readLong(box->text());
  if (!value) {
    showInformation(this, QStringLiteral("The %1 box must hold a whole number from %2 to %3.")
                              .arg(label)
                              .arg(std::numeric_limits<std::int32_t>::min())
                              .arg(std::numeric_limits<std::int32_t>::max()));
  }
  return value;
}

void FrmMain::resizeVideo() {
  const auto width = readNumberBox(txtWidth_, QStringLiteral("Width"));
  if (!width) return;
  const auto height = readNumberBox(txtHeight_, QStringLiteral("Height"));
  if (!height) return;
  player_->call(m::SizeLocateMovie, {0, 0, *width, *height});
}

void FrmMain::originalSize() { layoutRoutine(); }

// "<< Back" and "Next >>" step by the number of frames in the Frame box.
void FrmMain::stepByFrames(bool forward) {
  const auto frames = readNumberBox(txtJumpFrame_, QStringLiteral("Frame"));
  if (!frames) return;
  if (!forward && *frames == std::numeric_limits<std::int32_t>::min()) {
    showInformation(this, QStringLiteral("Cannot step back by %1 frames.").arg(*frames));
    return;
  }
  player_->call(m::StepFrames, {forward ? *frames : -*frames});
}

void FrmMain::stepBack() { stepByFrames(false); }
void FrmMain::stepNext() { stepByFrames(true); }

void FrmMain::about() {
  player_->call(m::ResumeMovie, {});
  showInformation(
      this, QStringLiteral("Cinelark Example\nVersion %1").arg(QStringLiteral(CINELARK_VERSION)));
}

void FrmMain::logEvent(std::int32_t eventId, const QVariantList& args) {
  log_->append(eventLine(eventId, args, timeOfDayText(QTime::currentTime(), QLocale())));
}

}  // namespace cinelark::host
