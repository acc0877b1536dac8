// A scripted stand-in for the media command service, for tests.
//
// The library has the service's soname (libcinelark-mci.so.1) and its two entry points,
// mciSendStringA and mciGetErrorStringA, so a program that binds the service by name
// binds this one when its folder comes first on the loader's path (LD_LIBRARY_PATH).
// It records every command and plays back scripted codes and replies; nothing is
// decoded or checked. The build puts it in <build>/lib/scripted/ so that it never
// shadows the real service.
//
// Control from a test in the same process: look these functions up with dlsym on the
// handle of "libcinelark-mci.so.1" (or link the test to the library). Every function is
// thread-safe. Strings passed in are copied.
//
// Control from outside the process (environment, read at the first call):
//   CINELARK_SCRIPTED_SCRIPT  a file of rules, one a line, fields separated by TAB:
//                             CODE MODE TIMES COMMAND [REPLY]   (MODE, TIMES as below;
//                             COMMAND "*" matches any command; lines that begin
//                             with "#" are skipped; see example.script)
//   CINELARK_SCRIPTED_LOG     a file to which each command is appended as one line.
//
// Without a matching rule a command gets the default code (0 unless changed) and its
// reply area is left untouched.
#pragma once

// C programs include this header too, hence the C headers.
#include <stddef.h>  // NOLINT(modernize-deprecated-headers)
#include <stdint.h>  // NOLINT(modernize-deprecated-headers)

#ifdef __cplusplus
extern "C" {
#endif

// How a rule treats the caller's reply area (or, for messages, the text area).
enum ScriptedWrite {
  kScriptedWrite = 0,    // the text and its NUL, cut to capacity - 1 bytes
  kScriptedNothing = 1,  // the area is left as the caller passed it
  kScriptedFill = 2,     // the text, then '#' up to the capacity: no NUL anywhere
};

// Forgets every rule, message and recorded call; the default code becomes 0.
void ScriptedReset(void);

// Adds a rule for `command` (exact text; NULL or "*" matches any). The first rule that
// matches a call answers it; a rule with `times` > 0 is used that many times and then
// dropped, with `times` 0 it stays.
void ScriptedOn(const char* command, int32_t code, const char* reply, int write, int times);

// The code for commands that no rule matches.
void ScriptedSetDefaultCode(int32_t code);

// What mciGetErrorStringA writes for `code` (and returns 1). Codes without a message get
// "scripted error N" and the result 0.
void ScriptedSetMessage(int32_t code, const char* text, int write);

// Recorded mciSendStringA calls, oldest first. The pointer stays valid until reset.
size_t ScriptedCommandCount(void);
const char* ScriptedCommand(size_t index);
uint32_t ScriptedCommandCapacity(size_t index);  // 0 for a send without reply area

// Recorded mciGetErrorStringA calls.
size_t ScriptedMessageCount(void);
int32_t ScriptedMessageCode(size_t index);
uint32_t ScriptedMessageCapacity(size_t index);

#ifdef __cplusplus
}
#endif
