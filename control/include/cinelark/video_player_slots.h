// The slots of `_cVideoPlayer`, one row per member, in slot order.
//
// Each row names a member once: its name, its member ID, its result and its parameters
// as the C++ interface takes them, and the parameter names. The interface's virtual
// functions (video_player.h), the control's overrides and their forwarders, the member
// table behind IDispatch (type information and dispatch) and the declarations of the
// functions that do the work (VideoPlayerMembers) are all expanded from this list, so a
// new member is a row here and the function that does the work. The row's ID must equal
// the constant of the same name that hosts read in cinelark/video_player_ids.h; the
// build fails when it is missing there or differs.
//
//   PROPERTY(Name, Id, Type, PutType): a read and write property: `Type GetName()` and
//     `void PutName(PutType value)`.
//   METHOD(Name, Id, Result, (parameters), (parameter names)): a method. The types are
//     std::int32_t (Long), std::u16string (String, `const std::u16string&` as a
//     parameter) and three names that the class expanding the rows defines: Boolean;
//     LongRef, a Long by reference (`std::int32_t&` in the interface); OptionalLong, an
//     optional Long by reference (`std::int32_t*` in the interface, null when omitted,
//     and never written).
//
// Expand it with two macros of your own: CINELARK_VIDEO_PLAYER_SLOTS(MY_PROPERTY, MY_METHOD).
#pragma once

