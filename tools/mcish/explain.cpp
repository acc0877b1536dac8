/*
 * Turns a refused command into one sentence of advice and builds the help text of a verb, both
 * from the parser's own rows. Explain parses the command a second time and compares the result
 * with the code it was given: when they agree, the token and row where the parser stopped show
 * what to quote; when they differ, a range is the one thing it can still name. MeaningText words
 * the units and ranges for both functions, while Closest finds the spelling suggestions. An empty
 * string means there is nothing to add, and callers use it to fall back to another message.
 */
#include "explain.h"

#include <algorithm>
#include <vector>

#include "grammar.h"
#include "parser.h"
#include "text_util.h"
#include "tokenizer.h"

namespace cinelark::mcish {
namespace {

using mci::Row;
using mci::Shape;
using mci::SlotKind;
using mci::Verb;

// What a value means where the device sets tighter bounds than the parser: the units
// and range that `--help VERB` shows and a range error names.
struct Meaning {
  Verb verb;
  std::string_view phrase;
  std::string_view text;
};

// The phrase must equal the row's phrase in the command table, all words included: "left volume
// to" and "volume to" are separate entries. A row without an entry falls back to the range of its
// value kind, so a misspelt phrase here shows up as a vaguer text, not as an error.
constexpr Meaning kMeanings[] = {
    {Verb::kPlay, "from", "position in the time format, 0 to the length (status DEV length)"},
    {Verb::kPlay, "to", "position in the time format, 0 to the length"},
    {Verb::kSeek, "to", "position in the time format, 0 to the length"},
    {Verb::kRecord, "from", "position in the time format, 0 to the length"},
    {Verb::kRecord, "to", "position in the time format where the recording ends"},
    {Verb::kDelete, "from", "position in the time format, 0 to the length"},
    {Verb::kDelete, "to", "position in the time format, 0 to the length"},
    {Verb::kStep, "by", "frames, negative steps back"},
    {Verb::kSet, "speed", "thousandths of normal speed, 1 to 16000 (1000 is normal)"},
    {Verb::kSet, "bitspersample", "bits per sample: 8, 16, 24 or 32"},
    {Verb::kSet, "samplespersec", "samples per second, 1000 to 192000"},
    {Verb::kSet, "channels", "1 to 8"},
    {Verb::kSet, "alignment", "bytes per sample frame (derived from the others)"},
    {Verb::kSet, "bytespersec", "bytes per second (derived from the others)"},
    {Verb::kSetAudio, "volume to", "thousandths of full volume, 0 to 1000"},
    {Verb::kSetAudio, "left volume to", "thousandths of full volume, 0 to 1000"},
    {Verb::kSetAudio, "right volume to", "thousandths of full volume, 0 to 1000"},
    {Verb::kSysInfo, "name", "1 to the quantity (sysinfo ... quantity)"},
    {Verb::kSetAudio, "bass to", "a factor; no device here has tone controls (274)"},
    {Verb::kSetAudio, "treble to", "a factor; no device here has tone controls (274)"},
    {Verb::kOpen, "buffer", "seconds of buffer, accepted and not needed"},
    {Verb::kStatus, "length track", "the track number: 1, a file is one track"},
    {Verb::kStatus, "position track", "the track number: 1, a file is one track"},
    {Verb::kSet, "aspect",
     "stretch (the default) fills the rectangle, keep adds black bars to keep the "
     "picture's shape, crop fills it and cuts what overflows"},
};

// Empty means no entry for this pair. The view returned points into the constant table, so it can
// be kept.
std::string_view MeaningOf(Verb verb, std::string_view phrase) {
  for (const Meaning& m : kMeanings) {
    if (m.verb == verb && m.phrase == phrase) return m.text;
  }
  return {};
}

std::string Quote(std::string_view word) { return "\"" + std::string(word) + "\""; }

// The edit distance with transpositions: "lenght" is one step from "length".
std::size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i letters of `a` and the first j of `b`. The extra
  // row and column stand for the empty prefix, reached by deleting or inserting letters one at a
  // time.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      // The three choices are to drop a letter of `a`, to insert one of `b`, or to go on from both
      // prefixes, free when the letters match.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two swapped neighbours cost one edit from the cell before both. For "lenght" and "length",
      // at i = j = 6, the "ht" and "th" cross over, so the result is d[4][4] + 1 = 1 where the
      // three choices above give 2. The tests on i and j keep the indices from going below zero.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The one candidate close to `word` (at most 2 edits, fewer for short words), or "".
std::string Closest(std::string_view typed, const std::vector<std::string>& candidates) {
  // Just the typed word is lowered; candidates are compared as they stand.
  const std::string word = mci::ToLowerAscii(typed);
  // A short word is within two edits of too many others. "plya" has four letters and is allowed
  // one edit, enough to reach "play" by a swap.
  const std::size_t limit = word.size() <= 4 ? 1 : 2;
  std::string best;
  // Starting one past the limit lets a candidate at the limit itself win. One at limit + 1 may set
  // `tie`, which does no harm: a closer one clears it, and otherwise the limit test at the end
  // refuses the result.
  std::size_t best_distance = limit + 1;
  bool tie = false;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = Distance(word, candidate);
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
      tie = false;
    } else if (distance == best_distance && candidate != best) {
      // Two different words equally close leave no basis for choosing, so neither is suggested.
      // The same word listed twice is not a tie, which matters because KeywordsOf repeats words.
      tie = true;
    }
  }
  return best_distance <= limit && !tie ? best : std::string();
}

