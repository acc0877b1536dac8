// A scripted device for interpreter tests: records what it was asked and answers as told.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "device.h"

namespace cinelark::mci::testing {

struct FakeLog {
  std::vector<OpenRequest> opens;
  std::vector<std::string> calls;  // "<file>:<verb number>"
  int alive = 0;
  Code open_result = err::kOk;
  Code fail_file = err::kOk;  // answer of the device opened on "fail.mp4"
  bool throw_on_execute = false;
};

// Replies with its file name to `info ... file`, with nothing otherwise.
class FakeDevice final : public Device {
 public:
  FakeDevice(FakeLog& log, std::string path) : log_(log), path_(std::move(path)) { ++log_.alive; }
  ~FakeDevice() override { --log_.alive; }
  Code Execute(const Command& command, std::string& reply) override {
    if (log_.throw_on_execute) throw std::runtime_error("device failure");
    log_.calls.push_back(path_ + ":" + std::to_string(static_cast<int>(command.verb)));
    if (path_ == "fail.mp4") return log_.fail_file;
    if (command.Has(Item::kFile)) reply = path_;
    return err::kOk;
  }

 private:
  FakeLog& log_;
  std::string path_;
};

inline DeviceFactory FakeFactory(FakeLog& log) {
  return [&log](const OpenRequest& request, std::unique_ptr<Device>& device) {
    log.opens.push_back(request);
    if (log.open_result != err::kOk) return log.open_result;
    device = std::make_unique<FakeDevice>(log, request.path);
    return err::kOk;
  };
}

}  // namespace cinelark::mci::testing
