// The slots of `_cVideoPlayer`, one row per member, in slot order.
//
// Each row names a member once: its name (also the name of its ID in
// cinelark/video_player_ids.h), its result and its parameters as the C++ interface takes
// them, and the parameter names. The interface's virtual functions (video_player.h), the
// control's overrides and their forwarders, and the member table behind IDispatch (type
// information and dispatch) are all expanded from this list, so a new member is a row
// here, its ID in video_player_ids.h, and the function that does the work.
//
//   PROPERTY(Name, Type, PutType): a read and write property: `Type GetName()` and
//     `void PutName(PutType value)`.
//   METHOD(Name, Result, (parameters), (parameter names)): a method. In dispatch, a
//     parameter of type std::int32_t, com::Boolean or const std::u16string& is passed by
//     value; std::int32_t& is a Long by reference; std::int32_t* is an optional Long by
//     reference, null when omitted, and never written.
//
// Expand it with two macros of your own: CINELARK_VIDEO_PLAYER_SLOTS(MY_PROPERTY, MY_METHOD).
#pragma once

// clang-format off
#define CINELARK_VIDEO_PLAYER_SLOTS(PROPERTY, METHOD) \
  PROPERTY(Error, std::int32_t, std::int32_t) \
  PROPERTY(Filename, std::u16string, const std::u16string&) \
  METHOD(StepFrames, std::int32_t, (std::int32_t value), (value)) \
  METHOD(RestoreSizeDefault, std::int32_t, (), ()) \
  METHOD(OpenMovie, std::int32_t, (), ()) \
  METHOD(OpenMovieWindow, std::int32_t, (const std::u16string& sFileName, \
         com::Boolean bNewWindow), \
         (sFileName, bNewWindow)) \
  METHOD(MinimizeMovie, std::int32_t, (), ()) \
  METHOD(PlayMovie, std::int32_t, (), ()) \
  METHOD(HideMovie, std::int32_t, (), ()) \
  METHOD(ShowMovie, std::int32_t, (), ()) \
  METHOD(RestoreMovie, std::int32_t, (), ()) \
  METHOD(StopMovie, std::int32_t, (), ()) \
  METHOD(ExtractCurrentMovieSize, std::int32_t, (std::int32_t wLeft, std::int32_t wTop, \
         std::int32_t& wWidth, std::int32_t& wHeight), \
         (wLeft, wTop, wWidth, wHeight)) \
  METHOD(ExtractDefaultMovieSize, std::int32_t, (std::int32_t& wWidth, std::int32_t& wHeight), \
         (wWidth, wHeight)) \
  METHOD(GetBitsPerPixel, std::int32_t, (), ()) \
  METHOD(GetMovieInput, std::u16string, (), ()) \
  METHOD(GetMovieOutput, std::u16string, (), ()) \
  METHOD(GetAudioStatus, std::u16string, (), ()) \
  METHOD(SizeLocateMovie, std::int32_t, (std::int32_t Left, std::int32_t Top, std::int32_t Width, \
         std::int32_t Height), \
         (Left, Top, Width, Height)) \
  METHOD(IsMoviePlaying, com::Boolean, (), ()) \
  METHOD(IsMoviePaused, com::Boolean, (), ()) \
  METHOD(CheckError, std::u16string, (std::int32_t* lErr), (lErr)) \
  METHOD(GetDeviceName, std::u16string, (), ()) \
  METHOD(GetDeviceVersion, std::u16string, (), ()) \
  METHOD(GetNominalFrameRate, std::int32_t, (), ()) \
  METHOD(GetFramePerSecRate, std::int32_t, (), ()) \
  METHOD(GetCurrentSize, std::u16string, (), ()) \
  METHOD(GetDefaultSize, std::u16string, (), ()) \
  METHOD(GetLengthInFrames, std::int32_t, (), ()) \
  METHOD(GetLengthInMS, std::int32_t, (), ()) \
  METHOD(PlayFullScreen, std::int32_t, (), ()) \
  METHOD(GetLengthInSec, std::int32_t, (), ()) \
  METHOD(SetVideoOff, std::int32_t, (), ()) \
  METHOD(SetVideoOn, std::int32_t, (), ()) \
  METHOD(PauseMovie, std::int32_t, (), ()) \
  METHOD(ResumeMovie, std::int32_t, (), ()) \
  METHOD(GetPositionInMS, std::int32_t, (), ()) \
  METHOD(GetRate, std::int32_t, (), ()) \
  METHOD(GetPositionInFrames, std::int32_t, (), ()) \
  METHOD(GetStatus, std::u16string, (), ()) \
  METHOD(CloseMovie, std::int32_t, (), ()) \
  METHOD(GetFormatPosition, std::u16string, (), ()) \
  METHOD(GetFormatLength, std::u16string, (), ()) \
  METHOD(GetVolume, std::int32_t, (), ()) \
  METHOD(GetVideoStatus, std::u16string, (), ()) \
  METHOD(GetTimeFormat, std::u16string, (), ()) \
  METHOD(GetLeftVolume, std::int32_t, (), ()) \
  METHOD(GetPositionInSec, std::int32_t, (), ()) \
  METHOD(GetRightVolume, std::int32_t, (), ()) \
  METHOD(SetAudioOff, std::int32_t, (), ()) \
  METHOD(SetAudioOn, std::int32_t, (), ()) \
  METHOD(SetLeftOff, std::int32_t, (), ()) \
  METHOD(SetRightOff, std::int32_t, (), ()) \
  METHOD(SetLeftOn, std::int32_t, (), ()) \
  METHOD(SetRightOn, std::int32_t, (), ()) \
  METHOD(SetDoorOpen, std::int32_t, (), ()) \
  METHOD(SetDoorClosed, std::int32_t, (), ()) \
  METHOD(SetVolume, std::int32_t, (std::int32_t lValue), (lValue)) \
  METHOD(SetPositionTo, std::int32_t, (std::int32_t lSecond), (lSecond)) \
  METHOD(RestartMovie, std::int32_t, (), ()) \
  METHOD(RewindByMS, std::int32_t, (std::int32_t numMS), (numMS)) \
  METHOD(RewindByFrames, std::int32_t, (std::int32_t numFrames), (numFrames)) \
  METHOD(RewindBySeconds, std::int32_t, (std::int32_t numSec), (numSec)) \
  METHOD(ForwardByFrames, std::int32_t, (std::int32_t numFrames), (numFrames)) \
  METHOD(ForwardByMS, std::int32_t, (std::int32_t numMS), (numMS)) \
  METHOD(ForwardBySeconds, std::int32_t, (std::int32_t numSec), (numSec)) \
  METHOD(CheckDeviceReady, std::u16string, (), ()) \
  METHOD(SetSpeed, std::int32_t, (std::int32_t value), (value)) \
  METHOD(SetLeftVolume, std::int32_t, (std::int32_t value), (value)) \
  METHOD(SetRightVolume, std::int32_t, (std::int32_t value), (value)) \
  METHOD(SecondsAsTimeString, std::u16string, (std::int32_t wSeconds), (wSeconds))
// clang-format on
