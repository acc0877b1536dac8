// The scripted service; see scripted_mci.h.
#include "scripted_mci.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Answers media commands from a list of rules and keeps a record of the calls, all in one State
// that each exported function locks while it works. A send loads the environment's rules if that
// is still to be done, records and logs the command, then lets the first matching rule fill the
// reply area and give the code. Tests add rules and read the record through the Scripted
// functions; a reset drops both, so it has to come before the rules. C linkage and default
// visibility let dlsym find the functions by their plain names.
#define SCRIPTED_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Rule {
  std::string command;  // "*" for any
  int32_t code = 0;
  std::string reply;
  int write = kScriptedWrite;
  int times = 0;
};

struct Message {
  std::string text;
  int write = kScriptedWrite;
};

struct Call {
  std::string text;
  uint32_t capacity = 0;
};

struct State {
  std::mutex mutex;
  std::deque<Rule> rules;
  std::map<int32_t, Message> messages;
  std::deque<Call> commands;  // deque: c_str() pointers stay valid while it grows
  std::vector<std::pair<int32_t, uint32_t>> message_calls;
  int32_t default_code = 0;
  bool environment_read = false;
};

State& Shared() {
  static State s;
  return s;
}

// With capacity 4, the text "playing" becomes "pla" and a NUL in write mode, but "play" without a
// NUL in fill mode; there "ok" becomes "ok##".
void WriteArea(char* area, uint32_t capacity, const std::string& text, int write) {
  // The zero test also keeps capacity - 1 below from wrapping round to a huge unsigned count.
  if (area == nullptr || capacity == 0 || write == kScriptedNothing) return;
  if (write == kScriptedFill) {
    for (uint32_t i = 0; i < capacity; ++i) area[i] = i < text.size() ? text[i] : '#';
    return;
  }
  const size_t n = std::min<size_t>(text.size(), capacity - 1);
  std::memcpy(area, text.data(), n);
  area[n] = '\0';
}

// Reads CINELARK_SCRIPTED_SCRIPT once; called with the lock held.
void ReadEnvironment(State& s) {
  if (s.environment_read) return;
  // Set before the file is looked for, so a missing variable or file is not tried again.
  s.environment_read = true;
  const char* path = std::getenv("CINELARK_SCRIPTED_SCRIPT");
  if (path == nullptr) return;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    // A rule without a reply has four fields and is kept; a fifth is the reply and further ones
    // are ignored. The test for an empty line comes before line[0] is read.
    if (fields.size() < 4 || line.empty() || line[0] == '#') continue;
    Rule r;
    r.code = std::atoi(fields[0].c_str());
    r.write = std::atoi(fields[1].c_str());
    r.times = std::atoi(fields[2].c_str());
    r.command = fields[3];
    r.reply = fields.size() > 4 ? fields[4] : "";
    s.rules.push_back(r);
  }
}

void LogCommand(const char* command) {
  const char* path = std::getenv("CINELARK_SCRIPTED_LOG");
  if (path == nullptr) return;
  // The temporary stream closes at the end of the statement, so the line is written out before the
  // call returns and a test can read the log between commands.
  std::ofstream(path, std::ios::app) << command << '\n';
}

}  // namespace

SCRIPTED_EXPORT int32_t mciSendStringA(const char* command, char* reply, uint32_t capacity,
                                       uintptr_t /*callback*/) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  ReadEnvironment(s);
  const std::string text = command ? command : "";
  s.commands.push_back({text, capacity});
  LogCommand(text.c_str());
  for (auto it = s.rules.begin(); it != s.rules.end(); ++it) {
    if (it->command != "*" && it->command != text) continue;
    // A copy, because the erase below destroys the rule while its reply and code are still needed.
    const Rule rule = *it;
    // With times 2 the first use leaves 1 and the second reaches 0 and erases the rule; times 0
    // fails the first test and is never counted down. The iterator is not used after the erase, as
    // the call returns.
    if (it->times > 0 && --it->times == 0) s.rules.erase(it);
    WriteArea(reply, capacity, rule.reply, rule.write);
    return rule.code;
  }
  return s.default_code;
}

#ifndef SCRIPTED_WITHOUT_ERROR_STRING
SCRIPTED_EXPORT int32_t mciGetErrorStringA(int32_t code, char* text, uint32_t capacity) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.message_calls.emplace_back(code, capacity);
  const auto it = s.messages.find(code);
  if (it == s.messages.end()) {
    WriteArea(text, capacity, "scripted error " + std::to_string(code), kScriptedWrite);
    return 0;
  }
  WriteArea(text, capacity, it->second.text, it->second.write);
  return 1;
}
#endif

SCRIPTED_EXPORT void ScriptedReset(void) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.rules.clear();
  s.messages.clear();
  s.commands.clear();
  s.message_calls.clear();
  s.default_code = 0;
  s.environment_read = true;  // a reset also drops the environment's script
}

SCRIPTED_EXPORT void ScriptedOn(const char* command, int32_t code, const char* reply, int write,
                                int times) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // Loading the file first puts its rules ahead of this one, so for the same command the file's
  // rule answers first.
  ReadEnvironment(s);
  s.rules.push_back({command ? command : "*", code, reply ? reply : "", write, times});
}

SCRIPTED_EXPORT void ScriptedSetDefaultCode(int32_t code) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.default_code = code;
}

SCRIPTED_EXPORT void ScriptedSetMessage(int32_t code, const char* text, int write) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.messages[code] = {text ? text : "", write};
}

SCRIPTED_EXPORT size_t ScriptedCommandCount(void) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.commands.size();
}

SCRIPTED_EXPORT const char* ScriptedCommand(size_t index) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // The pointer is used after the lock is released. A short text can lie inside the string object
  // itself, so the pointer holds only while the recorded calls stay in place.
  return index < s.commands.size() ? s.commands[index].text.c_str() : nullptr;
}

SCRIPTED_EXPORT uint32_t ScriptedCommandCapacity(size_t index) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return index < s.commands.size() ? s.commands[index].capacity : 0;
}

SCRIPTED_EXPORT size_t ScriptedMessageCount(void) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.message_calls.size();
}

SCRIPTED_EXPORT int32_t ScriptedMessageCode(size_t index) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  // 0 can be a recorded code as well as an index past the end; ScriptedMessageCount tells them
  // apart.
  return index < s.message_calls.size() ? s.message_calls[index].first : 0;
}

SCRIPTED_EXPORT uint32_t ScriptedMessageCapacity(size_t index) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return index < s.message_calls.size() ? s.message_calls[index].second : 0;
}
