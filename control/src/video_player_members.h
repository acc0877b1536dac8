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

  // Properties.
  std::int32_t Error() const noexcept { return error_; }
  void SetError(std::int32_t value) noexcept { error_ = value; }
  const std::u16string& Filename() const noexcept { return filename_; }
  void SetFilename(std::u16string value) { filename_ = std::move(value); }
  const std::u16string& Reply() const noexcept { return channel_.Reply(); }

  // Opening media and messages.
  std::int32_t OpenMovieWindow(const std::u16string& sFileName, std::int16_t bNewWindow);
  std::int32_t OpenMovie();
  std::int32_t CloseMovie();
  std::u16string CheckError(const std::int32_t* lErr);
  std::u16string SecondsAsTimeString(std::int32_t wSeconds);

  // Transport and state.
  std::int32_t PlayMovie();
  std::int32_t PauseMovie();
  std::int32_t ResumeMovie();
  std::int32_t StopMovie();
  std::int32_t PlayFullScreen();
  std::int32_t RestartMovie();
  std::u16string GetStatus();
  std::int16_t IsMoviePlaying();
  std::int16_t IsMoviePaused();
  std::u16string CheckDeviceReady();

  // Position, length, seeking and speed.
  std::int32_t GetLengthInFrames();
  std::int32_t GetPositionInFrames();
  std::int32_t GetLengthInMS();
  std::int32_t GetPositionInMS();
  std::int32_t GetLengthInSec();
  std::int32_t GetPositionInSec();
  std::u16string GetFormatLength();
  std::u16string GetFormatPosition();
  std::int32_t RewindByMS(std::int32_t numMS);
  std::int32_t ForwardByMS(std::int32_t numMS);
  std::int32_t RewindByFrames(std::int32_t numFrames);
  std::int32_t ForwardByFrames(std::int32_t numFrames);
  std::int32_t RewindBySeconds(std::int32_t numSec);
  std::int32_t ForwardBySeconds(std::int32_t numSec);
  std::int32_t SetPositionTo(std::int32_t lSecond);
  std::int32_t StepFrames(std::int32_t value);
  std::int32_t SetSpeed(std::int32_t value);
  std::int32_t GetRate();
  std::u16string GetTimeFormat();

  // Video window placement and sizes.
  std::int32_t SizeLocateMovie(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                               std::int32_t Height);
  std::int32_t RestoreSizeDefault();
  std::int32_t MinimizeMovie();
  std::int32_t HideMovie();
  std::int32_t ShowMovie();
  std::int32_t RestoreMovie();
  std::u16string GetCurrentSize();
  std::u16string GetDefaultSize();
  std::int32_t ExtractCurrentMovieSize(std::int32_t wLeft, std::int32_t wTop, std::int32_t* wWidth,
                                       std::int32_t* wHeight);
  std::int32_t ExtractDefaultMovieSize(std::int32_t* wWidth, std::int32_t* wHeight);

  // Audio, video and device information.
  std::int32_t SetVolume(std::int32_t lValue);
  std::int32_t SetLeftVolume(std::int32_t value);
  std::int32_t SetRightVolume(std::int32_t value);
  std::int32_t SetAudioOn();
  std::int32_t SetAudioOff();
  std::int32_t SetLeftOn();
  std::int32_t SetLeftOff();
  std::int32_t SetRightOn();
  std::int32_t SetRightOff();
  std::int32_t SetVideoOn();
  std::int32_t SetVideoOff();
  std::int32_t SetDoorOpen();
  std::int32_t SetDoorClosed();
  std::int32_t GetVolume();
  std::int32_t GetLeftVolume();
  std::int32_t GetRightVolume();
  std::int32_t GetNominalFrameRate();
  std::int32_t GetFramePerSecRate();
  std::int32_t GetBitsPerPixel();
  std::u16string GetAudioStatus();
  std::u16string GetVideoStatus();
  std::u16string GetDeviceName();
  std::u16string GetDeviceVersion();
  std::u16string GetMovieInput();
  std::u16string GetMovieOutput();

 private:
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
