// What mcish adds to an error: the word of the command that is wrong and what would be
// right, and the help of one verb (`mcish --help VERB`), both read from the service's
// command table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cinelark::mcish {

// One sentence about `command`, which the service refused with `code`: the word that is
// wrong, with the closest keyword when only one is close, the range of a number out of
// range, a hint about quotes for a name with blanks. Empty when there is nothing to add.
std::string Explain(std::string_view command, std::int32_t code);

// Each keyword of the verb spelled `verb` with its values, their units and range, and an
// example; empty when there is no such verb.
std::string VerbHelp(std::string_view verb);

}  // namespace cinelark::mcish
