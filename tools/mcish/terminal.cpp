#include "terminal.h"

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace cinelark::mcish {
namespace {

constexpr const char* kPrompt = "mcish> ";

struct FreeLine {
  void operator()(char* text) const { std::free(text); }
};

void StartEditing() {
  static const bool started = [] {
    rl_readline_name = "mcish";
    using_history();
    return true;
  }();
  (void)started;
}

}  // namespace

bool ReadTerminalLine(std::string& line) {
  StartEditing();
  const std::unique_ptr<char, FreeLine> text(readline(kPrompt));
  if (!text) {
    std::fputc('\n', stdout);  // the shell's own prompt then starts on a line of its own
    return false;
  }
  line = text.get();
  // Blank lines and a repeat of the line before stay out of the history.
  static std::string previous;
  if (line.find_first_not_of(" \t") != std::string::npos && line != previous) {
    add_history(text.get());
    previous = line;
  }
  return true;
}

}  // namespace cinelark::mcish
