// The component object cVideoPlayer: `_cVideoPlayer` on VideoPlayerMembers, its events,
// and its widget. See cinelark/video_player.h for the contract.
#pragma once

#include <QPointer>

#include "cinelark/com/server.h"
#include "cinelark/runtime_error.h"
#include "cinelark/video_player.h"
#include "video_player_members.h"
#include "video_player_widget.h"

namespace cinelark {

// The library's live objects and server locks, for DllCanUnloadNow.
com::ServerLifetime& ServerLifetime();

class cVideoPlayer final
    : public com::DispatchObject<cVideoPlayer, _cVideoPlayer, com::IConnectionPointContainer,
                                 com::IWindowedControl>,
      private VideoPlayerMembers::Site {
 public:
  // The member table that serves IDispatch (video_player_table.cpp).
  static const com::DispatchTable<cVideoPlayer>& Table();

  // Throws std::runtime_error without a QApplication (CreateAs turns it into kFail).
  cVideoPlayer();
  ~cVideoPlayer() override;

  // IConnectionPointContainer
  com::Result FindConnectionPoint(const com::Guid& iid, com::IConnectionPoint** point) override;
  // IWindowedControl
  com::Result GetWidget(void** widget) override;

  // _cVideoPlayer
  std::int32_t GetError() override;
  void PutError(std::int32_t value) override;
  std::u16string GetFilename() override;
  void PutFilename(const std::u16string& value) override;
  std::int32_t StepFrames(std::int32_t value) override;
  std::int32_t RestoreSizeDefault() override;
  std::int32_t OpenMovie() override;
  std::int32_t OpenMovieWindow(const std::u16string& sFileName, com::Boolean bNewWindow) override;
  std::int32_t MinimizeMovie() override;
  std::int32_t PlayMovie() override;
  std::int32_t HideMovie() override;
  std::int32_t ShowMovie() override;
  std::int32_t RestoreMovie() override;
  std::int32_t StopMovie() override;
  std::int32_t ExtractCurrentMovieSize(std::int32_t wLeft, std::int32_t wTop, std::int32_t& wWidth,
                                       std::int32_t& wHeight) override;
  std::int32_t ExtractDefaultMovieSize(std::int32_t& wWidth, std::int32_t& wHeight) override;
  std::int32_t GetBitsPerPixel() override;
  std::u16string GetMovieInput() override;
  std::u16string GetMovieOutput() override;
  std::u16string GetAudioStatus() override;
  std::int32_t SizeLocateMovie(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                               std::int32_t Height) override;
  com::Boolean IsMoviePlaying() override;
  com::Boolean IsMoviePaused() override;
  std::u16string CheckError(std::int32_t* lErr) override;
  std::u16string GetDeviceName() override;
  std::u16string GetDeviceVersion() override;
  std::int32_t GetNominalFrameRate() override;
  std::int32_t GetFramePerSecRate() override;
  std::u16string GetCurrentSize() override;
  std::u16string GetDefaultSize() override;
  std::int32_t GetLengthInFrames() override;
  std::int32_t GetLengthInMS() override;
  std::int32_t PlayFullScreen() override;
  std::int32_t GetLengthInSec() override;
  std::int32_t SetVideoOff() override;
  std::int32_t SetVideoOn() override;
  std::int32_t PauseMovie() override;
  std::int32_t ResumeMovie() override;
  std::int32_t GetPositionInMS() override;
  std::int32_t GetRate() override;
  std::int32_t GetPositionInFrames() override;
  std::u16string GetStatus() override;
  std::int32_t CloseMovie() override;
  std::u16string GetFormatPosition() override;
  std::u16string GetFormatLength() override;
  std::int32_t GetVolume() override;
  std::u16string GetVideoStatus() override;
  std::u16string GetTimeFormat() override;
  std::int32_t GetLeftVolume() override;
  std::int32_t GetPositionInSec() override;
  std::int32_t GetRightVolume() override;
  std::int32_t SetAudioOff() override;
  std::int32_t SetAudioOn() override;
  std::int32_t SetLeftOff() override;
  std::int32_t SetRightOff() override;
  std::int32_t SetLeftOn() override;
  std::int32_t SetRightOn() override;
  std::int32_t SetDoorOpen() override;
  std::int32_t SetDoorClosed() override;
  std::int32_t SetVolume(std::int32_t lValue) override;
  std::int32_t SetPositionTo(std::int32_t lSecond) override;
  std::int32_t RestartMovie() override;
  std::int32_t RewindByMS(std::int32_t numMS) override;
  std::int32_t RewindByFrames(std::int32_t numFrames) override;
  std::int32_t RewindBySeconds(std::int32_t numSec) override;
  std::int32_t ForwardByFrames(std::int32_t numFrames) override;
  std::int32_t ForwardByMS(std::int32_t numMS) override;
  std::int32_t ForwardBySeconds(std::int32_t numSec) override;
  std::u16string CheckDeviceReady() override;
  std::int32_t SetSpeed(std::int32_t value) override;
  std::int32_t SetLeftVolume(std::int32_t value) override;
  std::int32_t SetRightVolume(std::int32_t value) override;
  std::u16string SecondsAsTimeString(std::int32_t wSeconds) override;

 private:
  // Site
  std::int32_t SurfaceHandle() override;
  void Raise(std::int32_t event_id, std::u16string* text) override;

  // Runs a member, turning its RuntimeError into com::Exception with the same number.
  template <class F>
  auto Guard(F&& member) -> decltype(member());

  QPointer<VideoPlayerWidget> widget_;
  com::ComPtr<com::ConnectionPoint> events_;
  VideoPlayerMembers members_;
};

// The reference held for the call keeps the object, and with it the connection point
// that is raising an event, alive when a handler lets go of the host's last reference;
// the object then goes when the member has returned.
template <class F>
auto cVideoPlayer::Guard(F&& member) -> decltype(member()) {
  const auto keep = com::ComPtr<cVideoPlayer>::Retain(this);
  try {
    return member();
  } catch (const RuntimeError& error) {
    throw com::Exception(error.Code(), error.what());
  }
}

}  // namespace cinelark
