/*
 * Turns a command text into a verb, a device name, an optional file name and a list of items with
 * their values. Parse() tokenizes the text and settles the leading words; ParseItems() then walks
 * the rest from left to right, matching each keyword to a row of the verb's table and reading the
 * values its slots ask for. One token index is carried through all of this, and the first error
 * ends the parse.
 */
#include "parser.h"

#include <limits>

#include "text_util.h"
#include "tokenizer.h"

namespace cinelark::mci {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

bool IsCommon(Item item) { return item == Item::kWait || item == Item::kNotify; }

// The number of tokens from `at` that spell `phrase`, or 0.
std::size_t MatchPhrase(std::string_view phrase, const std::vector<Token>& tokens, std::size_t at) {
  // Most rows differ in their first letter: those are refused before any word is cut.
  if (phrase.empty() || at >= tokens.size() || tokens[at].text.empty() ||
      LowerAscii(tokens[at].text.front()) != phrase.front()) {
    // The emptiness checks also keep front() valid, since a quoted token may be empty. The
    // phrase's letter is compared as it stands, so table phrases must begin in lower case.
    return 0;
  }
  std::size_t used = 0;
  while (!phrase.empty()) {
    const std::size_t blank = phrase.find(' ');
    const std::string_view word = phrase.substr(0, blank);
    phrase = blank == std::string_view::npos ? std::string_view{} : phrase.substr(blank + 1);
    // The phrase must match whole: "time format" gives 2 for the tokens "time" "format", but 0
    // when the text ends after "time".
    if (at + used >= tokens.size()) return 0;
    const Token& token = tokens[at + used];
    if (token.quoted || !EqualsIgnoreCase(token.text, word)) return 0;
    ++used;
  }
  return used;
}

// The longest row of the verb (or the common rows) spelled at `at`.
const Row* MatchRow(const VerbTable& table, const std::vector<Token>& tokens, std::size_t at,
                    std::size_t& used) {
  const Row* best = nullptr;
  used = 0;
  for (std::span<const Row> rows : {table.rows, CommonRows(table.verb)}) {
    for (const Row& row : rows) {
      const std::size_t n = MatchPhrase(row.phrase, tokens, at);
      // Strictly greater, so the longest phrase wins whatever the row order: for the tokens
      // "audio" "stream", the row "audio" gives 1 and "audio stream" gives 2. On a tie the earlier
      // row stays, and the verb's own rows come before the common ones.
      if (n > used) {
        used = n;
        best = &row;
      }
    }
  }
  return best;
}

// Why the token at a keyword's place is not one: a value there is an extra word.
Code NotAKeyword(const Token& token) {
  bool overflow = false;
  // A number too big for 64 bits comes back as nullopt, so the overflow flag is needed to still
  // count it as a value.
  const bool number = ParseDecimal(token.text, overflow).has_value() || overflow;
  return token.quoted || number ? err::kExtraCharacters : err::kUnrecognizedKeyword;
}

// Both bounds are inclusive, and `out` is written only on success. A quoted number is refused as
// malformed, even when its text is all digits.
Code ReadNumber(const Token* token, std::int64_t min, std::int64_t max, std::int64_t& out) {
  if (token == nullptr || token->quoted) return err::kBadInteger;
  bool overflow = false;
  const auto value = ParseDecimal(token->text, overflow);
  if (overflow) return err::kOutOfRange;
  if (!value) return err::kBadInteger;
  if (*value < min || *value > max) return err::kOutOfRange;
  out = *value;
  return err::kOk;
}

Code ReadWord(const Token* token, const WordSet& set, Word& out) {
  if (token == nullptr) return err::kMissingParameter;
  // A quoted token skips the search, so it gets the set's own error even if it spells one of the
  // words.
  if (!token->quoted) {
    for (const Spelling& spelling : set.spellings) {
      if (EqualsIgnoreCase(spelling.text, token->text)) {
        out = spelling.word;
        return err::kOk;
      }
    }
  }
  return set.bad_word;
}

Code ReadSlot(const Slot& slot, const Token* token, std::size_t index, Arg& arg) {
  std::int64_t& number = arg.numbers.at(index);
  switch (slot.kind) {
    case SlotKind::kPosition:
      return ReadNumber(token, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), number);
    case SlotKind::kInt32:
      return ReadNumber(token, kInt32Min, kInt32Max, number);
    case SlotKind::kWindowId: {
      const Code code = ReadNumber(token, kInt32Min, kUint32Max, number);
      // Adds 2^32 to a negative id: -1 becomes 4294967295 and -2147483648 becomes 2147483648.
      // After a failed read the number is still the 0 it began with, so nothing is added.
      if (number < 0) number += kUint32Max + 1;  // a signed 32-bit spelling of the id
      return code;
    }
    case SlotKind::kText:
      if (token == nullptr) return err::kMissingStringArgument;
      // Any token will do here, quoted or not, so a word that is also a keyword is taken as the
      // text.
      arg.text = token->text;
      return err::kOk;
    case SlotKind::kConstant:
      return ReadWord(token, *slot.words, arg.words.at(index));
  }
  return err::kParserInternal;
}

