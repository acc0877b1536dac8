// The members of cVideoPlayer as plain C++: every command string, what goes into `Error`
// and when, what is returned, and when an event is raised.
//
// Qt-free and free of the component model, so that the widget (cVideoPlayer) and the
// tests share one implementation: the widget owns one VideoPlayerMembers, gives it a Site
// (the surface's window handle, the event connection) and forwards each interface slot
// to the method of the same name.
//
// Types: Long is std::int32_t, Boolean std::int16_t (True -1, False 0), String
// std::u16string. By-reference parameters are pointers; an omitted optional one is null.
//
// Errors: failures of media commands are return codes or `Error` values. RuntimeError
// 5, 6, 13, 48 and 453 leave a member as described for it; the two size extractors and
// the formatters never throw.
//
// Threading: one thread, the host's user-interface thread. Events are raised
// synchronously, after the member's last use of the reply area; a handler may call
// further members.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cinelark/command_channel.h"
#include "cinelark/video_player_slots.h"

namespace cinelark {

class VideoPlayerMembers {
 public:
  class Site {
   public:
    // The window handle of the surface pPictureBox, as the signed 32-bit number the open
    // commands carry.
    virtual std::int32_t SurfaceHandle() = 0;
    // Raises event `event_id` (cinelark::event_id). `text` is the by-reference argument
    // of OpenMedia (the control's Filename), null for the events without arguments.
    virtual void Raise(std::int32_t event_id, std::u16string* text) = 0;

    virtual ~Site() = default;
  };

  VideoPlayerMembers(ServiceBinding& service, Site& site);

  // The properties: these accessors are their bodies (their rows declare nothing here).
  std::int32_t Error() const noexcept { return error_; }
  void SetError(std::int32_t value) noexcept { error_ = value; }
  const std::u16string& Filename() const noexcept { return filename_; }
  void SetFilename(std::u16string value) { filename_ = std::move(value); }
  const std::u16string& Reply() const noexcept { return channel_.Reply(); }

  // The methods, one per row of cinelark/video_player_slots.h, in its order; the bodies
  // are in members_*.cpp. The rows' types as the members take them: a Long by reference
  // as a pointer to it, an optional one as a pointer that is null when omitted.
  using LongRef = std::int32_t*;
  using OptionalLong = const std::int32_t*;
  using Boolean = std::int16_t;
#define CINELARK_MEMBERS_PROPERTY(name, id, type, put_type)
#define CINELARK_MEMBERS_METHOD(name, id, result, params, names) result name params;
  CINELARK_VIDEO_PLAYER_SLOTS(CINELARK_MEMBERS_PROPERTY, CINELARK_MEMBERS_METHOD)
#undef CINELARK_MEMBERS_PROPERTY
#undef CINELARK_MEMBERS_METHOD

  // The surface's window was made anew under another id (Qt recreates it, for example on
  // reparenting into another top-level): a movie opened into it follows, with `window
  // movie parent ID` (opened as its child) or `window movie handle ID`. Sends nothing
  // for a movie in a window of its own, or when none is open through the members.
  void SurfaceChanged();

 private:
  // How the open movie shows: in a window of its own, as a child of the surface, or
  // straight into it.
  enum class Surface { kNone, kParent, kHandle };

  // A transport command: its code, and `event_id` raised when that code is 0.
  std::int32_t Transport(std::u16string_view command, std::int32_t event_id);
  // QueryReply with the code stored in `Error`.
  std::int32_t RecordedQuery(std::u16string_view command);
  // The two-command length and position getters.
  std::int32_t ReadInUnits(std::u16string_view time_format, std::u16string_view query);
  // A relative move: the target is position + sign * scale * amount.
  struct Move;
  std::int32_t RelativeMove(const Move& move, std::int32_t amount);
  std::u16string TextQuery(std::u16string_view command);
  std::int32_t NumberQuery(std::u16string_view command);
  std::int32_t ExtractSize(std::u16string (VideoPlayerMembers::*query)(), std::int32_t* wWidth,
                           std::int32_t* wHeight);
  std::int32_t Open(std::u16string_view quoted_name, std::u16string_view words, bool with_handle,
                    std::u16string_view after_handle);

  CommandChannel channel_;
  Site* site_;
  std::int32_t error_ = 0;
  std::u16string filename_;
  Surface surface_ = Surface::kNone;
};

// Decimal text of a Long: digits, a minus sign when negative, no blank, no grouping.
std::u16string DecimalText(std::int64_t value);

// Words of `text` proper-cased: the first letter of each word upper case, the others
// lower case; words are separated by blank, NUL, tab, line feed, vertical tab, form feed
// and carriage return.
std::u16string ProperCase(std::u16string_view text);

// `text` as a whole converted to a Long: blanks around it, a sign, "," grouping between
// digits, a decimal part and an exponent are accepted, and the value is rounded to the
// nearest Long with ties to even. Throws RuntimeError 13 when the text is not a number
// (also when it is empty) and 6 when the value does not fit a Long.
std::int32_t WholeTextNumber(std::u16string_view text);

}  // namespace cinelark
