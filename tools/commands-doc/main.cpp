// cinelark-commands-doc: writes the service's command reference (docs/commands.md) in
// Markdown from the grammar table, the status rows and the error table, so the
// reference lists exactly what the parser takes.
//   cinelark-commands-doc [OUTPUT]   standard output without OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "error_text.h"
#include "grammar.h"

namespace cinelark::mci {
namespace {

// How each status item's answer is written, by the form named in status_items.h.
struct StatusReply {
  std::string_view phrase;
  std::string_view reply;
};
constexpr std::string_view kNumber = "a decimal number";
constexpr std::string_view kOnOff = "`on` or `off`";
constexpr std::string_view kTrueFalse = "`true` or `false`";
constexpr std::string_view kModeWord =
    "`not ready`, `stopped`, `paused`, `playing`, or (waveaudio) `recording`";
constexpr std::string_view kTimeFormatWord =
    "`milliseconds` or `frames`; waveaudio: `milliseconds`, `bytes` or `samples`";
constexpr std::string_view kTagWord = "`pcm`, or the format tag's number";
constexpr std::string_view kText = "text";
constexpr std::string_view kAspectWord = "`stretch`, `keep` or `crop`";
#define CINELARK_DOC_STATUS_ROW(item, phrase, getter, form) StatusReply{phrase, k##form},
constexpr StatusReply kStatusReplies[] = {CINELARK_MCI_STATUS_ITEMS(
    CINELARK_DOC_STATUS_ROW) CINELARK_MCI_WAVE_STATUS_ITEMS(CINELARK_DOC_STATUS_ROW)};
#undef CINELARK_DOC_STATUS_ROW

// Set when a status row has no known reply form, so the run fails rather than
// documenting a reply as empty.
bool g_unknown_status_row = false;

std::string_view ReplyOf(Verb verb, const Row& row) {
  if (row.item == Item::kTest) return "";  // a checked command does nothing, answers nothing
  if (verb == Verb::kStatus) {
    for (const StatusReply& r : kStatusReplies) {
      if (r.phrase == row.phrase) return r.reply;
    }
    // Answered by the video device's window rather than a getter of status_items.h.
    if (row.item == Item::kWindowHandle) return "the X11 window id in decimal";
    // Rewritten by the interpreter into `length` and `start position` (one track).
    if (row.item == Item::kLengthTrack || row.item == Item::kPositionTrack) return kNumber;
    if (row.item == Item::kBass || row.item == Item::kTreble) return "none: 274, no tone controls";
    if (row.item == Item::kWindowVisible || row.item == Item::kWindowMinimized ||
        row.item == Item::kWindowMaximized) {
      return kTrueFalse;
    }
    if (row.item != Item::kWait && row.item != Item::kNotify) {
      std::cerr << "cinelark-commands-doc: no reply form for status item \"" << row.phrase
                << "\"\n";
      g_unknown_status_row = true;
    }
  }
  if (verb == Verb::kInfo) return kText;
  if (verb == Verb::kCapability) return "`true` or `false`, a decimal number, or a type name";
  if (verb == Verb::kSysInfo && row.item != Item::kOpenOnly) return "a decimal number or a name";
  if (verb == Verb::kWhere) return "`X Y WIDTH HEIGHT` in pixels";
  return "";
}

std::string Code(std::string_view text) { return "`" + std::string(text) + "`"; }

// The values an item takes: each slot's name, or its words with the code for a bad one.
// A '|' inside a table cell is written "\|", as Markdown tables need.
std::string ValuesOf(Shape shape) {
  std::string text;
  for (const Slot& slot : SlotsOf(shape)) {
    if (!text.empty()) text += " ";
    if (slot.kind == SlotKind::kPosition || slot.kind == SlotKind::kInt32) {
      text += Code(slot.name) + (slot.kind == SlotKind::kPosition ? " (64-bit)" : " (32-bit)");
      continue;
    }
    if (slot.kind != SlotKind::kConstant || slot.words == nullptr) {
      text += Code(slot.name);
      continue;
    }
    std::string words;
    for (const Spelling& s : slot.words->spellings)
      words += (words.empty() ? "" : "\\|") + std::string(s.text);
    text += Code(words) + " (else " + std::to_string(slot.words->bad_word) + ")";
  }
  return text;
}

void WriteValueKinds(std::ostream& out) {
  out << "## Values\n\n"
         "| Written | Kind | Range |\n|---|---|---|\n"
         "| `N` (64-bit) | decimal number, optional `-` | -9223372036854775808 to "
         "9223372036854775807 |\n"
         "| `N` (32-bit) | decimal number, optional `-` | -2147483648 to 2147483647 |\n"
         "| `WINDOW-ID` | X11 window id in decimal | 0 to 4294967295, or a negative 32-bit "
         "number read as two's complement |\n"
         "| `TEXT` | one word, or a text in double quotes (`\"\"` inside stands for one `\"`) | "
         "any |\n"
         "| `a\\|b` | one of the words shown (any case), several spellings may name one word "
         "| the code after it for any other word |\n\n"
         "Codes for a command the table refuses: a number outside its range 282; a number "
         "missing or malformed 270; another value missing 273; a word that is no item of the "
         "verb, also one after the last item, 259; two items of one group 284; an item "
         "given twice 295.\n\n";
}

void WriteVerb(std::ostream& out, const VerbTable& table) {
  out << "### " << table.name << (table.verb == Verb::kOpen ? " FILE" : " DEVICE") << "\n\n";
  if (table.needs_item) {
    out << "Needs an item besides `wait` and `notify`; without one: 273.\n\n";
  }
  out << "| Item | Values | Group | Reply |\n|---|---|---|---|\n";
  for (std::span<const Row> rows : {table.rows, CommonRows(table.verb)}) {
    for (const Row& row : rows) {
      const std::string_view reply = ReplyOf(table.verb, row);
      out << "| " << Code(row.phrase) << " | " << ValuesOf(row.shape) << " | "
          << (row.group == 0 ? std::string() : std::to_string(row.group)) << " | "
          << (reply.empty() ? "empty" : reply) << " |\n";
    }
  }
  out << "\n";
}

std::string Reference() {
  std::ostringstream out;
  out << "<!-- Generated by tools/commands-doc from the service's command table; do not edit.\n"
         "     Regenerate: cmake --build build --target docs-commands -->\n"
         "# Commands of the media command service\n\n"
         "`mciSendStringA` (header `cinelark/mci.h`) runs one command: `verb device item...`, "
         "words separated by blanks or tabs, keywords and device names in any case. The "
         "device is the alias given at `open`; `open` names the file (or a device type) "
         "instead. Items of one verb with the same number in the Group column exclude one "
         "another: a command takes at most one of them. A reply is written "
         "only when the command succeeds; commands whose Reply says empty write the empty "
         "text. `mcish --help` prints the same table in short.\n\n";
  WriteValueKinds(out);
  out << "## Verbs\n\n";
  for (const VerbTable& table : VerbTables()) WriteVerb(out, table);
  out << "## Error codes\n\n"
         "`mciGetErrorStringA` gives the text of each code.\n\n| Code | Text |\n|---|---|\n";
  for (const ErrorText& e : ErrorTexts()) out << "| " << e.code << " | " << e.text << " |\n";
  return out.str();
}

}  // namespace
}  // namespace cinelark::mci

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: cinelark-commands-doc [OUTPUT]\n";
    return 2;
  }
  const std::string text = cinelark::mci::Reference();
  if (cinelark::mci::g_unknown_status_row) return 1;
  if (argc == 1) return std::cout << text ? 0 : 1;
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  return file ? 0 : 1;
}
