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

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool Play(std::string& error) override;
  bool Pause(std::string& error) override;
  bool Seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> PositionMs() override;

 private:
  bool ChangeState(GstState state, std::string& error);
  GstElement* playbin_ = nullptr;
};

}  // namespace cinelark::bench