// The tail of a sentence, with its own separator, so callers append it without checking whether a
// suggestion was found.
std::string Suggest(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string close = Closest(word, candidates);
  return close.empty() ? std::string() : "; did you mean " + Quote(close) + "?";
}

std::vector<std::string> KeywordsOf(const mci::VerbTable& table) {
  std::vector<std::string> words;
  for (std::span<const Row> rows : {table.rows, mci::CommonRows(table.verb)}) {
    for (const Row& row : rows) {
      words.emplace_back(row.phrase);
      // The first word alone is a candidate too, so that a typing error in it is caught before the
      // rest of the phrase is typed. For a phrase of one word find() gives npos and the same word
      // goes in twice.
      words.emplace_back(row.phrase.substr(0, row.phrase.find(' ')));
    }
  }
  return words;
}

// The wrong keyword at `at` when it is the first word of longer keywords ("can ejekt" of
// capability): that many words as typed, and the keyword close to them, if one is.
struct Phrase {
  std::string typed;
  std::string close;
};
Phrase PhraseAt(const mci::VerbTable& table, const std::vector<mci::Token>& tokens,
                std::size_t at) {
  const std::string first = mci::ToLowerAscii(tokens[at].text);
  std::vector<std::string> phrases;
  for (std::span<const Row> rows : {table.rows, mci::CommonRows(table.verb)}) {
    for (const Row& row : rows) {
      // The blank makes the match end at a whole word: "can" selects phrases such as "can eject",
      // but "ca" does not.
      if (row.phrase.starts_with(first + " ")) phrases.emplace_back(row.phrase);
    }
  }
  // Both strings stay empty when no longer keyword starts this way or no word follows; Explain
  // then treats the word on its own.
  if (phrases.empty() || at + 1 >= tokens.size()) return {};
  Phrase found;
  // Tries two words, then three, then four, and stops at the first length with a close phrase.
  // "can ejekt" is one edit from "can eject". If no length matches, the two-word text is still
  // returned, with `close` empty.
  for (std::size_t words = 2; words <= 4 && at + words <= tokens.size(); ++words) {
    std::string typed = tokens[at].text;
    for (std::size_t i = 1; i < words; ++i) typed += " " + tokens[at + i].text;
    if (found.typed.empty()) found.typed = typed;
    if (std::string close = Closest(typed, phrases); !close.empty()) return {typed, close};
  }
  return found;
}

// The limits of the number type itself, wider than what a device may accept. Kinds without a
// numeric range give an empty string.
std::string RangeOf(SlotKind kind) {
  switch (kind) {
    case SlotKind::kPosition:
      return "-9223372036854775808 to 9223372036854775807";
    case SlotKind::kInt32:
      return "-2147483648 to 2147483647";
    case SlotKind::kWindowId:
      return "0 to 4294967295";
    default:
      return {};
  }
}

