// The slots of _cVideoPlayer: each forwards to the member of the same name, with
// run-time errors leaving as com::Exception.
#include "c_video_player.h"

namespace cinelark {

std::int32_t cVideoPlayer::GetError() { return members_.Error(); }

void cVideoPlayer::PutError(std::int32_t value) { members_.SetError(value); }

std::u16string cVideoPlayer::GetFilename() { return members_.Filename(); }

void cVideoPlayer::PutFilename(const std::u16string& value) { members_.SetFilename(value); }

std::int32_t cVideoPlayer::StepFrames(std::int32_t value) {
  return Guard([&] { return members_.StepFrames(value); });
}

std::int32_t cVideoPlayer::RestoreSizeDefault() {
  return Guard([&] { return members_.RestoreSizeDefault(); });
}

std::int32_t cVideoPlayer::OpenMovie() {
  return Guard([&] { return members_.OpenMovie(); });
}

std::int32_t cVideoPlayer::OpenMovieWindow(const std::u16string& sFileName,
                                           com::Boolean bNewWindow) {
  return Guard([&] { return members_.OpenMovieWindow(sFileName, bNewWindow); });
}

std::int32_t cVideoPlayer::MinimizeMovie() {
  return Guard([&] { return members_.MinimizeMovie(); });
}

std::int32_t cVideoPlayer::PlayMovie() {
  return Guard([&] { return members_.PlayMovie(); });
}

std::int32_t cVideoPlayer::HideMovie() {
  return Guard([&] { return members_.HideMovie(); });
}

std::int32_t cVideoPlayer::ShowMovie() {
  return Guard([&] { return members_.ShowMovie(); });
}

std::int32_t cVideoPlayer::RestoreMovie() {
  return Guard([&] { return members_.RestoreMovie(); });
}

std::int32_t cVideoPlayer::StopMovie() {
  return Guard([&] { return members_.StopMovie(); });
}

std::int32_t cVideoPlayer::ExtractCurrentMovieSize(std::int32_t wLeft, std::int32_t wTop,
                                                   std::int32_t& wWidth, std::int32_t& wHeight) {
  return Guard([&] { return members_.ExtractCurrentMovieSize(wLeft, wTop, &wWidth, &wHeight); });
}

std::int32_t cVideoPlayer::ExtractDefaultMovieSize(std::int32_t& wWidth, std::int32_t& wHeight) {
  return Guard([&] { return members_.ExtractDefaultMovieSize(&wWidth, &wHeight); });
}

std::int32_t cVideoPlayer::GetBitsPerPixel() {
  return Guard([&] { return members_.GetBitsPerPixel(); });
}

std::u16string cVideoPlayer::GetMovieInput() {
  return Guard([&] { return members_.GetMovieInput(); });
}

std::u16string cVideoPlayer::GetMovieOutput() {
  return Guard([&] { return members_.GetMovieOutput(); });
}

std::u16string cVideoPlayer::GetAudioStatus() {
  return Guard([&] { return members_.GetAudioStatus(); });
}

std::int32_t cVideoPlayer::SizeLocateMovie(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                                           std::int32_t Height) {
  return Guard([&] { return members_.SizeLocateMovie(Left, Top, Width, Height); });
}

com::Boolean cVideoPlayer::IsMoviePlaying() {
  return Guard([&] { return members_.IsMoviePlaying(); });
}

com::Boolean cVideoPlayer::IsMoviePaused() {
  return Guard([&] { return members_.IsMoviePaused(); });
}

std::u16string cVideoPlayer::CheckError(std::int32_t* lErr) {
  return Guard([&] { return members_.CheckError(lErr); });
}

std::u16string cVideoPlayer::GetDeviceName() {
  return Guard([&] { return members_.GetDeviceName(); });
}

std::u16string cVideoPlayer::GetDeviceVersion() {
  return Guard([&] { return members_.GetDeviceVersion(); });
}

std::int32_t cVideoPlayer::GetNominalFrameRate() {
  return Guard([&] { return members_.GetNominalFrameRate(); });
}

std::int32_t cVideoPlayer::GetFramePerSecRate() {
  return Guard([&] { return members_.GetFramePerSecRate(); });
}

std::u16string cVideoPlayer::GetCurrentSize() {
  return Guard([&] { return members_.GetCurrentSize(); });
}

std::u16string cVideoPlayer::GetDefaultSize() {
  return Guard([&] { return members_.GetDefaultSize(); });
}

std::int32_t cVideoPlayer::GetLengthInFrames() {
  return Guard([&] { return members_.GetLengthInFrames(); });
}

std::int32_t cVideoPlayer::GetLengthInMS() {
  return Guard([&] { return members_.GetLengthInMS(); });
}

std::int32_t cVideoPlayer::PlayFullScreen() {
  return Guard([&] { return members_.PlayFullScreen(); });
}

std::int32_t cVideoPlayer::GetLengthInSec() {
  return Guard([&] { return members_.GetLengthInSec(); });
}

std::int32_t cVideoPlayer::SetVideoOff() {
  return Guard([&] { return members_.SetVideoOff(); });
}

std::int32_t cVideoPlayer::SetVideoOn() {
  return Guard([&] { return members_.SetVideoOn(); });
}

std::int32_t cVideoPlayer::PauseMovie() {
  return Guard([&] { return members_.PauseMovie(); });
}

std::int32_t cVideoPlayer::ResumeMovie() {
  return Guard([&] { return members_.ResumeMovie(); });
}

std::int32_t cVideoPlayer::GetPositionInMS() {
  return Guard([&] { return members_.GetPositionInMS(); });
}

std::int32_t cVideoPlayer::GetRate() {
  return Guard([&] { return members_.GetRate(); });
}

std::int32_t cVideoPlayer::GetPositionInFrames() {
  return Guard([&] { return members_.GetPositionInFrames(); });
}

std::u16string cVideoPlayer::GetStatus() {
  return Guard([&] { return members_.GetStatus(); });
}

std::int32_t cVideoPlayer::CloseMovie() {
  return Guard([&] { return members_.CloseMovie(); });
}

std::u16string cVideoPlayer::GetFormatPosition() {
  return Guard([&] { return members_.GetFormatPosition(); });
}

std::u16string cVideoPlayer::GetFormatLength() {
  return Guard([&] { return members_.GetFormatLength(); });
}

std::int32_t cVideoPlayer::GetVolume() {
  return Guard([&] { return members_.GetVolume(); });
}

std::u16string cVideoPlayer::GetVideoStatus() {
  return Guard([&] { return members_.GetVideoStatus(); });
}

std::u16string cVideoPlayer::GetTimeFormat() {
  return Guard([&] { return members_.GetTimeFormat(); });
}

std::int32_t cVideoPlayer::GetLeftVolume() {
  return Guard([&] { return members_.GetLeftVolume(); });
}

std::int32_t cVideoPlayer::GetPositionInSec() {
  return Guard([&] { return members_.GetPositionInSec(); });
}

std::int32_t cVideoPlayer::GetRightVolume() {
  return Guard([&] { return members_.GetRightVolume(); });
}

std::int32_t cVideoPlayer::SetAudioOff() {
  return Guard([&] { return members_.SetAudioOff(); });
}

std::int32_t cVideoPlayer::SetAudioOn() {
  return Guard([&] { return members_.SetAudioOn(); });
}

std::int32_t cVideoPlayer::SetLeftOff() {
  return Guard([&] { return members_.SetLeftOff(); });
}

std::int32_t cVideoPlayer::SetRightOff() {
  return Guard([&] { return members_.SetRightOff(); });
}

std::int32_t cVideoPlayer::SetLeftOn() {
  return Guard([&] { return members_.SetLeftOn(); });
}

std::int32_t cVideoPlayer::SetRightOn() {
  return Guard([&] { return members_.SetRightOn(); });
}

std::int32_t cVideoPlayer::SetDoorOpen() {
  return Guard([&] { return members_.SetDoorOpen(); });
}

std::int32_t cVideoPlayer::SetDoorClosed() {
  return Guard([&] { return members_.SetDoorClosed(); });
}

std::int32_t cVideoPlayer::SetVolume(std::int32_t lValue) {
  return Guard([&] { return members_.SetVolume(lValue); });
}

std::int32_t cVideoPlayer::SetPositionTo(std::int32_t lSecond) {
  return Guard([&] { return members_.SetPositionTo(lSecond); });
}

std::int32_t cVideoPlayer::RestartMovie() {
  return Guard([&] { return members_.RestartMovie(); });
}

std::int32_t cVideoPlayer::RewindByMS(std::int32_t numMS) {
  return Guard([&] { return members_.RewindByMS(numMS); });
}

std::int32_t cVideoPlayer::RewindByFrames(std::int32_t numFrames) {
  return Guard([&] { return members_.RewindByFrames(numFrames); });
}

std::int32_t cVideoPlayer::RewindBySeconds(std::int32_t numSec) {
  return Guard([&] { return members_.RewindBySeconds(numSec); });
}

std::int32_t cVideoPlayer::ForwardByFrames(std::int32_t numFrames) {
  return Guard([&] { return members_.ForwardByFrames(numFrames); });
}

std::int32_t cVideoPlayer::ForwardByMS(std::int32_t numMS) {
  return Guard([&] { return members_.ForwardByMS(numMS); });
}

std::int32_t cVideoPlayer::ForwardBySeconds(std::int32_t numSec) {
  return Guard([&] { return members_.ForwardBySeconds(numSec); });
}

std::u16string cVideoPlayer::CheckDeviceReady() {
  return Guard([&] { return members_.CheckDeviceReady(); });
}

std::int32_t cVideoPlayer::SetSpeed(std::int32_t value) {
  return Guard([&] { return members_.SetSpeed(value); });
}

std::int32_t cVideoPlayer::SetLeftVolume(std::int32_t value) {
  return Guard([&] { return members_.SetLeftVolume(value); });
}

std::int32_t cVideoPlayer::SetRightVolume(std::int32_t value) {
  return Guard([&] { return members_.SetRightVolume(value); });
}

std::u16string cVideoPlayer::SecondsAsTimeString(std::int32_t wSeconds) {
  return Guard([&] { return members_.SecondsAsTimeString(wSeconds); });
}

}  // namespace cinelark
