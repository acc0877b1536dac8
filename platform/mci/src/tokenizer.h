// Splits a command into tokens.
//
// Tokens are separated by blanks and tabs; leading and trailing ones are ignored. A token
// that begins with a double quote runs to the next lone quote, and inside it two quotes
// stand for one. The closing quote must be followed by a blank, a tab or the end (else
// 305), and an opened quote must be closed (else 294). A quote inside an unquoted word
// is refused as well (305). So no text inside quotes can ever become a keyword: a file
// name carrying stray quotes fails to parse instead of adding words to the command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "error_codes.h"

namespace cinelark::mci {

struct Token {
  std::string text;     // without the quotes, doubled quotes made single
  bool quoted = false;  // quoted tokens are values only, never keywords
};

// Fills `tokens` and returns 0, or returns 294 / 305 (then `tokens` is unspecified).
Code Tokenize(std::string_view command, std::vector<Token>& tokens);

}  // namespace cinelark::mci
