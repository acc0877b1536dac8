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

  // _cVideoPlayer: each slot forwards to the member of the same name of
  // VideoPlayerMembers (c_video_player_slots.cpp).
#define CINELARK_OVERRIDE_PROPERTY(name, id, type, put_type) \
  type Get##name() override;                                 \
  void Put##name(put_type value) override;
#define CINELARK_OVERRIDE_METHOD(name, id, result, params, names) result name params override;
  CINELARK_VIDEO_PLAYER_SLOTS(CINELARK_OVERRIDE_PROPERTY, CINELARK_OVERRIDE_METHOD)
#undef CINELARK_OVERRIDE_PROPERTY
#undef CINELARK_OVERRIDE_METHOD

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
