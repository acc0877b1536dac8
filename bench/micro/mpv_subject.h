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

  bool open(const std::string& path, std::string& error) override;
  void close() override;
  bool play(std::string& error) override;
  bool pause(std::string& error) override;
  bool seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> positionMs() override;

  static bool installed();

 private:
  // Sends one command (a JSON array) and returns the "data" of its reply, or nothing on
  // an error reply or after 2 s.
  std::optional<std::string> request(const std::string& command);
  bool connectSocket(std::string& error);
  std::optional<std::string> readLine(int timeoutMs);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string dir_, pending_;
  int nextId_ = 1;
};

}  // namespace cinelark::bench
