// C++ helpers over the scripted service for the control's tests.
#pragma once

#include <string>
#include <vector>

#include "scripted_mci.h"
#include "test_text.h"

namespace cinelark::testing {

struct Scripted {
  static void Reset() { ScriptedReset(); }
  // `command` answered `times` times (0: always) with `code` and `reply`.
  static void On(const std::string& command, int code, const std::string& reply = "",
                 int write = kScriptedWrite, int times = 1) {
    ScriptedOn(command.c_str(), code, reply.c_str(), write, times);
  }
  static void Reply(const std::string& command, const std::string& reply, int times = 1) {
    On(command, 0, reply, kScriptedWrite, times);
  }
  static std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (size_t i = 0; i < ScriptedCommandCount(); ++i) out.emplace_back(ScriptedCommand(i));
    return out;
  }
  static std::vector<unsigned> Capacities() {
    std::vector<unsigned> out;
    for (size_t i = 0; i < ScriptedCommandCount(); ++i) {
      out.push_back(ScriptedCommandCapacity(i));
    }
    return out;
  }
};

}  // namespace cinelark::testing
