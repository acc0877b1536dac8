// mpv as a subject for the seek figures: an mpv process (--vo=x11) per open, driven over
// its JSON IPC socket with exact seeks and time-pos queries. Its round trip goes through a
// socket and another process, so only the seek figures use it.
#pragma once

#include <sys/types.h>

#include <string>

#include "subject.h"

namespace cinelark::bench {

class MpvSubject final : public Subject {
 public:
  MpvSubject() = default;
  ~MpvSubject() override;
  MpvSubject(const MpvSubject&) = delete;
  MpvSubject& operator=(const MpvSubject&) = delete;

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool Play(std::string& error) override;
  bool Pause(std::string& error) override;
  bool Seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> PositionMs() override;

  static bool Installed();

 private:
  // Sends one command (a JSON array) and returns the "data" of its reply, or nothing on
  // an error reply or after 2 s.
  std::optional<std::string> Request(const std::string& command);
  bool ConnectSocket(std::string& error);
  std::optional<std::string> ReadLine(int timeout_ms);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string dir_, pending_;
  int next_id_ = 1;
};

}  // namespace cinelark::bench
