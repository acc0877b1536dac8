// The command shell's work: run commands through the service and print the outcome.
//
// Each command goes to mciSendStringA. Default output: the reply, if any, on standard
// output; an error as "mcish: error N: TEXT" on standard error. With `tsv`: exactly one
// line per command on standard output, "CODE<TAB>REPLY-OR-ERROR-TEXT", where tabs,
// line breaks and backslashes inside the text are written as \t, \n, \r and \\ so that
// the line stays one line. A line ":sleep MS" waits MS milliseconds (0 to 86400000)
// and prints nothing; it is not a command. With `notify` each command also asks for a
// notification, and each one is printed as it arrives as "notify ALIAS RESULT" on the
// error stream (ALIAS as the command named it; RESULT successful, superseded, aborted or
// failure); Finish() waits up to 1 s for those still due.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cinelark::mcish {

struct Options {
  bool stop_at_error = false;  // -e
  bool tsv = false;            // --tsv
  bool notify = false;         // --notify
};

class Shell {
 public:
  Shell(Options options, std::ostream& out, std::ostream& err);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  // Runs one command or directive. Returns false when it failed.
  bool RunLine(std::string_view line);
  // Runs every line of `in`, skipping blank lines and lines starting with '#'. A line
  // holding a NUL byte is refused whole (an error on `err`, nothing sent). Returns false
  // when any line failed.
  bool RunScript(std::istream& in);
  // The same for the lines `next` gives until it returns false (a terminal's lines).
  bool RunLines(const std::function<bool(std::string&)>& next);
  bool Failed() const { return failed_; }
  // Waits, at most 1 s, for the notifications still due (with `notify`).
  void Finish();

 private:
  bool RunCommand(std::string_view command);
  bool RunDirective(std::string_view line);
  static void OnNotify(std::uintptr_t callback, std::uint32_t result, std::uint32_t device_id,
                       void* self);

  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  bool failed_ = false;
  // Notifications arrive on the service's thread: the streams and these are shared.
  std::mutex mutex_;
  std::condition_variable delivered_;
  std::vector<std::string> aliases_;  // callback - 1 -> the alias its command named
  std::size_t due_ = 0;               // scheduled and not delivered yet
};

}  // namespace cinelark::mcish
