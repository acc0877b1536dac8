/*
 * Cuts a command into tokens in one pass. Tokenize() skips blanks, looks at the next character to
 * choose the quoted or the plain reader, and both readers move the shared index `at` past what
 * they took.
 */
#include "tokenizer.h"

namespace cinelark::mci {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the quoted token that starts at `at` (on its opening quote). Leaves `at` just
// past the closing quote.
Code ReadQuoted(std::string_view command, std::size_t& at, std::string& text) {
  for (++at; at < command.size(); ++at) {
    if (command[at] != '"') {
      text += command[at];
    } else if (at + 1 < command.size() && command[at + 1] == '"') {
      // A doubled quote adds one quote and skips its partner, so "a""b" in quotes reads as a"b.
      text += '"';
      ++at;
    } else {
      ++at;
      return at == command.size() || IsBlank(command[at]) ? err::kOk : err::kExtraCharacters;
    }
  }
  // The text ended inside the quotes.
  return err::kNoClosingQuote;
}

Code ReadWord(std::string_view command, std::size_t& at, std::string& text) {
  const std::size_t start = at;
  while (at < command.size() && !IsBlank(command[at])) {
    if (command[at] == '"') return err::kExtraCharacters;
    ++at;
  }
  text.assign(command.substr(start, at - start));
  return err::kOk;
}

}  // namespace

Code Tokenize(std::string_view command, std::vector<Token>& tokens) {
  tokens.clear();
  std::size_t at = 0;
  while (true) {
    while (at < command.size() && IsBlank(command[at])) ++at;
    if (at == command.size()) return err::kOk;
    Token token;
    // Recorded from the opening character, since the quotes themselves are not kept in the text
    // and "" yields an empty token.
    token.quoted = command[at] == '"';
    const Code code =
        token.quoted ? ReadQuoted(command, at, token.text) : ReadWord(command, at, token.text);
    if (code != err::kOk) return code;
    tokens.push_back(std::move(token));
  }
}

}  // namespace cinelark::mci
