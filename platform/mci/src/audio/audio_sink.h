// The audio sink bin of the mpegvideo device: playbin's "audio-sink", with the
// device's volume and channel switches inside it.
//
//   audioconvert ! audio/x-raw,format=F32LE,channels=2 ! audiomixmatrix
//     ! audioconvert ! audioresample ! <sink>
//
// The gains sit in the sink bin rather than in playbin's audio filter because a change
// there is heard within about 0.1 s (about 1.2 s late in the filter). Any input is
// mixed to stereo first, so left and right always mean the two output channels.
//
// Gains: volumes are 0..1000 with linear gain volume/1000. The gain a channel gets is
// master x channel volume x (channel on ? 1 : 0). Switching a channel off keeps its
// volume, so switching it on again restores what was heard before.
//
// Sink: by default one of the kind autoaudiosink tries first, opened as the bin is made;
// where that one cannot reach its server, autoaudiosink, which tries the other kinds.
// Without a sound server it falls back to a sink that discards the audio and still
// synchronises to the clock, so playback runs in real time.
//
// Losing the server: when the output sink fails (the sound server went away), its
// errors stay inside the bin and the bin puts such a discarding sink in its place on
// the streaming thread, so playback goes on in real time and nothing is reported to the
// pipeline. Every 0.5 s it then tries a sink of the lost kind, and when one reaches the
// server again it takes the discarding sink's place and the audio is heard again. The
// gains apply throughout. A server lost while nothing plays (paused, stopped) is found
// before the first buffer after the next flush, which every play of the device starts
// with, and the play then goes the same way; a server that has restarted meanwhile is
// reached at once. A bin whose autoaudiosink found no server when it started tries,
// from its first buffer on, the kind of sink autoaudiosink tries first, in the same way.
//
// Clock: the bin is meant for a pipeline that runs on the system clock. Every audio
// sink in it (also one autoaudiosink makes later) has slave-method "none": it maps the
// pipeline's time to the sound server's once at each playback start and then plays at
// the device's rate, without reading the server's stream time again (that time can be
// wildly wrong just after a stream is uncorked). That one read comes before the uncork
// only when the play starts after a flush; the device starts every play with a flushing
// seek. Over one long uninterrupted play the audio may drift from the picture by the
// device's clock error (tens of ppm).
//
// Threading: every setter and getter may be called from any thread, also while the
// pipeline is playing; a change applies to the next buffer.
//
// Ownership: the object holds one reference to the bin. Handing the bin to playbin
// (g_object_set(playbin, "audio-sink", sink.Bin(), nullptr)) adds playbin's own, so the
// object and the pipeline may be destroyed in either order; the setters keep working
// on a bin that playbin has released.
//
// Errors: Create() fails, with a text naming the missing element, when a GStreamer
// plugin is not installed. Volumes outside 0..1000 are clamped (the caller checks ranges
// and reports its own error).
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "owned.h"

namespace cinelark::mci::audio {

enum class Channel { kAll, kLeft, kRight };

class AudioSink {
 public:
  // `sink` (optional, floating references are sunk) replaces autoaudiosink as the last
  // element, for tests that read the output. Returns nullptr, with a text in
  // `error`, when an element cannot be made.
  static std::unique_ptr<AudioSink> Create(std::string& error, GstElement* sink = nullptr);
  ~AudioSink();
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;

  GstElement* Bin() const;  // borrowed; owned by this object (and playbin once given)

  // kAll is the master volume.
  void SetVolume(Channel channel, std::int32_t volume);
  std::int32_t Volume(Channel channel) const;

  // kAll switches both channels.
  void SetOn(Channel channel, bool on);
  bool On(Channel channel) const;  // kAll: true when either channel is on

  // The linear gain each channel gets now (for tests and logs).
  double Gain(Channel channel) const;

 private:
  AudioSink(gst::Owned<GstElement> bin, GstElement* matrix);
  void ApplyLocked();

  gst::Owned<GstElement> bin_;
  GstElement* matrix_;  // owned by bin_
  mutable std::mutex mutex_;
  std::int32_t master_ = 1000, left_ = 1000, right_ = 1000;
  bool left_on_ = true, right_on_ = true;
};

}  // namespace cinelark::mci::audio
