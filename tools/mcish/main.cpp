// mcish: a command shell over the media command service.
#include <unistd.h>

#include <iostream>
#include <string_view>

#include "error_codes.h"
#include "explain.h"
#include "grammar.h"
#include "shell.h"
#include "terminal.h"

namespace {

constexpr std::string_view kUsage =
    "usage: mcish [-e] [--tsv] [--notify] [COMMAND...]\n"
    "Sends each COMMAND to the media command service, or with none, each line of\n"
    "standard input (blank lines and lines starting with # are skipped); on a terminal\n"
    "with a prompt, line editing, Tab completion and the history of the lines entered\n"
    "(Ctrl-D ends).\n"
    "A line \":sleep MS\" waits MS milliseconds.\n"
    "  -e       stop at the first error\n"
    "  --tsv    print one line per command: CODE<TAB>REPLY-OR-ERROR-TEXT\n"
    "  --notify ask each command for a notification and print each one as it arrives,\n"
    "           \"notify ALIAS RESULT\", on standard error\n"
    "  --help   show this text and every command with its keywords\n"
    "  --help VERB  each keyword of VERB with its units, range and an example\n"
    "  --version  show the version\n"
    "Exit status: 0 when every command succeeded, 1 otherwise, 2 for bad usage.\n";

// kBad means the error and usage are already printed. For kVerbHelp, `first` is the index of the
// verb in argv.
enum class Parsed { kRun, kHelp, kVerbHelp, kVersion, kBad };

// Leaves `first` at the first command, or at argc when there is none, which is how main knows to
// read standard input. The help and version options return at once, so arguments after them are
// not checked.
Parsed ParseOptions(int argc, char** argv, cinelark::mcish::Options& options, int& first) {
  for (first = 1; first < argc; ++first) {
    const std::string_view arg = argv[first];
    // Steps past the "--", so that a command starting with a dash can follow it.
    if (arg == "--") return ++first, Parsed::kRun;
    if (arg == "--help" || arg == "-h") {
      // --help VERB: that verb's keywords with their units, ranges and examples.
      if (first + 1 < argc) return ++first, Parsed::kVerbHelp;
      return Parsed::kHelp;
    }
    if (arg == "--version") return Parsed::kVersion;
    if (arg == "-e") {
      options.stop_at_error = true;
    } else if (arg == "--tsv") {
      options.tsv = true;
    } else if (arg == "--notify") {
      options.notify = true;
    } else if (arg.starts_with('-')) {
      std::cerr << "mcish: unknown option " << arg << '\n' << kUsage;
      return Parsed::kBad;
    } else {
      // The first argument without a dash ends the options. In `mcish -e "play movie" --tsv` the
      // last word is therefore run as a command.
      break;
    }
  }
  return Parsed::kRun;
}

}  // namespace

int main(int argc, char** argv) {
  cinelark::mcish::Options options;
  int first = 1;
  switch (ParseOptions(argc, argv, options, first)) {
    case Parsed::kHelp:
      std::cout << kUsage << "\nCommands:\n" << cinelark::mci::GrammarHelp();
      return 0;
    case Parsed::kVerbHelp: {
      const std::string help = cinelark::mcish::VerbHelp(argv[first]);
      if (help.empty()) {
        // The close verb, when one is: "plya" is not a command; did you mean "play"?
        const std::string why = cinelark::mcish::Explain(std::string("\"") + argv[first] + '"',
                                                         cinelark::mci::err::kUnrecognizedCommand);
        // Explain's sentence may end in a question mark, in which case the hint below follows
        // after a blank instead of a semicolon.
        const std::string said = why.empty() ? std::string("no command ") + argv[first] : why;
        std::cerr << "mcish: " << said << (said.ends_with('?') ? " " : "; ")
                  << "mcish --help lists them\n";
        return 2;
      }
      std::cout << help;
      return 0;
    }
    case Parsed::kVersion:
      std::cout << "mcish " << CINELARK_VERSION << '\n';
      return 0;
    case Parsed::kBad:
      return 2;
    case Parsed::kRun:
      break;
  }
  cinelark::mcish::Shell shell(options, std::cout, std::cerr);
  // Without commands, the prompt is used just for a terminal; a pipe or a redirected file is read
  // as a script.
  if (first == argc && isatty(STDIN_FILENO) == 1) {
    shell.RunLines(cinelark::mcish::ReadTerminalLine);  // a prompt, line editing, history
  } else if (first == argc) {
    shell.RunScript(std::cin);
  } else {
    // Each argument is one whole command, so a command with blanks has to be quoted in the calling
    // shell.
    for (int i = first; i < argc; ++i) {
      if (!shell.RunLine(argv[i]) && options.stop_at_error) break;
    }
  }
  // Comes before the exit status and the destructor, which removes the notification callback:
  // notifications still due get their chance to be printed. Their results do not change the exit
  // status, which depends on failed lines alone.
  shell.Finish();
  return shell.Failed() ? 1 : 0;
}
