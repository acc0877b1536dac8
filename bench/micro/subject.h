// A subject under measurement: one way of playing a file (the service through its C entry
// points, the control through dispatch, or a bare GStreamer pipeline as the reference),
// reduced to the few operations that the benchmarks time. Every operation is bounded:
// none waits longer than a few seconds, and a failure comes back as false with a reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cinelark::bench {

class Subject {
 public:
  virtual ~Subject() = default;

  // Opens `path` and returns once its first frame is ready.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool Play(std::string& error) = 0;
  virtual bool Pause(std::string& error) = 0;
  // An accurate seek to `ms`. Not playing: returns when the frame there is ready.
  // Playing: starts playback from there and returns without waiting.
  virtual bool Seek(std::int64_t ms, bool playing, std::string& error) = 0;
  // The current position in milliseconds, or nothing while it cannot be read.
  virtual std::optional<std::int64_t> PositionMs() = 0;
};

}  // namespace cinelark::bench