std::string ValuesOf(const Row& row) {
  std::string text = mci::DescribeValue(row.shape);
  return text.empty() ? text : text.substr(1);  // without its leading blank
}

// What a value of `row` means: the table's words, else its kind's range.
std::string MeaningText(Verb verb, const Row& row) {
  if (const std::string_view meaning = MeaningOf(verb, row.phrase); !meaning.empty()) {
    return std::string(meaning);
  }
  const std::span<const mci::Slot> slots = mci::SlotsOf(row.shape);
  // No slots means a keyword that takes no value, so there is nothing to describe.
  if (slots.empty()) return {};
  switch (slots[0].kind) {
    case SlotKind::kText:
      return "a word, or a text in double quotes";
    case SlotKind::kWindowId:
      return "an X11 window id, " + RangeOf(SlotKind::kWindowId);
    case SlotKind::kConstant:
      return "one of " + ValuesOf(row);
    default:
      // A rectangle is told by its shape because the first slot alone would describe one number,
      // not the four together.
      return row.shape == Shape::kRect ? "left, top, width and height in pixels"
                                       : RangeOf(slots[0].kind);
  }
}

std::string Example(const mci::VerbTable& table, const Row& row) {
  std::string text(table.name);
  text += table.verb == Verb::kOpen ? " \"clip.mp4\"" : " movie";
  text += ' ';
  text += row.phrase;
  // One sample per slot, in slot order, so the example has as many values as the row asks for.
  for (const mci::Slot& slot : mci::SlotsOf(row.shape)) text += ' ' + mci::SampleValue(slot);
  // An open example also names the alias "movie", which the examples of other verbs use as their
  // device. The alias row is left out because it already ends with one.
  if (table.verb == Verb::kOpen && row.phrase != "alias") text += " alias movie";
  return text;
}

}  // namespace

