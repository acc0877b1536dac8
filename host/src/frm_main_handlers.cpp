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
QString TrimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == QLatin1Char(' ')) ++first;
  while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

// The tick spacing of the position slider for a length in seconds: a hundredth of it.
int TickSpacing(std::int32_t length_in_seconds) {
  return static_cast<int>(RoundHalfEven(static_cast<double>(length_in_seconds) / 100.0));
}

}  // namespace

void FrmMain::SelectVideo() {
  commonDialog1_.ShowOpen();
  const QString chosen = commonDialog1_.FileName();
  if (TrimBlanks(chosen).isEmpty()) return;
  lblMovieFile_->setText(chosen);
  lblMovieFile_->adjustSize();
}

void FrmMain::Play() {
  if (player_->CallBool(m::IsMoviePaused)) {
    player_->Call(m::ResumeMovie, {});
    cmdPause_->setText(kPause);
  }
  if (player_->CallBool(m::IsMoviePlaying)) return;
  if (lblMovieFile_->text().isEmpty()) SelectVideo();
  if (lblMovieFile_->text().isEmpty()) return;
  const std::int32_t code = player_->CallLong(m::OpenMovieWindow, {lblMovieFile_->text(), false});
  picLogo_->hide();
  if (code != 0) {
    ShowInformation(this, OpenFailureText(player_->CheckError(code)));
    return;
  }
  lblTotal_->setText(
      player_->CallText(m::SecondsAsTimeString, {player_->CallLong(m::GetLengthInSec)}));
  sldPosition_->SetMax(player_->CallLong(m::GetLengthInSec));
  sldPosition_->SetTickFrequency(TickSpacing(player_->CallLong(m::GetLengthInSec)));
  sldPosition_->SetById(Slider::kLargeChangeId, TickSpacing(player_->CallLong(m::GetLengthInSec)));
  FitVideoToPlayer();
  if (player_->CallLong(m::PlayMovie) != 0) {
    ShowInformation(this, QStringLiteral("Cannot play this movie"));
    player_->Call(m::CloseMovie, {});
    return;
  }
  log_->Append(MediaReport(*player_));
  timer1_.start();
}

void FrmMain::TogglePause() {
  if (cmdPause_->text() == kPause) {
    player_->Call(m::PauseMovie, {});
    cmdPause_->setText(kUnPause);
  } else {
    player_->Call(m::ResumeMovie, {});
    cmdPause_->setText(kPause);
  }
}

void FrmMain::Stop() {
  player_->Call(m::SetPositionTo, {0});
  player_->Call(m::StopMovie, {});
  player_->Call(m::CloseMovie, {});
  sldPosition_->SetValue(0);
  timer1_.stop();
  bFullScreenFlag_ = false;
}

void FrmMain::FullScreen() {
  player_->Call(m::PlayFullScreen, {});
  bFullScreenFlag_ = true;
}

void FrmMain::Replay() { player_->Call(m::ResumeMovie, {}); }

void FrmMain::PositionClick() { player_->Call(m::SetPositionTo, {sldPosition_->Value()}); }
void FrmMain::PositionMouseDown() { timer1_.stop(); }
void FrmMain::PositionMouseUp() { timer1_.start(); }

void FrmMain::Tick() {
  // A tick that comes while a box or the file dialog waits for the user would call the
  // control in the middle of the handler that opened it; it is skipped.
  if (QApplication::activeModalWidget() != nullptr) return;
  sldPosition_->SetValue(player_->CallLong(m::GetPositionInSec));
  lblPos_->setText(
      player_->CallText(m::SecondsAsTimeString, {player_->CallLong(m::GetPositionInSec)}));
  if (TrimBlanks(player_->CallText(m::GetStatus)) == QStringLiteral("Stopped") &&
      bFullScreenFlag_) {
    Replay();
  }
}

void FrmMain::VolumeScroll() { player_->Call(m::SetVolume, {slider1_->Value()}); }

void FrmMain::AudioMode() {
  player_->Call(chkAudioMode_->isChecked() ? m::SetAudioOn : m::SetAudioOff, {});
}

void FrmMain::VideoMode() {
  player_->Call(chkVideoMode_->isChecked() ? m::SetVideoOn : m::SetVideoOff, {});
}

std::optional<std::int32_t> FrmMain::ReadNumberBox(QLineEdit* box, const QString& label) {
  const std::optional<std::int32_t> value = ReadLong(box->text());
  if (!value) {
    ShowInformation(this, QStringLiteral("The %1 box must hold a whole number from %2 to %3.")
                              .arg(label)
                              .arg(std::numeric_limits<std::int32_t>::min())
                              .arg(std::numeric_limits<std::int32_t>::max()));
  }
  return value;
}

void FrmMain::ResizeVideo() {
  const auto width = ReadNumberBox(txtWidth_, QStringLiteral("Width"));
  if (!width) return;
  const auto height = ReadNumberBox(txtHeight_, QStringLiteral("Height"));
  if (!height) return;
  player_->Call(m::SizeLocateMovie, {0, 0, *width, *height});
}

void FrmMain::OriginalSize() { LayoutRoutine(); }

// "<< Back" and "Next >>" step by the number of frames in the Frame box.
void FrmMain::StepByFrames(bool forward) {
  const auto frames = ReadNumberBox(txtJumpFrame_, QStringLiteral("Frame"));
  if (!frames) return;
  if (!forward && *frames == std::numeric_limits<std::int32_t>::min()) {
    ShowInformation(this, QStringLiteral("Cannot step back by %1 frames.").arg(*frames));
    return;
  }
  player_->Call(m::StepFrames, {forward ? *frames : -*frames});
}

void FrmMain::StepBack() { StepByFrames(false); }
void FrmMain::StepNext() { StepByFrames(true); }

void FrmMain::About() {
  player_->Call(m::ResumeMovie, {});
  ShowInformation(
      this, QStringLiteral("Cinelark Example\nVersion %1").arg(QStringLiteral(CINELARK_VERSION)));
}

void FrmMain::LogEvent(std::int32_t event_id, const QVariantList& args) {
  log_->Append(EventLine(event_id, args, TimeOfDayText(QTime::currentTime(), QLocale())));
}

}  // namespace cinelark::host
