// The command parser: text in, a checked command out, nothing else touched.
//
// Parse() is a plain function with no state, safe to call from any thread and on any
// bytes (the fuzz target calls it directly). It checks everything that can be checked
// without a device: quoting, the verb, the device name's presence, every keyword against
// the verb's table (grammar.h), values and their ranges, duplicates and conflicts.
// Which device the name means and what the device makes of the command is the
// interpreter's business.
//
// Error codes, in the order they are checked: 294 / 305 quoting, 267 empty command,
// 261 unknown verb, 292 no device name, then item by item from left to right: 259 unknown
// keyword, 305 a value with no keyword before it, 295 an item twice, 284 items that
// exclude one another, 270 a missing or malformed number, 282 a number outside the
// item's range, 269 a missing text, 273 a missing word, 290 a word outside its set
// (293 for a time format); finally 273 when a verb that needs an item has none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error_codes.h"
#include "grammar.h"

namespace cinelark::mci {

// One item with its values; slot i of the row's shape fills numbers[i] or words[i]
// (a text fills `text`). Window ids are stored as their unsigned value.
struct Arg {
  Item item{};
  std::array<std::int64_t, kMaxSlots> numbers{};
  std::array<Word, kMaxSlots> words{};
  std::string text;
};

struct Command {
  Verb verb{};
  std::string device;  // the device name as written; for open, the file name
  std::string file;    // the file name after the device, for verbs that take one
  std::vector<Arg> args;

  const Arg* Find(Item item) const;
  bool Has(Item item) const { return Find(item) != nullptr; }
  // The first item that is not wait/notify, or nullptr.
  const Arg* MainItem() const;
};

struct ParseResult {
  Code code = err::kOk;
  Command command;  // meaningful only when code is 0
  // When an item is refused: the index of the token the error is about (the token
  // count when a value is missing at the end) and the row being read, if any; a shell
  // uses them to name the wrong word.
  std::size_t token = 0;
  const Row* row = nullptr;
};

ParseResult Parse(std::string_view text);

}  // namespace cinelark::mci
