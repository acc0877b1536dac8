#include "grammar.h"

#include <array>

#include "text_util.h"

namespace cinelark::mci {
namespace {

constexpr std::array kOnOff{Spelling{"on", Word::On}, Spelling{"off", Word::Off}};
constexpr std::array kChannels{Spelling{"all", Word::All}, Spelling{"left", Word::Left},
                               Spelling{"right", Word::Right}};
constexpr std::array kTimeFormats{Spelling{"ms", Word::Milliseconds},
                                  Spelling{"milliseconds", Word::Milliseconds},
                                  Spelling{"frames", Word::Frames}};
constexpr std::array kDoor{Spelling{"open", Word::Open}, Spelling{"closed", Word::Closed}};
constexpr std::array kStates{Spelling{"hide", Word::Hide}, Spelling{"show", Word::Show},
                             Spelling{"minimize", Word::Minimize},
                             Spelling{"minimized", Word::Minimize},
                             Spelling{"restore", Word::Restore}};
constexpr std::array kStyles{Spelling{"child", Word::Child}};

constexpr WordSet kOnOffSet{kOnOff, err::kBadConstant};
constexpr WordSet kChannelSet{kChannels, err::kBadConstant};
constexpr WordSet kTimeFormatSet{kTimeFormats, err::kBadTimeFormat};
constexpr WordSet kDoorSet{kDoor, err::kBadConstant};
constexpr WordSet kStateSet{kStates, err::kBadConstant};
constexpr WordSet kStyleSet{kStyles, err::kBadConstant};

constexpr std::array<Slot, 0> kNoSlots{};
constexpr std::array kPositionSlots{Slot{SlotKind::Position, "N"}};
constexpr std::array kInt32Slots{Slot{SlotKind::Int32, "N"}};
constexpr std::array kWindowIdSlots{Slot{SlotKind::WindowId, "WINDOW-ID"}};
constexpr std::array kTextSlots{Slot{SlotKind::Text, "TEXT"}};
constexpr std::array kRectSlots{Slot{SlotKind::Int32, "X"}, Slot{SlotKind::Int32, "Y"},
                                Slot{SlotKind::Int32, "W"}, Slot{SlotKind::Int32, "H"}};
constexpr std::array kOnOffSlots{Slot{SlotKind::Constant, "", &kOnOffSet}};
constexpr std::array kChannelOnOffSlots{Slot{SlotKind::Constant, "", &kChannelSet},
                                        Slot{SlotKind::Constant, "", &kOnOffSet}};
constexpr std::array kTimeFormatSlots{Slot{SlotKind::Constant, "", &kTimeFormatSet}};
constexpr std::array kDoorSlots{Slot{SlotKind::Constant, "", &kDoorSet}};
constexpr std::array kStateSlots{Slot{SlotKind::Constant, "", &kStateSet}};
constexpr std::array kStyleSlots{Slot{SlotKind::Constant, "", &kStyleSet}};

// Indexed by Shape.
constexpr std::array<std::span<const Slot>, 12> kShapes{
    kNoSlots,    kPositionSlots,     kInt32Slots,      kWindowIdSlots, kTextSlots,  kRectSlots,
    kOnOffSlots, kChannelOnOffSlots, kTimeFormatSlots, kDoorSlots,     kStateSlots, kStyleSlots};

constexpr std::array kCommon{Row{"wait", Item::Wait}, Row{"notify", Item::Notify}};

constexpr std::array kOpen{
    Row{"type", Item::Type, Shape::Text}, Row{"alias", Item::Alias, Shape::Text},
    Row{"parent", Item::Parent, Shape::WindowId, 1}, Row{"style", Item::Style, Shape::StyleWord},
    Row{"handle", Item::Handle, Shape::WindowId, 1}};

constexpr std::array<Row, 0> kPlain{};

constexpr std::array kPlay{Row{"from", Item::From, Shape::Position},
                           Row{"to", Item::To, Shape::Position},
                           Row{"fullscreen", Item::Fullscreen}};

constexpr std::array kSeek{Row{"to start", Item::ToStart, Shape::None, 1},
                           Row{"to end", Item::ToEnd, Shape::None, 1},
                           Row{"to", Item::To, Shape::Position, 1}};

constexpr std::array kStep{Row{"by", Item::By, Shape::Position}, Row{"reverse", Item::Reverse}};

// One setting per command, so a refused value never leaves half the settings applied.
constexpr std::array kSet{
    Row{"time format", Item::TimeFormat, Shape::TimeFormatWord, 1},
    Row{"speed", Item::Speed, Shape::Int32, 1}, Row{"audio", Item::Audio, Shape::ChannelOnOff, 1},
    Row{"video", Item::Video, Shape::OnOff, 1}, Row{"door", Item::Door, Shape::DoorWord, 1}};

constexpr std::array kSetAudio{Row{"volume to", Item::Volume, Shape::Int32, 1},
                               Row{"left volume to", Item::LeftVolume, Shape::Int32, 1},
                               Row{"right volume to", Item::RightVolume, Shape::Int32, 1}};

constexpr std::array kStatus{Row{"mode", Item::Mode, Shape::None, 1},
                             Row{"ready", Item::Ready, Shape::None, 1},
                             Row{"length", Item::Length, Shape::None, 1},
                             Row{"position", Item::Position, Shape::None, 1},
                             Row{"time format", Item::TimeFormat, Shape::None, 1},
                             Row{"speed", Item::Speed, Shape::None, 1},
                             Row{"volume", Item::Volume, Shape::None, 1},
                             Row{"left volume", Item::LeftVolume, Shape::None, 1},
                             Row{"right volume", Item::RightVolume, Shape::None, 1},
                             Row{"audio", Item::Audio, Shape::None, 1},
                             Row{"video", Item::Video, Shape::None, 1},
                             Row{"bitsperpel", Item::BitsPerPel, Shape::None, 1},
                             Row{"frame rate", Item::FrameRate, Shape::None, 1},
                             Row{"nominal frame rate", Item::NominalFrameRate, Shape::None, 1},
                             Row{"monitor input", Item::MonitorInput, Shape::None, 1},
                             Row{"monitor output", Item::MonitorOutput, Shape::None, 1}};

constexpr std::array kInfo{Row{"product", Item::Product, Shape::None, 1},
                           Row{"version", Item::Version, Shape::None, 1},
                           Row{"file", Item::File, Shape::None, 1}};

constexpr std::array kWhere{Row{"source", Item::Source, Shape::None, 1},
                            Row{"destination", Item::Destination, Shape::None, 1},
                            Row{"destination max", Item::DestinationMax, Shape::None, 1}};

constexpr std::array kPut{Row{"window", Item::PutWindow, Shape::None, 1},
                          Row{"window at", Item::PutWindowAt, Shape::Rect, 1}};

constexpr std::array kWindow{Row{"state", Item::State, Shape::StateWord, 1}};

constexpr std::array kVerbs{VerbTable{"open", Verb::Open, kOpen, false},
                            VerbTable{"close", Verb::Close, kPlain, false},
                            VerbTable{"play", Verb::Play, kPlay, false},
                            VerbTable{"pause", Verb::Pause, kPlain, false},
                            VerbTable{"resume", Verb::Resume, kPlain, false},
                            VerbTable{"stop", Verb::Stop, kPlain, false},
                            VerbTable{"seek", Verb::Seek, kSeek, true},
                            VerbTable{"step", Verb::Step, kStep, false},
                            VerbTable{"set", Verb::Set, kSet, true},
                            VerbTable{"setaudio", Verb::SetAudio, kSetAudio, true},
                            VerbTable{"status", Verb::Status, kStatus, true},
                            VerbTable{"info", Verb::Info, kInfo, true},
                            VerbTable{"where", Verb::Where, kWhere, true},
                            VerbTable{"put", Verb::Put, kPut, true},
                            VerbTable{"window", Verb::Window, kWindow, true}};

std::string describeValue(Shape shape) {
  std::string text;
  for (const Slot& slot : slotsOf(shape)) {
    text += ' ';
    if (slot.kind != SlotKind::Constant) {
      text += slot.name;
      continue;
    }
    std::string_view separator;
    for (const Spelling& spelling : slot.words->spellings) {
      text += separator;
      text += spelling.text;
      separator = "|";
    }
  }
  return text;
}

}  // namespace

std::span<const Slot> slotsOf(Shape shape) { return kShapes.at(static_cast<std::size_t>(shape)); }

std::span<const VerbTable> verbTables() { return kVerbs; }

std::span<const Row> commonRows() { return kCommon; }

const VerbTable* findVerb(std::string_view word) {
  for (const VerbTable& table : kVerbs) {
    if (equalsIgnoreCase(table.name, word)) return &table;
  }
  return nullptr;
}

const VerbTable& tableOf(Verb verb) { return kVerbs.at(static_cast<std::size_t>(verb)); }

const Row* findRow(Verb verb, Item item) {
  for (std::span<const Row> rows : {tableOf(verb).rows, commonRows()}) {
    for (const Row& row : rows) {
      if (row.item == item) return &row;
    }
  }
  return nullptr;
}

std::string grammarHelp() {
  std::string text;
  for (const VerbTable& table : kVerbs) {
    text += table.name;
    text += table.verb == Verb::Open ? " FILE\n" : " DEVICE\n";
    for (std::span<const Row> rows : {table.rows, commonRows()}) {
      for (const Row& row : rows) {
        text += "    ";
        text += row.phrase;
        text += describeValue(row.shape);
        text += '\n';
      }
    }
  }
  return text;
}

}  // namespace cinelark::mci