std::string Explain(std::string_view command, std::int32_t code) {
  std::vector<mci::Token> tokens;
  if (mci::Tokenize(command, tokens) != mci::err::kOk || tokens.empty()) return {};
  const mci::ParseResult parsed = mci::Parse(command);
  // A quoted first word is never looked up as a verb. main relies on this: it passes an unknown
  // verb in quotes to get the "is not a command" sentence with its suggestion.
  const mci::VerbTable* table = tokens[0].quoted ? nullptr : mci::FindVerb(tokens[0].text);
  if (code == mci::err::kUnrecognizedCommand && table == nullptr) {
    std::vector<std::string> verbs;
    for (const mci::VerbTable& t : mci::VerbTables()) verbs.emplace_back(t.name);
    return Quote(tokens[0].text) + " is not a command" + Suggest(tokens[0].text, verbs);
  }
  if (table == nullptr) return {};
  const std::string verb(table->name);
  if (parsed.code != code) {
    // The device refused a command the table takes: name the range where one is known.
    const mci::Arg* arg = parsed.command.MainItem();
    const Row* row = arg != nullptr ? mci::FindRow(table->verb, arg->item) : nullptr;
    // Take "set movie speed 20000": if the parser accepts the number and the service answers
    // kOutOfRange, the row found is "speed" and the sentence gives 1 to 16000 from kMeanings.
    if (code == mci::err::kOutOfRange && row != nullptr) {
      const std::string meaning = MeaningText(table->verb, *row);
      if (!meaning.empty()) return Quote(row->phrase) + " of " + verb + " takes " + meaning;
    }
    return {};
  }
  // From here both codes agree, so parsed.token is the word at fault. An index past the last token
  // means the command ended too early, and `word` is empty; cases that quote it have to look at
  // `at_end` first.
  const bool at_end = parsed.token >= tokens.size();
  const std::string word = at_end ? std::string() : tokens[parsed.token].text;
  const std::string item = parsed.row != nullptr ? Quote(parsed.row->phrase) : std::string();
  switch (code) {
    case mci::err::kUnrecognizedKeyword: {
      if (!at_end) {
        // Has to come before the single-word message: KeywordsOf contains the first word of each
        // phrase, so "can" alone would be called wrong and then suggested as its own correction.
        if (const Phrase phrase = PhraseAt(*table, tokens, parsed.token); !phrase.typed.empty()) {
          return Quote(phrase.typed) + " is not a keyword of " + verb +
                 (phrase.close.empty() ? "" : "; did you mean " + Quote(phrase.close) + "?");
        }
      }
      std::string text =
          Quote(word) + " is not a keyword of " + verb + Suggest(word, KeywordsOf(*table));
      // The word right after the name: most often the rest of a name with blanks, which
      // runs to the next keyword.
      const bool file_name =
          table->verb == Verb::kOpen || tokens[1].text.find_first_of("/\\.") != std::string::npos;
      // Applies just to the word after the name, and not when it resembles a keyword, since a
      // misspelt keyword is the likelier cause there.
      if (parsed.token == 2 && file_name && Closest(word, KeywordsOf(*table)).empty()) {
        const std::vector<std::string> keywords = KeywordsOf(*table);
        std::string name = tokens[1].text;
        std::size_t next = 2;
        // Joins words until one is a keyword. In "open my clip.mp4 alias m" the name becomes "my
        // clip.mp4", "alias" ends it, and " ..." stands for the rest. The pieces are joined with
        // single blanks, whatever spacing was typed.
        for (; next < tokens.size() &&
               std::find(keywords.begin(), keywords.end(), mci::ToLowerAscii(tokens[next].text)) ==
                   keywords.end();
             ++next) {
          name += " " + tokens[next].text;
        }
        text += "; a name that holds blanks must be in double quotes: " + verb + " " + Quote(name) +
                (next < tokens.size() ? " ..." : "");
      }
      return text;
    }
    case mci::err::kOutOfRange:
    case mci::err::kBadInteger:
      if (parsed.row == nullptr) return {};
      if (at_end) return item + " needs a number: " + MeaningText(table->verb, *parsed.row);
      return Quote(word) +
             (code == mci::err::kBadInteger ? " is not a number" : " is out of range") + "; " +
             item + " takes " + MeaningText(table->verb, *parsed.row);
    case mci::err::kBadConstant:
    case mci::err::kBadTimeFormat:
      if (parsed.row == nullptr || at_end) return {};
      return Quote(word) + " is not a value of " + item + ": it takes " + ValuesOf(*parsed.row);
    case mci::err::kMissingParameter:
      // With a row, the keyword was read but its value is absent; without one, the verb itself has
      // no item.
      if (parsed.row != nullptr) return item + " needs a value: " + ValuesOf(*parsed.row);
      return verb + " needs an item; mcish --help " + verb + " lists them";
    case mci::err::kMissingStringArgument:
      return item + " needs a value: a word, or a text in double quotes";
    case mci::err::kDuplicateFlags:
      return item + " is given twice";
    case mci::err::kFlagsNotCompatible:
      return item + " cannot go with an item given before it";
    case mci::err::kExtraCharacters:
      return at_end ? std::string() : Quote(word) + " has no keyword before it";
    default:
      return {};
  }
}

std::string VerbHelp(std::string_view verb) {
  const mci::VerbTable* table = mci::FindVerb(verb);
  if (table == nullptr) return {};
  std::string text = std::string(table->name) + (table->verb == Verb::kOpen ? " FILE" : " DEVICE") +
                     (table->takes_file ? " [FILE]" : "") + " ITEM...\n";
  for (std::span<const Row> rows : {table->rows, mci::CommonRows(table->verb)}) {
    for (const Row& row : rows) {
      const std::string values = ValuesOf(row);
      text += "  " + std::string(row.phrase) + (values.empty() ? "" : " " + values) + '\n';
      const std::span<const mci::Slot> slots = mci::SlotsOf(row.shape);
      // Constants are already spelled out beside the keyword, so a meaning line would repeat them.
      const bool words = !slots.empty() && slots[0].kind == SlotKind::kConstant;
      if (const std::string meaning = MeaningText(table->verb, row); !meaning.empty() && !words) {
        text += "      " + values + ": " + meaning + '\n';
      }
      text += "      e.g. " + Example(*table, row) + '\n';
    }
  }
  return text;
}

}  // namespace cinelark::mcish
