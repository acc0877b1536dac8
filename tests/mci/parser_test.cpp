// The command parser: every error a command string can produce, and what it builds.
#include "parser.h"

#include <gtest/gtest.h>

#include <string>

#include "grammar.h"

namespace cinelark::mci {
namespace {

// One row of the error tables: a command string and the code Parse must give for it. The rows hold
// plain pointers, which is fine for string literals but would dangle for a string built on the
// fly.
struct ErrorCase {
  const char* command;
  Code code;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. The
// quotes make an empty or blank-only command visible in the output.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

// The three suites below share this fixture and its one test, so a new error case is only a new
// row in the suite it fits.
class ParserErrors : public ::testing::TestWithParam<ErrorCase> {};

// Only the code is compared. The token and row that a ParseResult also carries are not checked
// here.
TEST_P(ParserErrors, GivesItsCode) {
  const ParseResult result = Parse(GetParam().command);
  EXPECT_EQ(result.code, GetParam().code);
}

// Inside quotes a doubled quote stands for one quote character, so in the second row "a""" is a
// complete text, and the error comes from the quote before x, which nothing closes. A closing
// quote must be followed by a blank or the end, and a quote may not start in the middle of a word.
// A quoted word never counts as a keyword or a number: "mode" is refused as extra characters and
// "10" as a bad integer.
INSTANTIATE_TEST_SUITE_P(
    Quoting, ParserErrors,
    ::testing::Values(ErrorCase{"open \"clip.mp4 alias movie", err::kNoClosingQuote},
                      ErrorCase{"open \"a\"\"\" alias \"x", err::kNoClosingQuote},
                      ErrorCase{"open \"clip.mp4\"alias movie", err::kExtraCharacters},
                      ErrorCase{"open \"\"x alias movie", err::kExtraCharacters},
                      ErrorCase{"open clip\".mp4 alias movie", err::kExtraCharacters},
                      ErrorCase{"status movie \"mode\"", err::kExtraCharacters},
                      ErrorCase{"play movie from \"10\"", err::kBadInteger}));

// Neighbouring rows mark where one code ends and the next begins. The same item twice is a
// duplicate (from ... from), while two different items that exclude each other are incompatible
// (mode and position, or "to start" and "to"). Wait does not count as the item a verb needs, so
// "status movie wait" still lacks a parameter. A second number after a complete speed value is
// extra characters, but "volume 500" without its "to" matches no phrase and is an unrecognized
// keyword.
INSTANTIATE_TEST_SUITE_P(
    Shape, ParserErrors,
    ::testing::Values(ErrorCase{"", err::kMissingCommandString},
                      ErrorCase{" \t  ", err::kMissingCommandString},
                      ErrorCase{"plya movie", err::kUnrecognizedCommand},
                      ErrorCase{"\"play\" movie", err::kUnrecognizedCommand},
                      ErrorCase{"play", err::kMissingDeviceName},
                      ErrorCase{"status   ", err::kMissingDeviceName},
                      ErrorCase{"play \"\"", err::kMissingDeviceName},
                      ErrorCase{"play movie backwards", err::kUnrecognizedKeyword},
                      ErrorCase{"status movie time", err::kUnrecognizedKeyword},
                      ErrorCase{"status movie nominal rate", err::kUnrecognizedKeyword},
                      ErrorCase{"setaudio movie volume 500", err::kUnrecognizedKeyword},
                      ErrorCase{"set movie speed 500 600", err::kExtraCharacters},
                      ErrorCase{"close movie now", err::kUnrecognizedKeyword},
                      ErrorCase{"play movie wait wait", err::kDuplicateFlags},
                      ErrorCase{"play movie from 1 to 2 from 3", err::kDuplicateFlags},
                      ErrorCase{"status movie mode position", err::kFlagsNotCompatible},
                      ErrorCase{"seek movie to start to 10", err::kFlagsNotCompatible},
                      ErrorCase{"set movie speed 500 video on", err::kFlagsNotCompatible},
                      ErrorCase{"open f alias m parent 1 handle 2", err::kFlagsNotCompatible},
                      ErrorCase{"where movie source destination max", err::kFlagsNotCompatible},
                      ErrorCase{"status movie", err::kMissingParameter},
                      ErrorCase{"status movie wait", err::kMissingParameter},
                      ErrorCase{"seek movie", err::kMissingParameter},
                      ErrorCase{"put movie", err::kMissingParameter},
                      ErrorCase{"window movie", err::kMissingParameter},
                      ErrorCase{"set movie", err::kMissingParameter},
                      ErrorCase{"setaudio movie", err::kMissingParameter},
                      ErrorCase{"info movie", err::kMissingParameter},
                      ErrorCase{"where movie", err::kMissingParameter}));

// What a missing value gives depends on its kind: a number gives kBadInteger, a text
// kMissingStringArgument, a constant kMissingParameter. A slot takes the next word whatever it is,
// so in "0 0 320 wait" the fourth number is read from "wait" and fails as an integer. The range
// rows sit one step outside the limits: 2147483648 is one above the signed 32-bit maximum, and for
// parent 4294967296 and -2147483649 are one beyond either end of the signed and unsigned 32-bit
// ranges together.
INSTANTIATE_TEST_SUITE_P(
    Values, ParserErrors,
    ::testing::Values(ErrorCase{"play movie from", err::kBadInteger},
                      ErrorCase{"play movie from x", err::kBadInteger},
                      ErrorCase{"play movie from +5", err::kBadInteger},
                      ErrorCase{"play movie from 1.5", err::kBadInteger},
                      ErrorCase{"play movie from -", err::kBadInteger},
                      ErrorCase{"play movie from 5x", err::kBadInteger},
                      ErrorCase{"step movie by - 5", err::kBadInteger},
                      ErrorCase{"put movie window at 0 0 320", err::kBadInteger},
                      ErrorCase{"put movie window at 0 0 320 wait", err::kBadInteger},
                      ErrorCase{"play movie from 99999999999999999999", err::kOutOfRange},
                      ErrorCase{"set movie speed 2147483648", err::kOutOfRange},
                      ErrorCase{"setaudio movie volume to -2147483649", err::kOutOfRange},
                      ErrorCase{"put movie window at 0 0 4294967296 1", err::kOutOfRange},
                      ErrorCase{"open f alias m parent 4294967296", err::kOutOfRange},
                      ErrorCase{"open f alias m parent -2147483649", err::kOutOfRange},
                      ErrorCase{"open f alias", err::kMissingStringArgument},
                      ErrorCase{"open f type", err::kMissingStringArgument},
                      ErrorCase{"set movie video", err::kMissingParameter},
                      ErrorCase{"set movie audio left", err::kMissingParameter},
                      ErrorCase{"set movie video maybe", err::kBadConstant},
                      ErrorCase{"set movie video \"on\"", err::kBadConstant},
                      ErrorCase{"set movie audio both on", err::kBadConstant},
                      ErrorCase{"set movie audio all up", err::kBadConstant},
                      ErrorCase{"set cdaudio door ajar", err::kBadConstant},
                      ErrorCase{"window movie state sideways", err::kBadConstant},
                      ErrorCase{"open f alias m parent 1 style fancy", err::kBadConstant},
                      ErrorCase{"set movie time format smpte", err::kBadTimeFormat},
                      ErrorCase{"set movie time format", err::kMissingParameter}));

// Several phrases begin with another whole phrase: "destination" and "destination max", "to" and
// "to start". A parser that stopped at the first match would take "to" and then fail to read
// "start" as a number.
TEST(Parser, TakesTheLongestPhrase) {
  struct Row {
    const char* command;
    Item item;
  };
  for (const Row& row :
       {Row{"where m destination", Item::kDestination},
        Row{"where m destination max", Item::kDestinationMax},
        Row{"status m frame rate", Item::kFrameRate},
        Row{"status m nominal frame rate", Item::kNominalFrameRate},
        Row{"status m volume", Item::kVolume}, Row{"status m left volume", Item::kLeftVolume},
        Row{"put m window", Item::kPutWindow}, Row{"put m window at 1 2 3 4", Item::kPutWindowAt},
        Row{"seek m to start", Item::kToStart}, Row{"seek m to end", Item::kToEnd},
        Row{"seek m to 7", Item::kTo}}) {
    const ParseResult result = Parse(row.command);
    ASSERT_EQ(result.code, err::kOk) << row.command;
    // MainItem returns a pointer that is null when there is no main item, so this has to be an
    // ASSERT: the next line dereferences it.
    ASSERT_NE(result.command.MainItem(), nullptr) << row.command;
    EXPECT_EQ(result.command.MainItem()->item, row.item) << row.command;
  }
}

// Tabs and runs of blanks separate words just as a single blank does, also at both ends of the
// string.
TEST(Parser, KeywordsAndVerbsIgnoreCaseAndExtraBlanks) {
  const ParseResult result = Parse("\t SeT   Movie\tTIME   Format  Frames  WAIT ");
  ASSERT_EQ(result.code, err::kOk);
  EXPECT_EQ(result.command.verb, Verb::kSet);
  // Case is ignored for matching verbs and keywords only; the device name keeps the spelling it
  // was given.
  EXPECT_EQ(result.command.device, "Movie");
  ASSERT_TRUE(result.command.Has(Item::kTimeFormat));
  EXPECT_EQ(result.command.Find(Item::kTimeFormat)->words[0], Word::kFrames);
  EXPECT_TRUE(result.command.Has(Item::kWait));
}

TEST(Parser, ReadsValuesOfEveryKind) {
  ParseResult r = Parse("put movie window at -10 5 100 50");
  ASSERT_EQ(r.code, err::kOk);
  // n refers to data reached through r, so it must be read before r is assigned the next result.
  const auto& n = r.command.Find(Item::kPutWindowAt)->numbers;
  // Copying the four values into an array lets one EXPECT_EQ compare them and print them together
  // on failure.
  EXPECT_EQ((std::array<std::int64_t, 4>{n[0], n[1], n[2], n[3]}),
            (std::array<std::int64_t, 4>{-10, 5, 100, 50}));

  r = Parse("set movie audio Right OFF");
  ASSERT_EQ(r.code, err::kOk);
  // A phrase with two constants fills words in the order they are written: the channel first, then
  // the switch.
  EXPECT_EQ(r.command.Find(Item::kAudio)->words[0], Word::kRight);
  EXPECT_EQ(r.command.Find(Item::kAudio)->words[1], Word::kOff);

  // Positions take the full signed 64-bit range. The lowest value is the delicate one: its digits
  // alone are one more than INT64_MAX, so reading them as a positive number and negating
  // afterwards would overflow.
  r = Parse("play movie from -9223372036854775808 to 9223372036854775807");
  ASSERT_EQ(r.code, err::kOk);
  EXPECT_EQ(r.command.Find(Item::kFrom)->numbers[0], INT64_MIN);
  EXPECT_EQ(r.command.Find(Item::kTo)->numbers[0], INT64_MAX);

  r = Parse("window movie state minimized");
  ASSERT_EQ(r.code, err::kOk);
  // "minimized" is a second spelling of "minimize", and both give the same Word.
  EXPECT_EQ(r.command.Find(Item::kState)->words[0], Word::kMinimize);
}

// An id is stored as its unsigned 32-bit value, whichever way it is spelled. A negative number has
// 2^32 added: -1 becomes 4294967295, and -2147483648 becomes 2147483648. Numbers from 0 to
// 4294967295 stay as they are.
TEST(Parser, WindowIdsTakeSignedAndUnsignedSpellings) {
  struct Row {
    const char* command;
    std::int64_t id;
  };
  for (const Row& row :
       {Row{"open f handle 4194311", 4194311}, Row{"open f handle 4294967295", 4294967295},
        Row{"open f parent -1", 4294967295}, Row{"open f parent -2147483648", 2147483648}}) {
    const ParseResult r = Parse(row.command);
    ASSERT_EQ(r.code, err::kOk) << row.command;
    EXPECT_EQ(r.command.MainItem()->numbers[0], row.id) << row.command;
  }
}

// In the third row the four quotes are an opening quote, one doubled pair and a closing quote,
// which leaves a single quote character as the name. An empty quoted name is accepted for open,
// although "play" with one is a missing device name. Bytes outside ASCII come through unchanged.
TEST(Parser, QuotedTextsKeepBlanksQuotesAndBytes) {
  struct Row {
    const char* command;
    const char* file;
  };
  for (const Row& row :
       {Row{"open \"my clip.mp4\" alias m", "my clip.mp4"},
        Row{"open \"say \"\"hi\"\".mp4\" alias m", "say \"hi\".mp4"},
        Row{"open \"\"\"\" alias m", "\""},
        Row{"open \"Gr\xC3\xBC\xC3\x9F\xE5\x8B\x95\xE7\x94\xBB.mp4\" alias m",
            "Gr\xC3\xBC\xC3\x9F\xE5\x8B\x95\xE7\x94\xBB.mp4"},
        Row{"open \"\" alias m", ""}, Row{"open plain.mp4 alias m", "plain.mp4"}}) {
    const ParseResult r = Parse(row.command);
    ASSERT_EQ(r.code, err::kOk) << row.command;
    // For open, the name that follows the verb is stored in the command's device field; the alias
    // is an item of its own.
    EXPECT_EQ(r.command.device, row.file) << row.command;
    EXPECT_EQ(r.command.Find(Item::kAlias)->text, "m") << row.command;
  }
}

// A file name full of keywords, once quoted, stays one value: the command keeps its
// own alias and gains no window or wait.
TEST(Parser, KeywordsInsideQuotesStayPartOfTheName) {
  // The text opens before x, each doubled pair adds one quote, and in the run of three quotes the
  // first two are such a pair and the third closes the text.
  const ParseResult r =
      Parse("open \"x\"\" alias evil handle 1 wait \"\"\" type mpegvideo alias movie");
  ASSERT_EQ(r.code, err::kOk);
  EXPECT_EQ(r.command.device, "x\" alias evil handle 1 wait \"");
  EXPECT_EQ(r.command.Find(Item::kAlias)->text, "movie");
  EXPECT_FALSE(r.command.Has(Item::kHandle));
  EXPECT_FALSE(r.command.Has(Item::kWait));
  // The two items are type and alias. A third would mean that a word had escaped from the quoted
  // name.
  EXPECT_EQ(r.command.args.size(), 2u);
}

// Every row of every table parses when written as the help shows it.
TEST(Parser, EveryTableRowParses) {
  // Builds "<verb> dev <phrase> <values>" for each row of the verb's own table and for the rows
  // CommonRows gives it, so a row added to a table is covered without touching this test.
  for (const VerbTable& table : VerbTables()) {
    for (std::span<const Row> rows : {table.rows, CommonRows(table.verb)}) {
      for (const Row& row : rows) {
        std::string command = std::string(table.name) + " dev " + std::string(row.phrase);
        for (const Slot& slot : SlotsOf(row.shape)) {
          command += ' ';
          // A constant slot gets the first spelling in its list. Any other slot gets "1", which
          // works as a number and as a text alike.
          command += slot.kind == SlotKind::kConstant ? slot.words->spellings[0].text : "1";
        }
        if (table.needs_item && (row.item == Item::kWait || row.item == Item::kNotify)) {
          continue;  // these verbs need a main item besides wait/notify
        }
        const ParseResult r = Parse(command);
        EXPECT_EQ(r.code, err::kOk) << command;
        // The code alone would not show that the phrase matched a different row, so the row's own
        // item must be present too.
        EXPECT_TRUE(r.command.Has(row.item)) << command;
      }
    }
  }
}

// Addresses are compared, so both lookups must return the very element of VerbTables() and not an
// equal copy. Two tables with the same name would fail as well, since FindVerb can return only one
// of them.
TEST(Grammar, TablesAreIndexedByVerb) {
  for (const VerbTable& table : VerbTables()) {
    EXPECT_EQ(&TableOf(table.verb), &table) << table.name;
    EXPECT_EQ(FindVerb(table.name), &table) << table.name;
  }
}

}  // namespace
}  // namespace cinelark::mci
