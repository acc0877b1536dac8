#include "parser.h"

#include <limits>

#include "text_util.h"
#include "tokenizer.h"

namespace cinelark::mci {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();

bool isCommon(Item item) { return item == Item::Wait || item == Item::Notify; }

// The number of tokens from `at` that spell `phrase`, or 0.
std::size_t matchPhrase(std::string_view phrase, const std::vector<Token>& tokens, std::size_t at) {
  std::size_t used = 0;
  while (!phrase.empty()) {
    const std::size_t blank = phrase.find(' ');
    const std::string_view word = phrase.substr(0, blank);
    phrase = blank == std::string_view::npos ? std::string_view{} : phrase.substr(blank + 1);
    if (at + used >= tokens.size()) return 0;
    const Token& token = tokens[at + used];
    if (token.quoted || !equalsIgnoreCase(token.text, word)) return 0;
    ++used;
  }
  return used;
}

// The longest row of the verb (or the common rows) spelled at `at`.
const Row* matchRow(const VerbTable& table, const std::vector<Token>& tokens, std::size_t at,
                    std::size_t& used) {
  const Row* best = nullptr;
  used = 0;
  for (std::span<const Row> rows : {table.rows, commonRows()}) {
    for (const Row& row : rows) {
      const std::size_t n = matchPhrase(row.phrase, tokens, at);
      if (n > used) {
        used = n;
        best = &row;
      }
    }
  }
  return best;
}

// Why the token at a keyword's place is not one: a value there is an extra word.
Code notAKeyword(const Token& token) {
  bool overflow = false;
  const bool number = parseDecimal(token.text, overflow).has_value() || overflow;
  return token.quoted || number ? err::kExtraCharacters : err::kUnrecognizedKeyword;
}

Code readNumber(const Token* token, std::int64_t min, std::int64_t max, std::int64_t& out) {
  if (token == nullptr || token->quoted) return err::kBadInteger;
  bool overflow = false;
  const auto value = parseDecimal(token->text, overflow);
  if (overflow) return err::kOutOfRange;
  if (!value) return err::kBadInteger;
  if (*value < min || *value > max) return err::kOutOfRange;
  out = *value;
  return err::kOk;
}

Code readWord(const Token* token, const WordSet& set, Word& out) {
  if (token == nullptr) return err::kMissingParameter;
  if (!token->quoted) {
    for (const Spelling& spelling : set.spellings) {
      if (equalsIgnoreCase(spelling.text, token->text)) {
        out = spelling.word;
        return err::kOk;
      }
    }
  }
  return set.badWord;
}

Code readSlot(const Slot& slot, const Token* token, std::size_t index, Arg& arg) {
  std::int64_t& number = arg.numbers.at(index);
  switch (slot.kind) {
    case SlotKind::Position:
      return readNumber(token, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), number);
    case SlotKind::Int32:
      return readNumber(token, kInt32Min, kInt32Max, number);
    case SlotKind::WindowId: {
      const Code code = readNumber(token, kInt32Min, kUint32Max, number);
      if (number < 0) number += kUint32Max + 1;  // a signed 32-bit spelling of the id
      return code;
    }
    case SlotKind::Text:
      if (token == nullptr) return err::kMissingStringArgument;
      arg.text = token->text;
      return err::kOk;
    case SlotKind::Constant:
      return readWord(token, *slot.words, arg.words.at(index));
  }
  return err::kParserInternal;
}

Code checkConflicts(const Command& command, const Row& row) {
  for (const Arg& other : command.args) {
    if (other.item == row.item) return err::kDuplicateFlags;
    const Row* otherRow = findRow(command.verb, other.item);
    if (row.group != 0 && otherRow != nullptr && otherRow->group == row.group) {
      return err::kFlagsNotCompatible;
    }
  }
  return err::kOk;
}

// Reads the items from token `at` on.
Code parseItems(const VerbTable& table, const std::vector<Token>& tokens, std::size_t at,
                Command& command) {
  while (at < tokens.size()) {
    std::size_t used = 0;
    const Row* row = matchRow(table, tokens, at, used);
    if (row == nullptr) return notAKeyword(tokens[at]);
    if (const Code code = checkConflicts(command, *row); code != err::kOk) return code;
    at += used;
    Arg arg;
    arg.item = row->item;
    const std::span<const Slot> slots = slotsOf(row->shape);
    for (std::size_t i = 0; i < slots.size(); ++i, ++at) {
      const Token* token = at < tokens.size() ? &tokens[at] : nullptr;
      if (const Code code = readSlot(slots[i], token, i, arg); code != err::kOk) return code;
    }
    command.args.push_back(std::move(arg));
  }
  if (table.needsItem && command.mainItem() == nullptr) return err::kMissingParameter;
  return err::kOk;
}

}  // namespace

const Arg* Command::find(Item item) const {
  for (const Arg& arg : args) {
    if (arg.item == item) return &arg;
  }
  return nullptr;
}

const Arg* Command::mainItem() const {
  for (const Arg& arg : args) {
    if (!isCommon(arg.item)) return &arg;
  }
  return nullptr;
}

ParseResult parse(std::string_view text) {
  ParseResult result;
  std::vector<Token> tokens;
  if (const Code code = tokenize(text, tokens); code != err::kOk) return {code, {}};
  if (tokens.empty()) return {err::kMissingCommandString, {}};
  const VerbTable* table = tokens[0].quoted ? nullptr : findVerb(tokens[0].text);
  if (table == nullptr) return {err::kUnrecognizedCommand, {}};
  if (tokens.size() < 2) return {err::kMissingDeviceName, {}};
  result.command.verb = table->verb;
  result.command.device = tokens[1].text;
  // An empty file name is the open command's own error (304); no device is named "".
  if (result.command.device.empty() && table->verb != Verb::Open) {
    return {err::kMissingDeviceName, {}};
  }
  result.code = parseItems(*table, tokens, 2, result.command);
  if (result.code != err::kOk) result.command = {};
  return result;
}

}  // namespace cinelark::mci