Code CheckConflicts(const Command& command, const Row& row) {
  for (const Arg& other : command.args) {
    // Tested before the groups: a repeated item shares its own group and would otherwise be
    // reported as a conflict. Group 0 excludes nothing.
    if (other.item == row.item) return err::kDuplicateFlags;
    const Row* other_row = FindRow(command.verb, other.item);
    if (row.group != 0 && other_row != nullptr && other_row->group == row.group) {
      return err::kFlagsNotCompatible;
    }
  }
  return err::kOk;
}

// Reads the items from token `at` on. On an error `result.token` is the token it is
// about (tokens.size() for one that is missing) and `result.row` the item being read.
Code ParseItems(const VerbTable& table, const std::vector<Token>& tokens, std::size_t at,
                ParseResult& result) {
  Command& command = result.command;
  while (at < tokens.size()) {
    std::size_t used = 0;
    result.token = at;
    const Row* row = MatchRow(table, tokens, at, used);
    if (row == nullptr) return NotAKeyword(tokens[at]);
    result.row = row;
    if (const Code code = CheckConflicts(command, *row); code != err::kOk) return code;
    // Steps over the keyword's words; the slot loop then steps over one token per value. A
    // two-word phrase with one slot found at token 2 thus leaves `at` at 5, where the next keyword
    // must begin.
    at += used;
    Arg arg;
    arg.item = row->item;
    const std::span<const Slot> slots = SlotsOf(row->shape);
    for (std::size_t i = 0; i < slots.size(); ++i, ++at) {
      result.token = at;
      // Running out of tokens is passed on as null, so each kind of slot can answer with its own
      // missing-value error.
      const Token* token = at < tokens.size() ? &tokens[at] : nullptr;
      if (const Code code = ReadSlot(slots[i], token, i, arg); code != err::kOk) return code;
    }
    command.args.push_back(std::move(arg));
  }
  result.token = tokens.size();
  result.row = nullptr;
  // wait and notify do not count as the needed item, so a command with nothing but these is
  // refused here.
  if (table.needs_item && command.MainItem() == nullptr) return err::kMissingParameter;
  return err::kOk;
}

}  // namespace

const Arg* Command::Find(Item item) const {
  for (const Arg& arg : args) {
    if (arg.item == item) return &arg;
  }
  return nullptr;
}

const Arg* Command::MainItem() const {
  for (const Arg& arg : args) {
    if (!IsCommon(arg.item)) return &arg;
  }
  return nullptr;
}

ParseResult Parse(std::string_view text) {
  ParseResult result;
  std::vector<Token> tokens;
  if (const Code code = Tokenize(text, tokens); code != err::kOk) return {code, {}};
  if (tokens.empty()) return {err::kMissingCommandString, {}};
  // A quoted verb is treated as unknown, in keeping with the rule that quoted tokens are never
  // keywords.
  const VerbTable* table = tokens[0].quoted ? nullptr : FindVerb(tokens[0].text);
  if (table == nullptr) return {err::kUnrecognizedCommand, {}};
  if (tokens.size() < 2) return {err::kMissingDeviceName, {}};
  result.command.verb = table->verb;
  result.command.device = tokens[1].text;
  // An empty file name is the open command's own error (304); no device is named "".
  if (result.command.device.empty() && table->verb != Verb::kOpen) {
    return {err::kMissingDeviceName, {}};
  }
  std::size_t at = 2;
  std::size_t used = 0;
  // A quoted token here is the file name whatever it says. An unquoted one is the file name only
  // if no row matches it, so a file named like a keyword has to be quoted.
  if (table->takes_file && at < tokens.size() &&
      (tokens[at].quoted || MatchRow(*table, tokens, at, used) == nullptr)) {
    result.command.file = tokens[at++].text;
  }
  result.code = ParseItems(*table, tokens, at, result);
  // Drops the half-read command but keeps `token` and `row`, which tell the caller where the error
  // lies.
  if (result.code != err::kOk) result.command = {};
  return result;
}

}  // namespace cinelark::mci
