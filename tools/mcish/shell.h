// The command shell's work: run commands through the service and print the outcome.
//
// Each command goes to mciSendStringA. Default output: the reply, if any, on standard
// output; an error as "mcish: error N: TEXT" on standard error. With `tsv`: exactly one
// line per command on standard output, "CODE<TAB>REPLY-OR-ERROR-TEXT", where tabs,
// line breaks and backslashes inside the text are written as \t, \n, \r and \\ so that
// the line stays one line. A line ":sleep MS" waits MS milliseconds (0 to 86400000)
// and prints nothing; it is not a command.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace cinelark::mcish {

struct Options {
  bool stop_at_error = false;  // -e
  bool tsv = false;            // --tsv
};

class Shell {
 public:
  Shell(Options options, std::ostream& out, std::ostream& err);
  // Runs one command or directive. Returns false when it failed.
  bool RunLine(std::string_view line);
  // Runs every line of `in`, skipping blank lines and lines starting with '#'. A line
  // holding a NUL byte is refused whole (an error on `err`, nothing sent). Returns false
  // when any line failed.
  bool RunScript(std::istream& in);
  bool Failed() const { return failed_; }

 private:
  bool RunCommand(std::string_view command);
  bool RunDirective(std::string_view line);

  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  bool failed_ = false;
};

}  // namespace cinelark::mcish
