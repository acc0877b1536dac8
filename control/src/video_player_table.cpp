// The type information of cVideoPlayer: the member table of `_cVideoPlayer` that serves
// its IDispatch (names, IDs, parameters and types, one row per member), and the events
// of `__cVideoPlayer`.
#include <array>

#include "c_video_player.h"
#include "cinelark/video_player_ids.h"

namespace cinelark {
namespace {

using com::Args;
using com::ByRef;
using com::ByVal;
using com::Variant;
using Self = cVideoPlayer;
using Table = com::DispatchTable<Self>;
using Row = Table::Row;
constexpr auto kLong = com::ValueType::kLong;
constexpr auto kString = com::ValueType::kString;
constexpr auto kBoolean = com::ValueType::kBoolean;

Variant Wrap(std::int32_t value) { return Variant::FromLong(value); }
Variant Wrap(com::Boolean value) { return Variant::FromBoolean(value); }
Variant Wrap(std::u16string value) { return Variant::FromString(std::move(value)); }

template <class T>
constexpr com::ValueType TypeOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return kLong;
  if constexpr (std::is_same_v<T, com::Boolean>) return kBoolean;
  if constexpr (std::is_same_v<T, std::u16string>) return kString;
}

template <auto M>
Variant CallNoArgs(Self& self, Args&) {
  return Wrap((self.*M)());
}

template <auto M>
Variant CallOneLong(Self& self, Args& a) {
  return Wrap((self.*M)(a.GetLong(0)));
}

// A member without parameters.
template <auto M>
Row NoArgs(com::MemberId id, std::string_view name) {
  using R = decltype((std::declval<Self&>().*M)());
  return Table::Method(id, name, TypeOf<R>(), {}, &CallNoArgs<M>);
}

// A member with one Long parameter by value.
template <auto M>
Row OneLong(com::MemberId id, std::string_view name, std::string_view param) {
  using R = decltype((std::declval<Self&>().*M)(0));
  return Table::Method(id, name, TypeOf<R>(), {ByVal(param, kLong)}, &CallOneLong<M>);
}

Variant GetError(Self& self, Args&) { return Wrap(self.GetError()); }
void PutError(Self& self, Args& a) { self.PutError(a.GetLong(0)); }
Variant GetFilename(Self& self, Args&) { return Wrap(self.GetFilename()); }
void PutFilename(Self& self, Args& a) { self.PutFilename(a.GetString(0)); }

Variant CallOpenMovieWindow(Self& self, Args& a) {
  return Wrap(self.OpenMovieWindow(a.GetString(0), a.GetBoolean(1)));
}

Variant CallExtractCurrentMovieSize(Self& self, Args& a) {
  return Wrap(self.ExtractCurrentMovieSize(a.GetLong(0), a.GetLong(1), a.LongRef(2), a.LongRef(3)));
}

Variant CallExtractDefaultMovieSize(Self& self, Args& a) {
  return Wrap(self.ExtractDefaultMovieSize(a.LongRef(0), a.LongRef(1)));
}

Variant CallSizeLocateMovie(Self& self, Args& a) {
  return Wrap(self.SizeLocateMovie(a.GetLong(0), a.GetLong(1), a.GetLong(2), a.GetLong(3)));
}

// l_err is optional and by reference; an omitted one counts as 0.
Variant CallCheckError(Self& self, Args& a) {
  return Wrap(self.CheckError(a.Given(0) ? &a.LongRef(0) : nullptr));
}

namespace id = member_id;

const Table& BuildTable() {
  static const Table kTable(
      _cVideoPlayer::kIid, "_cVideoPlayer",
      {
          Table::Property(id::Error, "Error", kLong, &GetError, &PutError),
          Table::Property(id::Filename, "Filename", kString, &GetFilename, &PutFilename),
          OneLong<&Self::StepFrames>(id::StepFrames, "StepFrames", "value"),
          NoArgs<&Self::RestoreSizeDefault>(id::RestoreSizeDefault, "RestoreSizeDefault"),
          NoArgs<&Self::OpenMovie>(id::OpenMovie, "OpenMovie"),
          Table::Method(id::OpenMovieWindow, "OpenMovieWindow", kLong,
                        {ByVal("sFileName", kString), ByVal("bNewWindow", kBoolean)},
                        &CallOpenMovieWindow),
          NoArgs<&Self::MinimizeMovie>(id::MinimizeMovie, "MinimizeMovie"),
          NoArgs<&Self::PlayMovie>(id::PlayMovie, "PlayMovie"),
          NoArgs<&Self::HideMovie>(id::HideMovie, "HideMovie"),
          NoArgs<&Self::ShowMovie>(id::ShowMovie, "ShowMovie"),
          NoArgs<&Self::RestoreMovie>(id::RestoreMovie, "RestoreMovie"),
          NoArgs<&Self::StopMovie>(id::StopMovie, "StopMovie"),
          Table::Method(id::ExtractCurrentMovieSize, "ExtractCurrentMovieSize", kLong,
                        {ByVal("wLeft", kLong), ByVal("wTop", kLong), ByRef("wWidth", kLong),
                         ByRef("wHeight", kLong)},
                        &CallExtractCurrentMovieSize),
          Table::Method(id::ExtractDefaultMovieSize, "ExtractDefaultMovieSize", kLong,
                        {ByRef("wWidth", kLong), ByRef("wHeight", kLong)},
                        &CallExtractDefaultMovieSize),
          NoArgs<&Self::GetBitsPerPixel>(id::GetBitsPerPixel, "GetBitsPerPixel"),
          NoArgs<&Self::GetMovieInput>(id::GetMovieInput, "GetMovieInput"),
          NoArgs<&Self::GetMovieOutput>(id::GetMovieOutput, "GetMovieOutput"),
          NoArgs<&Self::GetAudioStatus>(id::GetAudioStatus, "GetAudioStatus"),
          Table::Method(id::SizeLocateMovie, "SizeLocateMovie", kLong,
                        {ByVal("Left", kLong), ByVal("Top", kLong), ByVal("Width", kLong),
                         ByVal("Height", kLong)},
                        &CallSizeLocateMovie),
          NoArgs<&Self::IsMoviePlaying>(id::IsMoviePlaying, "IsMoviePlaying"),
          NoArgs<&Self::IsMoviePaused>(id::IsMoviePaused, "IsMoviePaused"),
          Table::Method(id::CheckError, "CheckError", kString, {com::OptionalByRef("lErr", kLong)},
                        &CallCheckError),
          NoArgs<&Self::GetDeviceName>(id::GetDeviceName, "GetDeviceName"),
          NoArgs<&Self::GetDeviceVersion>(id::GetDeviceVersion, "GetDeviceVersion"),
          NoArgs<&Self::GetNominalFrameRate>(id::GetNominalFrameRate, "GetNominalFrameRate"),
          NoArgs<&Self::GetFramePerSecRate>(id::GetFramePerSecRate, "GetFramePerSecRate"),
          NoArgs<&Self::GetCurrentSize>(id::GetCurrentSize, "GetCurrentSize"),
          NoArgs<&Self::GetDefaultSize>(id::GetDefaultSize, "GetDefaultSize"),
          NoArgs<&Self::GetLengthInFrames>(id::GetLengthInFrames, "GetLengthInFrames"),
          NoArgs<&Self::GetLengthInMS>(id::GetLengthInMS, "GetLengthInMS"),
          NoArgs<&Self::PlayFullScreen>(id::PlayFullScreen, "PlayFullScreen"),
          NoArgs<&Self::GetLengthInSec>(id::GetLengthInSec, "GetLengthInSec"),
          NoArgs<&Self::SetVideoOff>(id::SetVideoOff, "SetVideoOff"),
          NoArgs<&Self::SetVideoOn>(id::SetVideoOn, "SetVideoOn"),
          NoArgs<&Self::PauseMovie>(id::PauseMovie, "PauseMovie"),
          NoArgs<&Self::ResumeMovie>(id::ResumeMovie, "ResumeMovie"),
          NoArgs<&Self::GetPositionInMS>(id::GetPositionInMS, "GetPositionInMS"),
          NoArgs<&Self::GetRate>(id::GetRate, "GetRate"),
          NoArgs<&Self::GetPositionInFrames>(id::GetPositionInFrames, "GetPositionInFrames"),
          NoArgs<&Self::GetStatus>(id::GetStatus, "GetStatus"),
          NoArgs<&Self::CloseMovie>(id::CloseMovie, "CloseMovie"),
          NoArgs<&Self::GetFormatPosition>(id::GetFormatPosition, "GetFormatPosition"),
          NoArgs<&Self::GetFormatLength>(id::GetFormatLength, "GetFormatLength"),
          NoArgs<&Self::GetVolume>(id::GetVolume, "GetVolume"),
          NoArgs<&Self::GetVideoStatus>(id::GetVideoStatus, "GetVideoStatus"),
          NoArgs<&Self::GetTimeFormat>(id::GetTimeFormat, "GetTimeFormat"),
          NoArgs<&Self::GetLeftVolume>(id::GetLeftVolume, "GetLeftVolume"),
          NoArgs<&Self::GetPositionInSec>(id::GetPositionInSec, "GetPositionInSec"),
          NoArgs<&Self::GetRightVolume>(id::GetRightVolume, "GetRightVolume"),
          NoArgs<&Self::SetAudioOff>(id::SetAudioOff, "SetAudioOff"),
          NoArgs<&Self::SetAudioOn>(id::SetAudioOn, "SetAudioOn"),
          NoArgs<&Self::SetLeftOff>(id::SetLeftOff, "SetLeftOff"),
          NoArgs<&Self::SetRightOff>(id::SetRightOff, "SetRightOff"),
          NoArgs<&Self::SetLeftOn>(id::SetLeftOn, "SetLeftOn"),
          NoArgs<&Self::SetRightOn>(id::SetRightOn, "SetRightOn"),
          NoArgs<&Self::SetDoorOpen>(id::SetDoorOpen, "SetDoorOpen"),
          NoArgs<&Self::SetDoorClosed>(id::SetDoorClosed, "SetDoorClosed"),
          OneLong<&Self::SetVolume>(id::SetVolume, "SetVolume", "lValue"),
          OneLong<&Self::SetPositionTo>(id::SetPositionTo, "SetPositionTo", "lSecond"),
          NoArgs<&Self::RestartMovie>(id::RestartMovie, "RestartMovie"),
          OneLong<&Self::RewindByMS>(id::RewindByMS, "RewindByMS", "numMS"),
          OneLong<&Self::RewindByFrames>(id::RewindByFrames, "RewindByFrames", "numFrames"),
          OneLong<&Self::RewindBySeconds>(id::RewindBySeconds, "RewindBySeconds", "numSec"),
          OneLong<&Self::ForwardByFrames>(id::ForwardByFrames, "ForwardByFrames", "numFrames"),
          OneLong<&Self::ForwardByMS>(id::ForwardByMS, "ForwardByMS", "numMS"),
          OneLong<&Self::ForwardBySeconds>(id::ForwardBySeconds, "ForwardBySeconds", "numSec"),
          NoArgs<&Self::CheckDeviceReady>(id::CheckDeviceReady, "CheckDeviceReady"),
          OneLong<&Self::SetSpeed>(id::SetSpeed, "SetSpeed", "value"),
          OneLong<&Self::SetLeftVolume>(id::SetLeftVolume, "SetLeftVolume", "value"),
          OneLong<&Self::SetRightVolume>(id::SetRightVolume, "SetRightVolume", "value"),
          OneLong<&Self::SecondsAsTimeString>(id::SecondsAsTimeString, "SecondsAsTimeString",
                                              "wSeconds"),
      });
  return kTable;
}

const std::array<com::MemberInfo, 6> kEvents{{
    {event_id::Error,
     "Error",
     com::MemberKind::kMethod,
     com::ValueType::kVoid,
     {ByVal("lErrNumber", kLong), ByVal("sErrMessage", kString)}},
    {event_id::OpenMedia,
     "OpenMedia",
     com::MemberKind::kMethod,
     com::ValueType::kVoid,
     {ByRef("sMediaFile", kString)}},
    {event_id::Play, "Play", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
    {event_id::StopPlay, "StopPlay", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
    {event_id::Pause, "Pause", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
    {event_id::UnPause, "UnPause", com::MemberKind::kMethod, com::ValueType::kVoid, {}},
}};

}  // namespace

const com::DispatchTable<cVideoPlayer>& cVideoPlayer::Table() { return BuildTable(); }

const com::InterfaceInfo& VideoPlayerInterfaceInfo() { return BuildTable().Info(); }

const com::InterfaceInfo& VideoPlayerEventInfo() {
  static const com::InterfaceInfo kInfo{__cVideoPlayer::kIid, "__cVideoPlayer", kEvents};
  return kInfo;
}

}  // namespace cinelark