// clang-format off
#define CINELARK_VIDEO_PLAYER_SLOTS(PROPERTY, METHOD) \
  PROPERTY(Error, 0x40030004, std::int32_t, std::int32_t) \
  PROPERTY(Filename, 0x40030005, std::u16string, const std::u16string&) \
  METHOD(StepFrames, 0x60030003, std::int32_t, (std::int32_t value), (value)) \
  METHOD(RestoreSizeDefault, 0x60030004, std::int32_t, (), ()) \
  METHOD(OpenMovie, 0x60030005, std::int32_t, (), ()) \
  METHOD(OpenMovieWindow, 0x60030008, std::int32_t, (const std::u16string& sFileName, \
         Boolean bNewWindow), \
         (sFileName, bNewWindow)) \
  METHOD(MinimizeMovie, 0x60030009, std::int32_t, (), ()) \
  METHOD(PlayMovie, 0x6003000A, std::int32_t, (), ()) \
  METHOD(HideMovie, 0x6003000B, std::int32_t, (), ()) \
  METHOD(ShowMovie, 0x6003000C, std::int32_t, (), ()) \
  METHOD(RestoreMovie, 0x6003000D, std::int32_t, (), ()) \
  METHOD(StopMovie, 0x6003000E, std::int32_t, (), ()) \
  METHOD(ExtractCurrentMovieSize, 0x6003000F, std::int32_t, (std::int32_t wLeft, \
         std::int32_t wTop, LongRef wWidth, LongRef wHeight), \
         (wLeft, wTop, wWidth, wHeight)) \
  METHOD(ExtractDefaultMovieSize, 0x60030010, std::int32_t, (LongRef wWidth, LongRef wHeight), \
         (wWidth, wHeight)) \
  METHOD(GetBitsPerPixel, 0x60030011, std::int32_t, (), ()) \
  METHOD(GetMovieInput, 0x60030012, std::u16string, (), ()) \
  METHOD(GetMovieOutput, 0x60030013, std::u16string, (), ()) \
  METHOD(GetAudioStatus, 0x60030014, std::u16string, (), ()) \
  METHOD(SizeLocateMovie, 0x60030015, std::int32_t, (std::int32_t Left, std::int32_t Top, \
         std::int32_t Width, std::int32_t Height), \
         (Left, Top, Width, Height)) \
  METHOD(IsMoviePlaying, 0x60030016, Boolean, (), ()) \
  METHOD(IsMoviePaused, 0x60030017, Boolean, (), ()) \
  METHOD(CheckError, 0x60030018, std::u16string, (OptionalLong lErr), (lErr)) \
  METHOD(GetDeviceName, 0x60030019, std::u16string, (), ()) \
  METHOD(GetDeviceVersion, 0x6003001A, std::u16string, (), ()) \
  METHOD(GetNominalFrameRate, 0x6003001B, std::int32_t, (), ()) \
  METHOD(GetFramePerSecRate, 0x6003001C, std::int32_t, (), ()) \
  METHOD(GetCurrentSize, 0x6003001D, std::u16string, (), ()) \
  METHOD(GetDefaultSize, 0x6003001E, std::u16string, (), ()) \
  METHOD(GetLengthInFrames, 0x6003001F, std::int32_t, (), ()) \
  METHOD(GetLengthInMS, 0x60030020, std::int32_t, (), ()) \
  METHOD(PlayFullScreen, 0x60030021, std::int32_t, (), ()) \
  METHOD(GetLengthInSec, 0x60030022, std::int32_t, (), ()) \
  METHOD(SetVideoOff, 0x60030023, std::int32_t, (), ()) \
  METHOD(SetVideoOn, 0x60030024, std::int32_t, (), ()) \
  METHOD(PauseMovie, 0x60030025, std::int32_t, (), ()) \
  METHOD(ResumeMovie, 0x60030026, std::int32_t, (), ()) \
  METHOD(GetPositionInMS, 0x60030027, std::int32_t, (), ()) \
  METHOD(GetRate, 0x60030028, std::int32_t, (), ()) \
  METHOD(GetPositionInFrames, 0x60030029, std::int32_t, (), ()) \
  METHOD(GetStatus, 0x6003002A, std::u16string, (), ()) \
  METHOD(CloseMovie, 0x6003002B, std::int32_t, (), ()) \
  METHOD(GetFormatPosition, 0x6003002C, std::u16string, (), ()) \
  METHOD(GetFormatLength, 0x6003002D, std::u16string, (), ()) \
  METHOD(GetVolume, 0x6003002F, std::int32_t, (), ()) \
  METHOD(GetVideoStatus, 0x60030030, std::u16string, (), ()) \
  METHOD(GetTimeFormat, 0x60030031, std::u16string, (), ()) \
  METHOD(GetLeftVolume, 0x60030032, std::int32_t, (), ()) \
  METHOD(GetPositionInSec, 0x60030033, std::int32_t, (), ()) \
  METHOD(GetRightVolume, 0x60030034, std::int32_t, (), ()) \
  METHOD(SetAudioOff, 0x60030035, std::int32_t, (), ()) \
  METHOD(SetAudioOn, 0x60030036, std::int32_t, (), ()) \
  METHOD(SetLeftOff, 0x60030037, std::int32_t, (), ()) \
  METHOD(SetRightOff, 0x60030038, std::int32_t, (), ()) \
  METHOD(SetLeftOn, 0x60030039, std::int32_t, (), ()) \
  METHOD(SetRightOn, 0x6003003A, std::int32_t, (), ()) \
  METHOD(SetDoorOpen, 0x6003003B, std::int32_t, (), ()) \
  METHOD(SetDoorClosed, 0x6003003C, std::int32_t, (), ()) \
  METHOD(SetVolume, 0x6003003D, std::int32_t, (std::int32_t lValue), (lValue)) \
  METHOD(SetPositionTo, 0x6003003E, std::int32_t, (std::int32_t lSecond), (lSecond)) \
  METHOD(RestartMovie, 0x6003003F, std::int32_t, (), ()) \
  METHOD(RewindByMS, 0x60030040, std::int32_t, (std::int32_t numMS), (numMS)) \
  METHOD(RewindByFrames, 0x60030041, std::int32_t, (std::int32_t numFrames), (numFrames)) \
  METHOD(RewindBySeconds, 0x60030042, std::int32_t, (std::int32_t numSec), (numSec)) \
  METHOD(ForwardByFrames, 0x60030043, std::int32_t, (std::int32_t numFrames), (numFrames)) \
  METHOD(ForwardByMS, 0x60030044, std::int32_t, (std::int32_t numMS), (numMS)) \
  METHOD(ForwardBySeconds, 0x60030045, std::int32_t, (std::int32_t numSec), (numSec)) \
  METHOD(CheckDeviceReady, 0x60030046, std::u16string, (), ()) \
  METHOD(SetSpeed, 0x60030047, std::int32_t, (std::int32_t value), (value)) \
  METHOD(SetLeftVolume, 0x60030048, std::int32_t, (std::int32_t value), (value)) \
  METHOD(SetRightVolume, 0x60030049, std::int32_t, (std::int32_t value), (value)) \
  METHOD(SecondsAsTimeString, 0x6003004B, std::u16string, (std::int32_t wSeconds), (wSeconds))
// clang-format on
