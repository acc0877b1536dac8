// The slots of _cVideoPlayer, expanded from cinelark/video_player_slots.h: each forwards
// to the member of the same name of VideoPlayerMembers, with run-time errors leaving as
// com::Exception. The properties read and write Error and Filename directly.
#include <type_traits>

#include "c_video_player.h"

namespace cinelark {
namespace {

// A slot's argument as the member takes it: a Long by reference as a pointer to it,
// anything else as it is.
template <class To, class From>
decltype(auto) AsMemberArgument(From& value) {
  if constexpr (std::is_pointer_v<To> && !std::is_pointer_v<From>) {
    return &value;
  } else {
    return static_cast<From&>(value);
  }
}

// Calls `member` of `members` with a slot's arguments: Forward(members, member)(a, b).
template <class R, class... P>
auto Forward(VideoPlayerMembers& members, R (VideoPlayerMembers::*member)(P...)) {
  return
      [&members, member](auto&... args) { return (members.*member)(AsMemberArgument<P>(args)...); };
}

}  // namespace

#define CINELARK_SLOT_PROPERTY(name, id, type, put_type)     \
  type cVideoPlayer::Get##name() { return members_.name(); } \
  void cVideoPlayer::Put##name(put_type value) { members_.Set##name(value); }
// `names` is the parenthesised argument list of the call, so it stands bare. The result
// trails so that the row's type names are those of the class.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define CINELARK_SLOT_METHOD(name, id, result, params, names)                         \
  auto cVideoPlayer::name params->result {                                            \
    return Guard([&] { return Forward(members_, &VideoPlayerMembers::name) names; }); \
  }
// NOLINTEND(bugprone-macro-parentheses)
CINELARK_VIDEO_PLAYER_SLOTS(CINELARK_SLOT_PROPERTY, CINELARK_SLOT_METHOD)
#undef CINELARK_SLOT_PROPERTY
#undef CINELARK_SLOT_METHOD

}  // namespace cinelark
