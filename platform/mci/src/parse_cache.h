// The parsed form of the last command texts each thread sent, so that a caller polling
// with the same few commands does not parse them again: a control reading its position
// sends the same two commands each time, and parsing them was about half of that round
// trip.
//
// A result is the same as Parse() gives for the text (Parse has no state). Each thread
// keeps its own few entries, so threads share nothing here; a result stays valid for as
// long as its holder keeps it, even once a later text has taken its entry.
#pragma once

#include <memory>
#include <string_view>

#include "parser.h"

namespace cinelark::mci {

std::shared_ptr<const ParseResult> ParseCached(std::string_view text);

}  // namespace cinelark::mci
