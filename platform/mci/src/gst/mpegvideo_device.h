// The mpegvideo device: one media file played by one GStreamer pipeline.
//
// Lifecycle: MpegVideoDevice::Open() builds and prerolls the pipeline and hands back a
// device in mode Stopped at position 0 (time format milliseconds, speed 1000, volumes
// 1000, audio and video on). Destroying the device stops the pipeline and destroys the
// windows it made, before returning.
//
// Threading: the interpreter serialises the commands to one device; besides, every
// call holds the device's own lock, except the wait of `play ... wait`, which holds
// none, so status, stop, pause, close or a new play from other threads run meanwhile
// and end it. No call waits on a streaming thread without a bound: one that the
// pipeline does not answer returns 276; a pipeline error gives 262. The device reads its pipeline's
// bus from a sync handler (window handle, end of stream, errors) and takes in what was reported at
// the start of each call; no GLib main loop is needed.
//
// Units: positions and lengths are in the current time format (milliseconds or frame
// numbers counted from the first frame). Every call returns err::kOk or an error code of
// error_codes.h and changes nothing on failure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../error_codes.h"
#include "../media_types.h"

namespace cinelark::mci {

class MpegVideoDevice {
 public:
  // Opens `path` (a local file name, not a URI). 275 when it is missing or unreadable,
  // 296 when it cannot be decoded, 347 when the window cannot be made. Bounded wait.
  static Code Open(const std::string& path, const WindowSpec& window,
                   std::unique_ptr<MpegVideoDevice>& device);
  ~MpegVideoDevice();
  MpegVideoDevice(const MpegVideoDevice&) = delete;
  MpegVideoDevice& operator=(const MpegVideoDevice&) = delete;

  // Transport. `wait` returns when the play has ended or anything else ended or paused
  // it (0), or with 276 when the pipeline stalled; it holds no lock while it waits.
  // With `repeat` the play starts again from `from` (else the start) each time it
  // reaches its end, until another command ends it; it never ends by itself.
  Code Play(std::optional<std::int64_t> from, std::optional<std::int64_t> to, bool fullscreen,
            bool wait, bool repeat = false);
  // The wait of the play in progress, to be called without any lock; empty when the
  // device is not playing. The device must outlive the call.
  std::function<Code()> PlayWaiter();
  // Ends every wait at once: the device is about to be destroyed. Any thread.
  void Closing();
  // For notifications: the number of the current play, bumped when a play starts anew
  // (not by resume, nor by a play that changes nothing); whether a play is playing or
  // paused; and whom to tell how a play ended by itself (called under the device's
  // lock, from any of its threads: the end or `to` reached, an error, Escape or a click).
  std::uint64_t PlayNumber();
  bool PlayDue();
  void OnPlayEnd(std::function<void(NotifyResult, std::uint64_t)> report);
  Code Pause();
  Code Resume();
  Code Stop();
  Code SeekToStart();
  Code SeekToEnd();
  Code SeekTo(std::int64_t position);
  Code Step(std::int64_t frames);

  // Status items (each answers one row of status_items.h).
  Mode CurrentMode();
  bool Ready();  // false only while opening
  std::int64_t Length();
  std::int64_t Position();
  Code SetTimeFormat(TimeFormat format);
  TimeFormat CurrentTimeFormat() const;
  Code SetSpeed(std::int32_t speed);  // 1..16000, 1000 = normal
  std::int32_t Speed() const;
  Code SetVolume(Channel channel, std::int32_t volume);  // 0..1000; All = master volume
  std::int32_t Volume(Channel channel) const;
  Code SetAudio(Channel channel, bool on);
  bool AudioOn() const;  // true when either channel is on
  Code SetVideo(bool on);
  bool VideoOn() const;
  bool HasVideo() const;
  // The decoded sound: samples per second, bits per sample, bytes per second, bytes per
  // sample frame; 0 for media without audio.
  std::int32_t AudioSamplesPerSec() const;
  std::int32_t AudioBitsPerSample() const;
  std::int32_t AudioBytesPerSec() const;
  std::int32_t AudioAlignment() const;
  // The stream played of each kind, counted from 1; 0 when the media has none.
  std::int32_t AudioStream() const;
  std::int32_t VideoStream() const { return HasVideo() ? 1 : 0; }
  // How the picture fills the rectangle it is put into; full screen always keeps the
  // aspect. 346 for audio-only media. Kept without an X display too.
  Code SetAspect(Aspect aspect);
  Aspect CurrentAspect() const;
  std::int32_t BitsPerPixel() const;
  std::int32_t FrameRate() const;         // frames per second x 1000
  std::int32_t NominalFrameRate() const;  // frames per second x 1000
  static std::string MonitorInput();      // "file"
  // A file is one track, always present, played forward from 0.
  static bool MediaPresent() { return true; }
  static std::int32_t NumberOfTracks() { return 1; }
  static std::int32_t CurrentTrack() { return 1; }
  static std::int64_t StartPosition() { return 0; }
  static bool Forward() { return true; }
  // A played file has nothing to save, and the sink reports no skipped frames.
  static bool Unsaved() { return false; }
  static std::int32_t FramesSkipped() { return 0; }
  // Seeks always land on the exact frame; the setting is kept for `status` only.
  void SetSeekExactly(bool on) { seek_exactly_ = on; }
  bool SeekExactly() const { return seek_exactly_; }
  static std::string MonitorOutput();  // "file"

  // Window. 346 for audio-only media or without an X display.
  Code WhereSource(Rect& rect) const;  // the part put as the source, else the whole picture
  Code WhereFrame(Rect& rect) const;   // the whole picture: no frame buffer apart from it
  // The part of the picture that fills the destination; none for all of it. 282 for a
  // part that is empty or leaves the picture.
  Code PutSource(const std::optional<Rect>& rect);
  // `put frame|video`: only the whole picture, which they always are; else 274.
  Code PutFrame(const std::optional<Rect>& rect) const;
  Code WhereDestination(bool max, Rect& rect);
  Code PutWindow(const std::optional<Rect>& rect);
  Code SetWindowState(WindowState state);
  // `window DEV handle H`: the picture goes straight into the host's X window H from now
  // on, and the device's own windows go; 0 (`handle default`) brings back the window the
  // device was opened with (its own top-level window when it was opened with a handle).
  // 347 when H names no window.
  Code SetWindowHandle(std::uint64_t xid);
  // `window DEV parent H` (beyond the classic set): a child window moves into the host's
  // window H, at the same place and size; 274 for other windows, 347 when H names none.
  Code SetWindowParent(std::uint64_t xid);
  Code SetWindowText(const std::string& text);  // the caption; 346 for audio-only media
  Code WindowText(std::string& text);
  // What `status ... window ...` reports; 346 for audio-only media.
  Code WindowFacts(WindowInfo& info);

  // The codec of the stream played of each kind, as GStreamer names it ("H.264 (High
  // Profile)", "MPEG-4 AAC"); empty when the media has no such stream.
  std::string Codec(bool video) const;
  // The media's copyright notice, if its tags carry one.
  std::string Copyright() const;
  static std::string Product();  // "Cinelark Media Engine"
  static std::string Version();  // the project's version and GStreamer's

 private:
  struct Impl;
  explicit MpegVideoDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  bool seek_exactly_ = true;
};

}  // namespace cinelark::mci
