// The control through its dispatch interface, as hosts call it: created by its class name
// "Cinelark.cVideoPlayer" (registered into a private class registry for this process),
// sited in a shown window, and called by member ID. Needs a QApplication.
#pragma once

#include <memory>

#include "subject.h"

namespace cinelark::bench {

class DispatchSubject final : public Subject {
 public:
  DispatchSubject();
  ~DispatchSubject() override;

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool Play(std::string& error) override;
  bool Pause(std::string& error) override;
  bool Seek(std::int64_t ms, bool playing, std::string& error) override;
  std::optional<std::int64_t> PositionMs() override;

 private:
  struct Host;
  std::unique_ptr<Host> host_;
};

}  // namespace cinelark::bench
