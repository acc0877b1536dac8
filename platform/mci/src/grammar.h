// The command grammar of the media command service, as data.
//
// A command is `verb device item...`. Each verb has one table of items; an item is a
// keyword or a phrase of several words ("time format", "nominal frame rate",
// "destination max") followed by a fixed shape of values (none, a number, a window id,
// a text, a word from a set, a rectangle of four numbers, ...). The parser, the shell's
// help and the tests all read these tables; nothing else knows the words.
//
// Modifiers such as "max" after "destination" or "at" after "window" are modelled as
// longer phrases of their own: the parser always takes the longest phrase that matches,
// so "destination max" and "destination" are two different items.
//
// Items of one verb that carry the same non-zero `group` exclude one another (for
// example the status items: a status command asks for exactly one thing).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "capability_items.h"
#include "error_codes.h"
#include "status_items.h"

namespace cinelark::mci {

enum class Verb : std::uint8_t {
  kOpen,
  kClose,
  kPlay,
  kPause,
  kResume,
  kStop,
  kSeek,
  kStep,
  kSet,
  kSetAudio,
  kStatus,
  kInfo,
  kWhere,
  kPut,
  kWindow,
  kRecord,
  kSave,
  kDelete,
  kCapability,
  kSysInfo,
  kSetVideo,
};

// Every item of every verb. The meaning of an item is given by the verb that carries it.
// The items of `status` (and those it shares with `set`) come from status_items.h.
enum class Item : std::uint8_t {
  kWait,
  kNotify,
  kTest,
  // open
  kType,
  kAlias,
  kParent,
  kStyle,
  kHandle,
  // play, seek, step
  kFrom,
  kTo,
  kToStart,
  kToEnd,
  kFullscreen,
  kBy,
  kReverse,
  // set
  kDoor,
  // info
  kProduct,
  kVersion,
  kFile,
  kAudioAlgorithm,
  kVideoAlgorithm,
  kAudioQuality,
  kVideoQuality,
  kUsage,
  // where, put, window
  kSource,
  kDestination,
  kDestinationMax,
  kPutWindow,
  kPutWindowAt,
  kSourceMax,
  kWhereWindow,
  kWhereWindowMax,
  kPutDestination,
  kPutDestinationAt,
  kSourceAt,
  kFrame,
  kFrameMax,
  kFrameAt,
  kVideoRect,
  kVideoRectMax,
  kVideoRectAt,
  kWindowText,
  kWindowHandle,
  kWindowVisible,
  kWindowMinimized,
  kWindowMaximized,
  kState,
  kHandleDefault,
  kShowMaximized,
  kShowMinimized,
  kShowMinNoActive,
  kShowNa,
  kShowNoActivate,
  kShowNormal,
  // status length|position track N
  kLengthTrack,
  kPositionTrack,
// status, and the settings it reads back
#define CINELARK_MCI_ITEM_ENUMERATOR(item, ...) item,
  CINELARK_MCI_STATUS_ITEMS(CINELARK_MCI_ITEM_ENUMERATOR)
      CINELARK_MCI_WAVE_STATUS_ITEMS(CINELARK_MCI_ITEM_ENUMERATOR)
#undef CINELARK_MCI_ITEM_ENUMERATOR
  // waveaudio: open, record
  kBuffer,
  kShareable,
  kInsert,
  kOverwrite,
// capability
#define CINELARK_MCI_ITEM_ENUMERATOR(item, ...) item,
  CINELARK_MCI_CAPABILITY_ITEMS(CINELARK_MCI_ITEM_ENUMERATOR)
#undef CINELARK_MCI_ITEM_ENUMERATOR
  // play, stop, setaudio, setvideo
  kRepeat,
  kPlayWindow,
  kHold,
  kSwitchOn,
  kSwitchOff,
  kLeftSwitch,
  kRightSwitch,
  kBass,
  kTreble,
  // sysinfo
  kQuantity,
  kName,
  kInstallName,
  kOpenOnly,
};

// The words a constant value may take. Several spellings may name one word.
enum class Word : std::uint8_t {
  kOn,
  kOff,
  kAll,
  kLeft,
  kRight,
  kMilliseconds,
  kFrames,
  kOpen,
  kClosed,
  kHide,
  kShow,
  kMinimize,
  kMaximize,
  kRestore,
  kChild,
  kPopup,
  kOverlapped,
  kBytes,
  kSamples,
  kPcm,
  kStretch,
  kKeep,
  kCrop,
};

struct Spelling {
  std::string_view text;
  Word word;
};

// A set of allowed words and the code for a word outside it.
struct WordSet {
  std::span<const Spelling> spellings;
  Code bad_word;
};

enum class SlotKind : std::uint8_t {
  kPosition,  // signed 64-bit number
  kInt32,     // signed 32-bit number
  kWindowId,  // X11 window id: 0..4294967295, or a negative 32-bit number (two's complement)
  kText,      // any token, quoted or not
  kConstant,  // a word of `words`
};

struct Slot {
  SlotKind kind;
  std::string_view name;  // for help: "N", "X", "TEXT"; unused for constants
  const WordSet* words = nullptr;
};

enum class Shape : std::uint8_t {
  kNone,
  kPosition,
  kInt32,
  kWindowId,
  kText,
  kRect,
  kOnOff,
  kChannelOnOff,
  kTimeFormatWord,
  kDoorWord,
  kStateWord,
  kStyleWord,
  kFormatTagWord,
  kAspectWord,
};

inline constexpr std::size_t kMaxSlots = 4;

// The value slots of a shape, in order.
std::span<const Slot> SlotsOf(Shape shape);

struct Row {
  std::string_view phrase;  // lower case, words separated by one blank
  Item item;
  Shape shape = Shape::kNone;
  std::uint8_t group = 0;
};

struct VerbTable {
  std::string_view name;
  Verb verb;
  std::span<const Row> rows;
  bool needs_item;  // at least one item besides wait/notify, or 273
  // A file name may follow the device name (`save DEV FILE`): an unquoted word that is
  // not a keyword of the verb, or any quoted one.
  bool takes_file = false;
};

// Every verb, in the order the help lists them.
std::span<const VerbTable> VerbTables();
// The items every verb accepts besides its own: "wait", "notify", and "test" but for open
// and close.
std::span<const Row> CommonRows(Verb verb);
// The table of a verb spelled `word` (any case), or nullptr.
const VerbTable* FindVerb(std::string_view word);
const VerbTable& TableOf(Verb verb);
// The row of `item` in `verb`'s table (or the common rows), or nullptr.
const Row* FindRow(Verb verb, Item item);

// A value that fits `slot`, for examples and test inputs: "1000", "500", a window id,
// a quoted file name, the first word of a constant.
std::string SampleValue(const Slot& slot);

// The values of `shape` as help writes them, each after a blank: " N", " on|off".
std::string DescribeValue(Shape shape);

// "verb device" followed by one line per item: the text `mcish --help` shows.
std::string GrammarHelp();

}  // namespace cinelark::mci
