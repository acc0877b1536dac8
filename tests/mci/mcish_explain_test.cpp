// What mcish says about a refused command: the wrong word, the close keyword, the range,
// the quotes hint; and `mcish --help VERB`. Explain() is checked directly on a table of
// commands, and once through the program.
#include <gtest/gtest.h>

#include <string>

#include "error_codes.h"
#include "explain.h"
#include "run_process.h"

namespace cinelark::mcish {
namespace {

namespace err = mci::err;

// One row of the table: command and code go into Explain() as they stand, and said must equal the
// whole answer. Rows are filled by position, so the order of the fields matters.
struct Case {
  const char* command;
  std::int32_t code;  // what the service answered
  const char* said;   // "" when mcish has nothing to add
};

// The code is given by hand, so no device has to be open and each row stands alone. The code alone
// does not settle the wording: under kOutOfRange, 99999999999 does not fit in 32 bits and is
// quoted back, while 20000 is a readable number above 16000 and only "speed" and its range are
// named.
const Case kCases[] = {
    {"status movie lenght", err::kUnrecognizedKeyword,
     R"("lenght" is not a keyword of status; did you mean "length"?)"},
    {"status movie LENGHT", err::kUnrecognizedKeyword,
     R"("LENGHT" is not a keyword of status; did you mean "length"?)"},
    {"plya movie", err::kUnrecognizedCommand, R"("plya" is not a command; did you mean "play"?)"},
    {"frobnicate movie", err::kUnrecognizedCommand, R"("frobnicate" is not a command)"},
    {"play movie tx 5", err::kUnrecognizedKeyword,
     R"("tx" is not a keyword of play; did you mean "to"?)"},
    // A wrong word inside a keyword of several words: all of it, and the close keyword.
    {"capability movie can ejekt", err::kUnrecognizedKeyword,
     R"("can ejekt" is not a keyword of capability; did you mean "can eject"?)"},
    {"status movie nominal frame rat", err::kUnrecognizedKeyword,
     R"("nominal frame rat" is not a keyword of status; did you mean "nominal frame rate"?)"},
    {"capability movie can teleport", err::kUnrecognizedKeyword,
     R"("can teleport" is not a keyword of capability)"},
    // Nothing close: no guess.
    {"play movie xyzzy", err::kUnrecognizedKeyword, R"("xyzzy" is not a keyword of play)"},
    {"open /media/My Movies/a.mp4 alias m", err::kUnrecognizedKeyword,
     R"("Movies/a.mp4" is not a keyword of open; a name that holds blanks must be in double )"
     R"(quotes: open "/media/My Movies/a.mp4" ...)"},
    {"set movie speed 99999999999", err::kOutOfRange,
     R"("99999999999" is out of range; "speed" takes thousandths of normal speed, 1 to 16000 )"
     "(1000 is normal)"},
    {"set movie speed 20000", err::kOutOfRange,
     R"("speed" of set takes thousandths of normal speed, 1 to 16000 (1000 is normal))"},
    {"setaudio movie volume to 2000", err::kOutOfRange,
     R"("volume to" of setaudio takes thousandths of full volume, 0 to 1000)"},
    {"seek movie to 999999", err::kOutOfRange,
     R"("to" of seek takes position in the time format, 0 to the length)"},
    {"set movie speed fast", err::kBadInteger,
     R"("fast" is not a number; "speed" takes thousandths of normal speed, 1 to 16000 )"
     "(1000 is normal)"},
    {"play movie from", err::kBadInteger,
     R"("from" needs a number: position in the time format, 0 to the length (status DEV length))"},
    {"set movie time format frmes", err::kBadTimeFormat,
     R"("frmes" is not a value of "time format": it takes ms|milliseconds|frames|bytes|samples)"},
    {"window movie state fly", err::kBadConstant,
     R"("fly" is not a value of "state": it takes hide|show|minimize|minimized|iconic|maximize|maximized|restore|normal)"},
    {"status movie", err::kMissingParameter,
     "status needs an item; mcish --help status lists them"},
    {"play movie from 1 from 2", err::kDuplicateFlags, R"("from" is given twice)"},
    {"status movie mode length", err::kFlagsNotCompatible,
     R"("length" cannot go with an item given before it)"},
    {"play movie fullscreen 3", err::kExtraCharacters, R"("3" has no keyword before it)"},
    {"open a.mp4 alias", err::kMissingStringArgument,
     R"("alias" needs a value: a word, or a text in double quotes)"},
    // The device's own refusals without a known range, and the table's own errors that
    // need no more words.
    {"play movie", err::kNoWindow, ""},
    {"status nothing mode", err::kInvalidDeviceName, ""},
    {"", err::kMissingCommandString, ""},
};

TEST(McishExplain, NamesTheWrongWord) {
  // EXPECT rather than ASSERT inside the loop, so one wrong row does not hide the rows after it.
  for (const Case& c : kCases) {
    // Every row fails at the same source line; the trace tells which command it was. For the last
    // row, whose command is empty, the trace is blank too.
    SCOPED_TRACE(c.command);
    // The match is exact, so a row with "" also fails if Explain() starts to say something there.
    EXPECT_EQ(Explain(c.command, c.code), c.said);
  }
}

// Only pieces of the help are looked for, so a verb can gain items without a change here; line
// breaks and indents inside a piece are still fixed.
TEST(McishExplain, VerbHelpGivesUnitsRangesAndExamples) {
  // Mixed case on purpose: the verb must be found all the same, and the heading shows it in lower
  // case.
  const std::string help = VerbHelp("SetAudio");
  // rfind with position 0 can match only at the very start, so this means "begins with".
  EXPECT_EQ(help.rfind("setaudio DEVICE ITEM...\n", 0), 0u) << help;
  // One search over three lines: the item, its range and its example must follow each other
  // directly.
  EXPECT_NE(help.find("  volume to N\n      N: thousandths of full volume, 0 to 1000\n"
                      "      e.g. setaudio movie volume to 500\n"),
            std::string::npos)
      << help;
  // An on|off item has no number to explain, so its example comes straight after it.
  EXPECT_NE(help.find("  left on|off\n      e.g. setaudio movie left on\n"), std::string::npos)
      << help;
  const std::string open = VerbHelp("open");
  EXPECT_NE(open.find("e.g. open \"clip.mp4\" type \"clip file.mp4\" alias movie"),
            std::string::npos)
      << open;
  // An unknown verb gives an empty text, not a message.
  EXPECT_EQ(VerbHelp("nosuch"), "");
}

TEST(McishExplain, TheShellPrintsItAndTsvKeepsTheServiceText) {
  const std::string mcish = CINELARK_BINARY_DIR "/bin/mcish";
  using namespace std::chrono_literals;
  // The whole command is one argument; split into three, each word would be run as a command of
  // its own.
  const auto shown = testing::RunProcess(mcish, {"status movie lenght"}, {}, 20s);
  EXPECT_EQ(shown.exit_code, 1);
  // The same sentence as the table's first row, now behind the program's name and the error
  // number.
  EXPECT_EQ(shown.err,
            "mcish: error 259: \"lenght\" is not a keyword of status; did you mean \"length\"?\n");
  const auto tsv = testing::RunProcess(mcish, {"--tsv", "status movie lenght"}, {}, 20s);
  EXPECT_EQ(tsv.out.rfind("259\t", 0), 0u);
  // The misspelt word occurs only in the explanation, so its absence shows that nothing was added
  // to the reply.
  EXPECT_EQ(tsv.out.find("lenght"), std::string::npos) << tsv.out;
  const auto help = testing::RunProcess(mcish, {"--help", "record"}, {}, 20s);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("e.g. record movie overwrite"), std::string::npos) << help.out;
  const auto unknown = testing::RunProcess(mcish, {"--help", "nosuch"}, {}, 20s);
  // 2 marks wrong usage, apart from the 1 of a refused command above.
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.err, "mcish: \"nosuch\" is not a command; mcish --help lists them\n");
  // A near miss, unlike "nosuch": the guess is put before the pointer to the list, and the exit
  // code stays 2.
  const auto close = testing::RunProcess(mcish, {"--help", "plya"}, {}, 20s);
  EXPECT_EQ(close.exit_code, 2);
  EXPECT_EQ(close.err,
            "mcish: \"plya\" is not a command; did you mean \"play\"? mcish --help lists them\n");
}

}  // namespace
}  // namespace cinelark::mcish
