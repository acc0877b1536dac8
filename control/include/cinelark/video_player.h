// cVideoPlayer: the video playback control, created by hosts as "Cinelark.cVideoPlayer".
//
// Overview. The control plays media inside its own black surface `pPictureBox`, in a
// window of its own, or full screen, by sending text commands to the media command
// service (libcinelark-mci.so.1) under the device alias "movie". Hosts reach it through
// the component model: CreateObject gives its IDispatch, whose members are called by the
// IDs of cinelark/video_player_ids.h; the dual interface `_cVideoPlayer` offers the same
// members as C++ virtual functions in its documented slot order. Events go to sinks
// advised on the connection point of `__cVideoPlayer`.
//
// Lifecycle. The object is reference counted. Creating it needs a QApplication in the
// process (CreateInstance fails with kFail without one) and makes its widget: a QWidget
// of the design size 5850 x 3555 twips with the native child window `pPictureBox`, whose
// X11 id the open members pass to the service. The host gets the widget through
// IWindowedControl, places and reparents it, but never deletes it. If Qt deletes the
// widget first (its parent went), the object carries on: members still send their
// commands and an open gives the service window handle 0. Releasing the last reference
// deletes the widget if it still exists. Neither creating nor destroying the control
// sends any command, so a device opened under the alias stays open.
//
// Threading. Everything runs on the host's user-interface thread. Events are raised
// synchronously inside the member that causes them, after its command; a handler may
// call further members.
//
// Errors. Media commands report failure as return codes or in `Error`; members never
// throw for them. Run-time errors 5, 6, 13, 48 and 453 leave a member as a
// com::Exception carrying the number and a description through the C++ interface, and
// as kExceptionOccurred with that number through Invoke.
//
// Ownership. The object owns its widget, its reply area, `Error` and `Filename`. The
// device lives in the service and is shared by every instance in the process.
#pragma once

#include <cstdint>
#include <string>

#include "cinelark/com/control.h"
#include "cinelark/com/dispatch_table.h"
#include "cinelark/com/events.h"
#include "cinelark/com/guid.h"
#include "cinelark/video_player_ids.h"
#include "cinelark/video_player_slots.h"

namespace cinelark {

inline constexpr com::Guid kVideoPlayerClsid =
    com::Guid::Parse("{DB8CBBFE-8C2C-4977-8B01-ECBD2960C466}").value();
inline constexpr com::Guid kCinelarkLibraryId =
    com::Guid::Parse("{129E8B6C-14B2-42C8-BA17-F47468802BB8}").value();
inline constexpr const char* kVideoPlayerProgId = "Cinelark.cVideoPlayer";

// The default interface: dual, hidden, not extensible. Long is std::int32_t, Boolean
// com::Boolean (True -1, False 0), String std::u16string. The slots after IDispatch's are
// in this order: read Error, write Error, read Filename, write Filename, then the methods,
// as cinelark/video_player_slots.h lists them.
class _cVideoPlayer : public com::IDispatch {
 public:
  static constexpr com::Guid kIid =
      com::Guid::Parse("{3A91F4BE-201E-492D-9B1C-7FA9F63DAE6C}").value();
  using ParentInterface = com::IDispatch;

  // The rows' parameter and result types: a Long by reference, an optional Long by
  // reference (null when omitted), a Boolean.
  using LongRef = std::int32_t&;
  using OptionalLong = std::int32_t*;
  using Boolean = com::Boolean;

  // One pure virtual function per row of cinelark/video_player_slots.h, in its order.
#define CINELARK_INTERFACE_PROPERTY(name, id, type, put_type) \
  virtual type Get##name() = 0;                               \
  virtual void Put##name(put_type value) = 0;
#define CINELARK_INTERFACE_METHOD(name, id, result, params, names) virtual result name params = 0;
  CINELARK_VIDEO_PLAYER_SLOTS(CINELARK_INTERFACE_PROPERTY, CINELARK_INTERFACE_METHOD)
#undef CINELARK_INTERFACE_PROPERTY
#undef CINELARK_INTERFACE_METHOD
};

// The event interface: dispatch only, hidden. Sinks are plain IDispatch objects advised
// on the connection point for this IID; the events and their IDs are in
// cinelark::event_id (Error 1, never raised; OpenMedia 2 with the control's Filename as
// a by-reference String; Play 3; StopPlay 4; Pause 5; UnPause 6).
// The name is the one hosts know the event interface by, so it stays.
class __cVideoPlayer : public com::IDispatch {  // NOLINT(bugprone-reserved-identifier)
 public:
  static constexpr com::Guid kIid = com::Guid::Parse(event_id::kInterfaceId).value();
  using ParentInterface = com::IDispatch;
};

// The member table of `_cVideoPlayer` and of `__cVideoPlayer` (type information).
const com::InterfaceInfo& VideoPlayerInterfaceInfo();
const com::InterfaceInfo& VideoPlayerEventInfo();

}  // namespace cinelark
