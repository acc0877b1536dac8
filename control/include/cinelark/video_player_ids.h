// Member IDs of the control "Cinelark.cVideoPlayer".
//
// These numbers are part of the control's interface: hosts call the members of the
// default interface `_cVideoPlayer` by these IDs through the dispatch interface, and the
// control raises the events of `__cVideoPlayer` with the IDs in `event_id`. The names are
// the members' own names, so `member_id::PlayMovie` is the ID of `PlayMovie`.
//
// Plain constants only; the header has no code and no dependencies beyond <cstdint>.
// Each member's row in cinelark/video_player_slots.h carries the same ID; the control's
// build fails when the two differ or the constant is missing.
#pragma once

#include <cstdint>

// The constants carry the members' own names, not the usual kName.
// NOLINTBEGIN(readability-identifier-naming)
namespace cinelark::member_id {

// Properties (read and write).
inline constexpr std::int32_t Error = 0x40030004;     // Long
inline constexpr std::int32_t Filename = 0x40030005;  // String

// Methods, in the slot order of the dual interface.
inline constexpr std::int32_t StepFrames = 0x60030003;
inline constexpr std::int32_t RestoreSizeDefault = 0x60030004;
inline constexpr std::int32_t OpenMovie = 0x60030005;
inline constexpr std::int32_t OpenMovieWindow = 0x60030008;
inline constexpr std::int32_t MinimizeMovie = 0x60030009;
inline constexpr std::int32_t PlayMovie = 0x6003000A;
inline constexpr std::int32_t HideMovie = 0x6003000B;
inline constexpr std::int32_t ShowMovie = 0x6003000C;
inline constexpr std::int32_t RestoreMovie = 0x6003000D;
inline constexpr std::int32_t StopMovie = 0x6003000E;
inline constexpr std::int32_t ExtractCurrentMovieSize = 0x6003000F;
inline constexpr std::int32_t ExtractDefaultMovieSize = 0x60030010;
inline constexpr std::int32_t GetBitsPerPixel = 0x60030011;
inline constexpr std::int32_t GetMovieInput = 0x60030012;
inline constexpr std::int32_t GetMovieOutput = 0x60030013;
inline constexpr std::int32_t GetAudioStatus = 0x60030014;
inline constexpr std::int32_t SizeLocateMovie = 0x60030015;
inline constexpr std::int32_t IsMoviePlaying = 0x60030016;
inline constexpr std::int32_t IsMoviePaused = 0x60030017;
inline constexpr std::int32_t CheckError = 0x60030018;
inline constexpr std::int32_t GetDeviceName = 0x60030019;
inline constexpr std::int32_t GetDeviceVersion = 0x6003001A;
inline constexpr std::int32_t GetNominalFrameRate = 0x6003001B;
inline constexpr std::int32_t GetFramePerSecRate = 0x6003001C;
inline constexpr std::int32_t GetCurrentSize = 0x6003001D;
inline constexpr std::int32_t GetDefaultSize = 0x6003001E;
inline constexpr std::int32_t GetLengthInFrames = 0x6003001F;
inline constexpr std::int32_t GetLengthInMS = 0x60030020;
inline constexpr std::int32_t PlayFullScreen = 0x60030021;
inline constexpr std::int32_t GetLengthInSec = 0x60030022;
inline constexpr std::int32_t SetVideoOff = 0x60030023;
inline constexpr std::int32_t SetVideoOn = 0x60030024;
inline constexpr std::int32_t PauseMovie = 0x60030025;
inline constexpr std::int32_t ResumeMovie = 0x60030026;
inline constexpr std::int32_t GetPositionInMS = 0x60030027;
inline constexpr std::int32_t GetRate = 0x60030028;
inline constexpr std::int32_t GetPositionInFrames = 0x60030029;
inline constexpr std::int32_t GetStatus = 0x6003002A;
inline constexpr std::int32_t CloseMovie = 0x6003002B;
inline constexpr std::int32_t GetFormatPosition = 0x6003002C;
inline constexpr std::int32_t GetFormatLength = 0x6003002D;
inline constexpr std::int32_t GetVolume = 0x6003002F;
inline constexpr std::int32_t GetVideoStatus = 0x60030030;
inline constexpr std::int32_t GetTimeFormat = 0x60030031;
inline constexpr std::int32_t GetLeftVolume = 0x60030032;
inline constexpr std::int32_t GetPositionInSec = 0x60030033;
inline constexpr std::int32_t GetRightVolume = 0x60030034;
inline constexpr std::int32_t SetAudioOff = 0x60030035;
inline constexpr std::int32_t SetAudioOn = 0x60030036;
inline constexpr std::int32_t SetLeftOff = 0x60030037;
inline constexpr std::int32_t SetRightOff = 0x60030038;
inline constexpr std::int32_t SetLeftOn = 0x60030039;
inline constexpr std::int32_t SetRightOn = 0x6003003A;
inline constexpr std::int32_t SetDoorOpen = 0x6003003B;
inline constexpr std::int32_t SetDoorClosed = 0x6003003C;
inline constexpr std::int32_t SetVolume = 0x6003003D;
inline constexpr std::int32_t SetPositionTo = 0x6003003E;
inline constexpr std::int32_t RestartMovie = 0x6003003F;
inline constexpr std::int32_t RewindByMS = 0x60030040;
inline constexpr std::int32_t RewindByFrames = 0x60030041;
inline constexpr std::int32_t RewindBySeconds = 0x60030042;
inline constexpr std::int32_t ForwardByFrames = 0x60030043;
inline constexpr std::int32_t ForwardByMS = 0x60030044;
inline constexpr std::int32_t ForwardBySeconds = 0x60030045;
inline constexpr std::int32_t CheckDeviceReady = 0x60030046;
inline constexpr std::int32_t SetSpeed = 0x60030047;
inline constexpr std::int32_t SetLeftVolume = 0x60030048;
inline constexpr std::int32_t SetRightVolume = 0x60030049;
inline constexpr std::int32_t SecondsAsTimeString = 0x6003004B;

}  // namespace cinelark::member_id

namespace cinelark::event_id {

// Events of `__cVideoPlayer`, raised synchronously inside the member that causes them.
inline constexpr std::int32_t Error = 1;      // (Long lErrNumber, String sErrMessage); never raised
inline constexpr std::int32_t OpenMedia = 2;  // (String sMediaFile by reference)
inline constexpr std::int32_t Play = 3;
inline constexpr std::int32_t StopPlay = 4;
inline constexpr std::int32_t Pause = 5;
inline constexpr std::int32_t UnPause = 6;

// The interface ID of `__cVideoPlayer`, for a host that attaches its event sink; the
// text form that the component model's Guid::Parse reads.
inline constexpr char kInterfaceId[] = "{45842527-E63D-4464-9039-A4F03BC68DBE}";

}  // namespace cinelark::event_id
// NOLINTEND(readability-identifier-naming)
