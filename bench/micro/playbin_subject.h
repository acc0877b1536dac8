// The reference: a bare GStreamer playbin with an explicit ximagesink, driven with the
// same calls gst-play-1.0 makes (accurate flushing seeks, a position query on playbin).
#pragma once

#include <gst/gst.h>

#include "subject.h"

namespace cinelark::bench {

class PlaybinSubject final : public Subject {
 public:
  PlaybinSubject();
  ~PlaybinSubject() override;
  PlaybinSubject(const PlaybinSubject&) = delete;
  PlaybinSubject& operator=(const PlaybinSubject&) = delete;

  bool open(const std::string& path, std::string& error) override;
  void close() override;
  bool play(std::string& error) override;
  bool pause(std::string& error) override;
  bool seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> positionMs() override;

 private:
  bool changeState(GstState state, std::string& error);
  GstElement* playbin_ = nullptr;
};

}  // namespace cinelark::bench
