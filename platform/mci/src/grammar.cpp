/*
 * Defines the words of the command language as constant tables and answers questions about them.
 * The tables build on one another: spellings form word sets, word sets and number kinds form
 * slots, slots form the shapes of values, and rows pair a phrase with a shape for each verb. A
 * caller goes the other way, from a verb's name to its table, to a row, and through the row's
 * shape to the slots to be read. Two tables, kShapes and kVerbs, are indexed by enum value, so
 * their order must match the enums in grammar.h. All tables are static and never change, so the
 * pointers and spans returned stay valid.
 */
#include "grammar.h"

#include <array>

#include "text_util.h"

namespace cinelark::mci {
namespace {

// The order of spellings shows outside: DescribeValue lists them in this order, and SampleValue
// takes the first one.
constexpr std::array kOnOff{Spelling{"on", Word::kOn}, Spelling{"off", Word::kOff}};
constexpr std::array kChannels{Spelling{"all", Word::kAll}, Spelling{"left", Word::kLeft},
                               Spelling{"right", Word::kRight}};
// Two spellings give the same word, so code that acts on the value sees only kMilliseconds. Help
// lists both: "ms|milliseconds|frames|bytes|samples".
constexpr std::array kTimeFormats{
    Spelling{"ms", Word::kMilliseconds}, Spelling{"milliseconds", Word::kMilliseconds},
    Spelling{"frames", Word::kFrames}, Spelling{"bytes", Word::kBytes},
    Spelling{"samples", Word::kSamples}};
constexpr std::array kDoor{Spelling{"open", Word::kOpen}, Spelling{"closed", Word::kClosed}};
// Nine spellings for five words: "minimize", "minimized" and "iconic" all give kMinimize, and
// "normal" gives the same word as "restore".
constexpr std::array kStates{
    Spelling{"hide", Word::kHide},          Spelling{"show", Word::kShow},
    Spelling{"minimize", Word::kMinimize},  Spelling{"minimized", Word::kMinimize},
    Spelling{"iconic", Word::kMinimize},    Spelling{"maximize", Word::kMaximize},
    Spelling{"maximized", Word::kMaximize}, Spelling{"restore", Word::kRestore},
    Spelling{"normal", Word::kRestore}};
constexpr std::array kStyles{Spelling{"child", Word::kChild}, Spelling{"popup", Word::kPopup},
                             Spelling{"overlapped", Word::kOverlapped}};
constexpr std::array kFormatTags{Spelling{"pcm", Word::kPcm}};
constexpr std::array kAspects{Spelling{"stretch", Word::kStretch}, Spelling{"keep", Word::kKeep},
                              Spelling{"crop", Word::kCrop}};

// A set views its spellings and does not own them, so the arrays above must have static storage.
// The second member is the code for a word that is not in the set.
constexpr WordSet kOnOffSet{kOnOff, err::kBadConstant};
constexpr WordSet kChannelSet{kChannels, err::kBadConstant};
// The one set with its own code: a bad time format is reported as 293, not 290.
constexpr WordSet kTimeFormatSet{kTimeFormats, err::kBadTimeFormat};
constexpr WordSet kDoorSet{kDoor, err::kBadConstant};
constexpr WordSet kStateSet{kStates, err::kBadConstant};
constexpr WordSet kStyleSet{kStyles, err::kBadConstant};
constexpr WordSet kFormatTagSet{kFormatTags, err::kBadConstant};
constexpr WordSet kAspectSet{kAspects, err::kBadConstant};

// The type and the size 0 are spelled out because there is no element to deduce them from.
constexpr std::array<Slot, 0> kNoSlots{};
constexpr std::array kPositionSlots{Slot{SlotKind::kPosition, "N"}};
constexpr std::array kInt32Slots{Slot{SlotKind::kInt32, "N"}};
constexpr std::array kWindowIdSlots{Slot{SlotKind::kWindowId, "WINDOW-ID"}};
constexpr std::array kTextSlots{Slot{SlotKind::kText, "TEXT"}};
// Four numbers in the fixed order X, Y, W, H. This is the longest shape and reaches kMaxSlots; a
// longer one would need that limit raised.
constexpr std::array kRectSlots{Slot{SlotKind::kInt32, "X"}, Slot{SlotKind::kInt32, "Y"},
                                Slot{SlotKind::kInt32, "W"}, Slot{SlotKind::kInt32, "H"}};
// Constant slots leave the name empty, since help prints the words of the set instead. They must
// have a set, because DescribeValue reads it without a null check.
constexpr std::array kOnOffSlots{Slot{SlotKind::kConstant, "", &kOnOffSet}};
// Two words in a row, channel first: "left off" fits, "off left" does not.
constexpr std::array kChannelOnOffSlots{Slot{SlotKind::kConstant, "", &kChannelSet},
                                        Slot{SlotKind::kConstant, "", &kOnOffSet}};
constexpr std::array kTimeFormatSlots{Slot{SlotKind::kConstant, "", &kTimeFormatSet}};
constexpr std::array kDoorSlots{Slot{SlotKind::kConstant, "", &kDoorSet}};
constexpr std::array kStateSlots{Slot{SlotKind::kConstant, "", &kStateSet}};
constexpr std::array kStyleSlots{Slot{SlotKind::kConstant, "", &kStyleSet}};
constexpr std::array kFormatTagSlots{Slot{SlotKind::kConstant, "", &kFormatTagSet}};
constexpr std::array kAspectSlots{Slot{SlotKind::kConstant, "", &kAspectSet}};

// Indexed by Shape.
constexpr std::array<std::span<const Slot>, 14> kShapes{
    kNoSlots,    kPositionSlots, kInt32Slots,        kWindowIdSlots,   kTextSlots,
    kRectSlots,  kOnOffSlots,    kChannelOnOffSlots, kTimeFormatSlots, kDoorSlots,
    kStateSlots, kStyleSlots,    kFormatTagSlots,    kAspectSlots};

// `test` checks a command and does nothing; open and close do not take it (the last row).
constexpr std::array kCommon{Row{"wait", Item::kWait}, Row{"notify", Item::kNotify},
                             Row{"test", Item::kTest}};

// `parent` and `handle` share group 1, so one open may carry only one of them. The other rows have
// group 0 and may be combined freely.
constexpr std::array kOpen{
    Row{"type", Item::kType, Shape::kText}, Row{"alias", Item::kAlias, Shape::kText},
    Row{"parent", Item::kParent, Shape::kWindowId, 1},
    Row{"style", Item::kStyle, Shape::kStyleWord},
    Row{"handle", Item::kHandle, Shape::kWindowId, 1}, Row{"buffer", Item::kBuffer, Shape::kInt32},
    // Accepted: every open of a file is a device of its own.
    Row{"shareable", Item::kShareable}};

// For verbs with no items of their own: close, pause, resume and save. They still accept the rows
// from CommonRows.
constexpr std::array<Row, 0> kPlain{};

// No row has a group, so for example `from 1000 to 5000 repeat` is one valid combination.
constexpr std::array kPlay{Row{"from", Item::kFrom, Shape::kPosition},
                           Row{"to", Item::kTo, Shape::kPosition},
                           Row{"fullscreen", Item::kFullscreen},
                           Row{"repeat", Item::kRepeat},
                           Row{"reverse", Item::kReverse},
                           Row{"window", Item::kPlayWindow}};

// `hold` keeps the picture, as every stop does.
constexpr std::array kStop{Row{"hold", Item::kHold}};

// "to start" and "to end" are phrases of their own, so the longest match takes them before "to"
// can claim the first word and look for a number. The shared group allows one target per seek.
constexpr std::array kSeek{Row{"to start", Item::kToStart, Shape::kNone, 1},
                           Row{"to end", Item::kToEnd, Shape::kNone, 1},
                           Row{"to", Item::kTo, Shape::kPosition, 1}};

// Both rows are optional and can go together, as in `step clip by 5 reverse`.
constexpr std::array kStep{Row{"by", Item::kBy, Shape::kPosition}, Row{"reverse", Item::kReverse}};

// One setting per command, so a refused value never leaves half the settings applied.
constexpr std::array kSet{Row{"time format", Item::kTimeFormat, Shape::kTimeFormatWord, 1},
                          Row{"speed", Item::kSpeed, Shape::kInt32, 1},
                          Row{"audio", Item::kAudio, Shape::kChannelOnOff, 1},
                          Row{"video", Item::kVideo, Shape::kOnOff, 1},
                          Row{"door", Item::kDoor, Shape::kDoorWord, 1},
                          Row{"seek exactly", Item::kSeekExactly, Shape::kOnOff, 1},
                          // Beyond the classic set: how the picture fills its rectangle.
                          Row{"aspect", Item::kAspect, Shape::kAspectWord, 1},
                          // The wave format goes together, as classic programs send it.
                          Row{"bitspersample", Item::kBitsPerSample, Shape::kInt32},
                          Row{"samplespersec", Item::kSamplesPerSec, Shape::kInt32},
                          Row{"channels", Item::kChannels, Shape::kInt32},
                          Row{"format tag", Item::kFormatTag, Shape::kFormatTagWord},
                          Row{"alignment", Item::kAlignment, Shape::kInt32},
                          Row{"bytespersec", Item::kBytesPerSec, Shape::kInt32}};

// "left" expects on or off, while "left volume to" expects a number. The longest match keeps them
// apart: `left volume to 500` is read as kLeftVolume, not as "left" followed by a bad word. All
// rows share group 1, so a command makes one change.
constexpr std::array kSetAudio{Row{"on", Item::kSwitchOn, Shape::kNone, 1},
                               Row{"off", Item::kSwitchOff, Shape::kNone, 1},
                               Row{"left", Item::kLeftSwitch, Shape::kOnOff, 1},
                               Row{"right", Item::kRightSwitch, Shape::kOnOff, 1},
                               Row{"bass to", Item::kBass, Shape::kInt32, 1},
                               Row{"treble to", Item::kTreble, Shape::kInt32, 1},
                               Row{"volume to", Item::kVolume, Shape::kInt32, 1},
                               Row{"left volume to", Item::kLeftVolume, Shape::kInt32, 1},
                               Row{"right volume to", Item::kRightVolume, Shape::kInt32, 1}};

// Turns each entry of the item lists into a row without a value, in group 1. Further arguments of
// an entry are ignored. The comma is part of the macro, so the lists can follow one another
// without separators. The enum Item is filled from the same lists, so an item added there gets its
// enumerator and its row together.
#define CINELARK_MCI_STATUS_ROW(item, phrase, ...) Row{phrase, Item::item, Shape::kNone, 1},
// Each row is in group 1 and the verb needs an item, so a status command asks for exactly one
// thing. kBass and kTreble also occur in kSetAudio, where they take a number; here they take none,
// so an item's shape is known only together with its verb.
constexpr std::array kStatus{Row{"window handle", Item::kWindowHandle, Shape::kNone, 1},
                             Row{"window visible", Item::kWindowVisible, Shape::kNone, 1},
                             Row{"window minimized", Item::kWindowMinimized, Shape::kNone, 1},
                             Row{"window maximized", Item::kWindowMaximized, Shape::kNone, 1},
                             // A file is one track: N is 1.
                             Row{"length track", Item::kLengthTrack, Shape::kInt32, 1},
                             Row{"position track", Item::kPositionTrack, Shape::kInt32, 1},
                             // Read back what setaudio takes; no device has tone controls.
                             Row{"bass", Item::kBass, Shape::kNone, 1},
                             Row{"treble", Item::kTreble, Shape::kNone, 1},
                             CINELARK_MCI_STATUS_ITEMS(CINELARK_MCI_STATUS_ROW)
                                 CINELARK_MCI_WAVE_STATUS_ITEMS(CINELARK_MCI_STATUS_ROW)};
#undef CINELARK_MCI_STATUS_ROW

// One question per command, as with status. kWindowText is shared with the window verb, which
// takes a text after it; here it has no value because the text is the reply.
constexpr std::array kInfo{Row{"product", Item::kProduct, Shape::kNone, 1},
                           Row{"version", Item::kVersion, Shape::kNone, 1},
                           Row{"file", Item::kFile, Shape::kNone, 1},
                           Row{"audio algorithm", Item::kAudioAlgorithm, Shape::kNone, 1},
                           Row{"video algorithm", Item::kVideoAlgorithm, Shape::kNone, 1},
                           Row{"audio quality", Item::kAudioQuality, Shape::kNone, 1},
                           Row{"video quality", Item::kVideoQuality, Shape::kNone, 1},
                           Row{"usage", Item::kUsage, Shape::kNone, 1},
                           Row{"window text", Item::kWindowText, Shape::kNone, 1}};

// The picture fills the display window, so its destination and its window are one
// rectangle: `destination` and `window` name the same thing.
constexpr std::array kWhere{Row{"source", Item::kSource, Shape::kNone, 1},
                            Row{"source max", Item::kSourceMax, Shape::kNone, 1},
                            Row{"destination", Item::kDestination, Shape::kNone, 1},
                            Row{"destination max", Item::kDestinationMax, Shape::kNone, 1},
                            Row{"window", Item::kWhereWindow, Shape::kNone, 1},
                            Row{"window max", Item::kWhereWindowMax, Shape::kNone, 1},
                            Row{"frame", Item::kFrame, Shape::kNone, 1},
                            Row{"frame max", Item::kFrameMax, Shape::kNone, 1},
                            Row{"video", Item::kVideoRect, Shape::kNone, 1},
                            Row{"video max", Item::kVideoRectMax, Shape::kNone, 1}};

// `source at` picks the part of the picture that fills the destination. A file's device
// has no frame buffer apart from the picture: `frame` and `video` are the whole picture.
constexpr std::array kPut{Row{"window", Item::kPutWindow, Shape::kNone, 1},
                          Row{"window at", Item::kPutWindowAt, Shape::kRect, 1},
                          Row{"destination", Item::kPutDestination, Shape::kNone, 1},
                          Row{"destination at", Item::kPutDestinationAt, Shape::kRect, 1},
                          Row{"source", Item::kSource, Shape::kNone, 1},
                          Row{"source at", Item::kSourceAt, Shape::kRect, 1},
                          Row{"frame", Item::kFrame, Shape::kNone, 1},
                          Row{"frame at", Item::kFrameAt, Shape::kRect, 1},
                          Row{"video", Item::kVideoRect, Shape::kNone, 1},
                          Row{"video at", Item::kVideoRectAt, Shape::kRect, 1}};

// The `show ...` states of the classic set, each also after "state" (a longer phrase
// than "state show", so it wins).
constexpr std::array kWindow{
    Row{"state", Item::kState, Shape::kStateWord, 1},
    Row{"text", Item::kWindowText, Shape::kText, 1},
    Row{"handle", Item::kHandle, Shape::kWindowId, 1},
    Row{"handle default", Item::kHandleDefault, Shape::kNone, 1},
    // Beyond the classic set: a child window follows its host's window to a new id.
    Row{"parent", Item::kParent, Shape::kWindowId, 1},
    Row{"show maximized", Item::kShowMaximized, Shape::kNone, 1},
    Row{"show minimized", Item::kShowMinimized, Shape::kNone, 1},
    Row{"show min noactive", Item::kShowMinNoActive, Shape::kNone, 1},
    Row{"show na", Item::kShowNa, Shape::kNone, 1},
    Row{"show noactivate", Item::kShowNoActivate, Shape::kNone, 1},
    Row{"show normal", Item::kShowNormal, Shape::kNone, 1},
    Row{"state show maximized", Item::kShowMaximized, Shape::kNone, 1},
    Row{"state show minimized", Item::kShowMinimized, Shape::kNone, 1},
    Row{"state show min noactive", Item::kShowMinNoActive, Shape::kNone, 1},
    Row{"state show na", Item::kShowNa, Shape::kNone, 1},
    Row{"state show noactivate", Item::kShowNoActivate, Shape::kNone, 1},
    Row{"state show normal", Item::kShowNormal, Shape::kNone, 1}};

// `insert` and `overwrite` exclude each other, while `from` and `to` go with either. A record
// command may also carry none of the four.
constexpr std::array kRecord{Row{"from", Item::kFrom, Shape::kPosition},
                             Row{"to", Item::kTo, Shape::kPosition},
                             Row{"insert", Item::kInsert, Shape::kNone, 1},
                             Row{"overwrite", Item::kOverwrite, Shape::kNone, 1}};

// Same pattern as the status macro: one row per entry, no value, group 1.
#define CINELARK_MCI_CAPABILITY_ROW(item, phrase, ...) Row{phrase, Item::item, Shape::kNone, 1},
// Holds nothing but the generated rows, so a capability is added in capability_items.h and not
// here.
constexpr std::array kCapability{CINELARK_MCI_CAPABILITY_ITEMS(CINELARK_MCI_CAPABILITY_ROW)};
#undef CINELARK_MCI_CAPABILITY_ROW

// `sysinfo all|TYPE quantity [open]`, `sysinfo all|TYPE name N [open]`, `sysinfo DEV installname`.
constexpr std::array kSysInfo{
    Row{"quantity", Item::kQuantity, Shape::kNone, 1}, Row{"name", Item::kName, Shape::kInt32, 1},
    Row{"installname", Item::kInstallName, Shape::kNone, 1}, Row{"open", Item::kOpenOnly}};

// Shares its two items with setaudio; the verb tells whether sound or picture is switched.
constexpr std::array kSetVideo{Row{"on", Item::kSwitchOn, Shape::kNone, 1},
                               Row{"off", Item::kSwitchOff, Shape::kNone, 1}};

// Either end of the range may be left out, as neither row is required by the table.
constexpr std::array kDelete{Row{"from", Item::kFrom, Shape::kPosition},
                             Row{"to", Item::kTo, Shape::kPosition}};

// The order must be that of enum Verb, because TableOf uses the enum value as the index: kSeek is
// 6 and its table is the seventh. A verb inserted in only one of the two places would shift every
// later lookup. The first flag is needs_item; the second, takes_file, is set for save alone.
constexpr std::array kVerbs{VerbTable{"open", Verb::kOpen, kOpen, false},
                            VerbTable{"close", Verb::kClose, kPlain, false},
                            VerbTable{"play", Verb::kPlay, kPlay, false},
                            VerbTable{"pause", Verb::kPause, kPlain, false},
                            VerbTable{"resume", Verb::kResume, kPlain, false},
                            VerbTable{"stop", Verb::kStop, kStop, false},
                            VerbTable{"seek", Verb::kSeek, kSeek, true},
                            VerbTable{"step", Verb::kStep, kStep, false},
                            VerbTable{"set", Verb::kSet, kSet, true},
                            VerbTable{"setaudio", Verb::kSetAudio, kSetAudio, true},
                            VerbTable{"status", Verb::kStatus, kStatus, true},
                            VerbTable{"info", Verb::kInfo, kInfo, true},
                            VerbTable{"where", Verb::kWhere, kWhere, true},
                            VerbTable{"put", Verb::kPut, kPut, true},
                            VerbTable{"window", Verb::kWindow, kWindow, true},
                            VerbTable{"record", Verb::kRecord, kRecord, false},
                            VerbTable{"save", Verb::kSave, kPlain, false, true},
                            VerbTable{"delete", Verb::kDelete, kDelete, false},
                            VerbTable{"capability", Verb::kCapability, kCapability, true},
                            VerbTable{"sysinfo", Verb::kSysInfo, kSysInfo, true},
                            VerbTable{"setvideo", Verb::kSetVideo, kSetVideo, true}};

}  // namespace

// Walks the slots of the shape and puts a blank before each value, so the result can be appended
// straight to a phrase. kRect gives " X Y W H", kChannelOnOff gives " all|left|right on|off", and
// kNone gives an empty string.
std::string DescribeValue(Shape shape) {
  std::string text;
  for (const Slot& slot : SlotsOf(shape)) {
    text += ' ';
    // Slots of the other kinds have no word set, so they must leave the loop body here, before
    // `words` is dereferenced.
    if (slot.kind != SlotKind::kConstant) {
      text += slot.name;
      continue;
    }
    // Starts empty for every slot and becomes "|" after the first word, so no bar stands at the
    // front or the end.
    std::string_view separator;
    for (const Spelling& spelling : slot.words->spellings) {
      text += separator;
      text += spelling.text;
      separator = "|";
    }
  }
  return text;
}

// Gives a value in the form it would have in a typed command. The number samples are fixed and
// suit the slot's kind, not the limits of a particular item.
std::string SampleValue(const Slot& slot) {
  switch (slot.kind) {
    case SlotKind::kPosition:
      return "1000";
    case SlotKind::kInt32:
      return "500";
    case SlotKind::kWindowId:
      return "4194305";
    case SlotKind::kText:
      // The quotes belong to the value: the name contains a blank, and without them it would read
      // as two words.
      return "\"clip file.mp4\"";
    case SlotKind::kConstant:
      // A missing or empty set falls back to "on". Otherwise the first spelling is taken, such as
      // "ms" for time formats or "hide" for window states.
      return slot.words && !slot.words->spellings.empty()
                 ? std::string(slot.words->spellings.front().text)
                 : "on";
  }
  // Reached only for a kind outside the enum, since every enumerator returns above.
  return "0";
}

// The shape's enum value is the index into kShapes. at() throws std::out_of_range for a value past
// the table instead of reading beyond it. kNone gives an empty span, so callers can loop without a
// special case.
std::span<const Slot> SlotsOf(Shape shape) { return kShapes.at(static_cast<std::size_t>(shape)); }

std::span<const VerbTable> VerbTables() { return kVerbs; }

// Returns all three common rows, or the first two for open and close.
std::span<const Row> CommonRows(Verb verb) {
  const bool takes_test = verb != Verb::kOpen && verb != Verb::kClose;
  // Leaves out `test` by dropping the last row, so `test` must stay last in kCommon. A row added
  // after it would be the one dropped instead.
  return std::span<const Row>(kCommon).first(takes_test ? kCommon.size() : kCommon.size() - 1);
}

// Searches the verbs in table order and returns a pointer into the static table, which the caller
// must not free. nullptr means that no verb has this name.
const VerbTable* FindVerb(std::string_view word) {
  for (const VerbTable& table : kVerbs) {
    if (EqualsIgnoreCase(table.name, word)) return &table;
  }
  return nullptr;
}

// Returns a reference without a null case, unlike FindVerb: each enumerator has its table, and
// at() throws for a value outside the enum.
const VerbTable& TableOf(Verb verb) { return kVerbs.at(static_cast<std::size_t>(verb)); }

// Looks through the verb's own rows first, then the common ones. Some items of window have two
// phrases; the first one listed is returned, so kShowMaximized gives "show maximized" and not
// "state show maximized".
const Row* FindRow(Verb verb, Item item) {
  // The list holds spans, not copies of the rows, so the address returned below points into the
  // static tables and outlives this call.
  for (std::span<const Row> rows : {TableOf(verb).rows, CommonRows(verb)}) {
    for (const Row& row : rows) {
      if (row.item == item) return &row;
    }
  }
  return nullptr;
}

// Builds the help from the same tables the lookups use, so a new row appears without a change
// here. Save, for example, starts with "save DEVICE [FILE]", and under open there is an indented
// line "alias TEXT".
std::string GrammarHelp() {
  std::string text;
  for (const VerbTable& table : kVerbs) {
    text += table.name;
    // Open is the one verb followed by a file; the others name a device.
    text += table.verb == Verb::kOpen ? " FILE" : " DEVICE";
    text += table.takes_file ? " [FILE]\n" : "\n";
    // The common rows are repeated under each verb, which shows that open and close lack `test`.
    for (std::span<const Row> rows : {table.rows, CommonRows(table.verb)}) {
      for (const Row& row : rows) {
        text += "    ";
        text += row.phrase;
        text += DescribeValue(row.shape);
        text += '\n';
      }
    }
  }
  return text;
}

}  // namespace cinelark::mci
