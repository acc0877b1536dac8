/*
 * Carries out parsed commands on one open video by translating their words and numbers into calls
 * of the device and its answers back into reply text. OpenMpegVideo opens the video and wraps it
 * in a binding; after that Execute picks the handler by verb, and the handler picks the device
 * call by the command's main item. Most of the mapping sits in constant tables, so a word or item
 * without a row ends in a fallback or in the unsupported-function code. The binding keeps only the
 * device and the path it was opened with, and it adds no lock of its own: it relies on the
 * interpreter to run one command at a time per device.
 */
#include "mpegvideo_binding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "capability.h"
#include "gst/mpegvideo_device.h"
#include "status_items.h"

namespace cinelark::mci {
namespace {

using Video = MpegVideoDevice;

std::string Number(std::int64_t value) { return std::to_string(value); }
std::string OnOff(bool on) { return on ? "on" : "off"; }
std::string TrueFalse(bool yes) { return yes ? "true" : "false"; }
// Passes text through unchanged, so that a getter which already yields text can fill the same
// `form` place as Number or OnOff in the status table.
std::string Text(std::string text) { return text; }
// Writes x, y, width and height, not the right and bottom edges: a 320 by 240 picture at 10,20
// reads "10 20 320 240".
std::string RectText(const Rect& r) {
  return Number(r.x) + ' ' + Number(r.y) + ' ' + Number(r.width) + ' ' + Number(r.height);
}

// The words are indexed by the enum's value, so they must stay in the order of Mode: kPaused is 2
// and gives "paused". A Mode added without a word makes at() throw instead of reading past the
// array.
std::string ModeWord(Mode mode) {
  constexpr std::array<const char*, 4> kWords{"not ready", "stopped", "paused", "playing"};
  return kWords.at(static_cast<std::size_t>(mode));
}

std::string TimeFormatWord(TimeFormat format) {
  return format == TimeFormat::kFrames ? "frames" : "milliseconds";
}

// One aspect mode with both its spellings: the word the parser delivers and the text a status
// reply shows. Both directions read the same row, so what was set is reported back under the same
// name.
struct AspectRow {
  Word word;
  Aspect aspect;
  const char* text;
};
constexpr std::array<AspectRow, 3> kAspects{{{Word::kStretch, Aspect::kStretch, "stretch"},
                                             {Word::kKeep, Aspect::kKeep, "keep"},
                                             {Word::kCrop, Aspect::kCrop, "crop"}}};

std::string AspectWord(Aspect aspect) {
  for (const AspectRow& row : kAspects) {
    if (row.aspect == aspect) return row.text;
  }
  // Reached only by an Aspect that has no row above.
  return "stretch";
}

Aspect AspectOf(Word word) {
  for (const AspectRow& row : kAspects) {
    if (row.word == word) return row.aspect;
  }
  // A word without a row counts as stretch instead of failing, so this function can't be used to
  // detect a wrong word.
  return Aspect::kStretch;
}

// A status or info item: its reply, read from the device (and the file name it opened).
using Query = std::string (*)(Video&, const std::string& path);
// Ties an item to a plain function pointer. The lambdas in the tables can be stored here because
// they capture nothing; whatever a query needs must come in through its two parameters.
struct QueryRow {
  Item item;
  Query query;
};

// Turns one entry of the status item list into a row. `getter` is pasted after `v.`, so it has to
// read as a member expression of the device, and `form` is one of the text functions above.
// `phrase` isn't used here. The comma at the end belongs to the expansion, as the list's entries
// follow one another directly.
#define CINELARK_MCI_STATUS_QUERY(item, phrase, getter, form) \
  QueryRow{Item::item, [](Video& v, const std::string&) { return form(v.getter); }},

// The array's length is deduced from the list, so a new entry there becomes a row here without
// further change.
constexpr std::array kStatusQueries{CINELARK_MCI_STATUS_ITEMS(CINELARK_MCI_STATUS_QUERY)};

// Answers of `info`. The file item gives back the path the device was opened with, without asking
// the device.
constexpr std::array kInfoQueries{
    QueryRow{Item::kProduct, [](Video&, const std::string&) { return Video::Product(); }},
    QueryRow{Item::kVersion, [](Video&, const std::string&) { return Video::Version(); }},
    QueryRow{Item::kFile, [](Video&, const std::string& path) { return path; }},
    QueryRow{Item::kAudioAlgorithm, [](Video& v, const std::string&) { return v.Codec(false); }},
    QueryRow{Item::kVideoAlgorithm, [](Video& v, const std::string&) { return v.Codec(true); }},
    // GStreamer's decoders have no quality setting to report.
    QueryRow{Item::kAudioQuality, [](Video&, const std::string&) { return Text("unknown"); }},
    QueryRow{Item::kVideoQuality, [](Video&, const std::string&) { return Text("unknown"); }},
    QueryRow{Item::kUsage, [](Video& v, const std::string&) { return v.Copyright(); }},
};

#undef CINELARK_MCI_STATUS_QUERY

// Any word other than left or right means both channels.
Channel ChannelOf(Word word) {
  return word == Word::kLeft    ? Channel::kLeft
         : word == Word::kRight ? Channel::kRight
                                : Channel::kAll;
}

// Keeps "not given" apart from zero: `from 0` yields 0, while a play without `from` yields no
// value, and the device is told which of the two it was.
std::optional<std::int64_t> ValueOf(const Command& command, Item item) {
  const Arg* arg = command.Find(item);
  return arg != nullptr ? std::optional(arg->numbers[0]) : std::nullopt;
}

std::int32_t Int32Of(const Arg& arg) { return static_cast<std::int32_t>(arg.numbers[0]); }

// One handler per verb. `arg` is the command's main item (nullptr when it has none; the
// parser guarantees one for the verbs whose table needs it).
using Handler = Code (*)(Video&, const Command&, const Arg* arg, const std::string& path,
                         std::string& reply);

// Serves both status and info. Items that need a call which can fail come first, because a table
// query returns only text and has no way to report an error code.
Code Answer(Video& video, const Command&, const Arg* arg, const std::string& path,
            std::string& reply) {
  if (arg->item == Item::kWindowText) return video.WindowText(reply);  // 346 without video
  constexpr std::array kWindowItems{Item::kWindowHandle, Item::kWindowVisible,
                                    Item::kWindowMinimized, Item::kWindowMaximized};
  // One WindowFacts call fills all four facts, and the item then selects which of them becomes the
  // reply.
  if (std::find(kWindowItems.begin(), kWindowItems.end(), arg->item) != kWindowItems.end()) {
    WindowInfo info;
    if (const Code code = video.WindowFacts(info); code != err::kOk) return code;
    reply = arg->item == Item::kWindowHandle      ? Number(static_cast<std::int64_t>(info.id))
            : arg->item == Item::kWindowVisible   ? TrueFalse(info.visible)
            : arg->item == Item::kWindowMinimized ? TrueFalse(info.minimized)
                                                  : TrueFalse(info.maximized);
    return err::kOk;
  }
  // The two tables are searched one after the other, whichever verb was used; an item present in
  // both would be answered by the status row.
  for (std::span<const QueryRow> rows :
       {std::span<const QueryRow>(kStatusQueries), std::span<const QueryRow>(kInfoQueries)}) {
    for (const QueryRow& row : rows) {
      if (row.item == arg->item) {
        reply = row.query(video, path);
        return err::kOk;
      }
    }
  }
  return err::kUnsupportedFunction;
}

// The wait of `play ... wait` comes afterwards, from WaitFor(), without the turn.
Code Play(Video& video, const Command& command, const Arg*, const std::string&, std::string&) {
  // Files play forward only: the device has no reverse play.
  if (command.Has(Item::kReverse)) return err::kUnsupportedFunction;
  // From and to go on as typed, with no unit conversion here.
  return video.Play(ValueOf(command, Item::kFrom), ValueOf(command, Item::kTo),
                    command.Has(Item::kFullscreen), false, command.Has(Item::kRepeat));
}

// To start and to end have calls of their own; every other item is taken as a position in its
// first number.
Code Seek(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  if (arg->item == Item::kToStart) return video.SeekToStart();
  if (arg->item == Item::kToEnd) return video.SeekToEnd();
  return video.SeekTo(arg->numbers[0]);
}

Code Step(Video& video, const Command& command, const Arg*, const std::string&, std::string&) {
  // Without `by` the step is one frame. So `step reverse` gives -1, `step by 3 reverse` gives -3,
  // `step by -3` gives -3, and `step by -3 reverse` is refused.
  const std::int64_t frames = ValueOf(command, Item::kBy).value_or(1);
  if (!command.Has(Item::kReverse)) return video.Step(frames);
  // "reverse" turns the step around; a negative count with it is contradictory.
  return frames < 0 ? err::kFlagsNotCompatible : video.Step(-frames);
}

Code Set(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  switch (arg->item) {
    case Item::kTimeFormat:
      if (arg->words[0] != Word::kFrames && arg->words[0] != Word::kMilliseconds) {
        return err::kBadTimeFormat;  // bytes and samples are waveaudio's
      }
      return video.SetTimeFormat(arg->words[0] == Word::kFrames ? TimeFormat::kFrames
                                                                : TimeFormat::kMilliseconds);
    case Item::kSpeed:
      return video.SetSpeed(Int32Of(*arg));
    case Item::kAudio:
      // The first word names the channel and the second the switch, so `left off` silences only
      // the left side.
      return video.SetAudio(ChannelOf(arg->words[0]), arg->words[1] == Word::kOn);
    case Item::kVideo:
      return video.SetVideo(arg->words[0] == Word::kOn);
    case Item::kSeekExactly:
      // This setter returns no code, so success is reported here.
      video.SetSeekExactly(arg->words[0] == Word::kOn);
      return err::kOk;
    case Item::kAspect:
      return video.SetAspect(AspectOf(arg->words[0]));
    default:
      return err::kUnsupportedFunction;  // the door belongs to cdaudio
  }
}

Code SetAudio(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  switch (arg->item) {
    case Item::kSwitchOn:
    case Item::kSwitchOff:
      // A switch without a channel acts on both sides.
      return video.SetAudio(Channel::kAll, arg->item == Item::kSwitchOn);
    case Item::kLeftSwitch:
    case Item::kRightSwitch:
      return video.SetAudio(arg->item == Item::kLeftSwitch ? Channel::kLeft : Channel::kRight,
                            arg->words[0] == Word::kOn);
    case Item::kBass:
    case Item::kTreble:
      return err::kUnsupportedFunction;  // no tone controls
    default:
      break;
  }
  // Everything the switch let through is treated as a volume, and an item that is neither left nor
  // right sets both channels. A new setaudio item that isn't a volume therefore needs its own case
  // above.
  const Channel channel = arg->item == Item::kLeftVolume    ? Channel::kLeft
                          : arg->item == Item::kRightVolume ? Channel::kRight
                                                            : Channel::kAll;
  return video.SetVolume(channel, Int32Of(*arg));
}

// Each item maps to one of three device rectangles: source part, whole picture or destination. The
// reply is written only when the device call succeeded.
Code Where(Video& video, const Command&, const Arg* arg, const std::string&, std::string& reply) {
  Rect rect;
  Code code = err::kOk;
  switch (arg->item) {
    case Item::kSource:
      code = video.WhereSource(rect);
      break;
    case Item::kSourceMax:  // the largest source is the whole picture
    case Item::kFrame:
    case Item::kFrameMax:
    case Item::kVideoRect:
    case Item::kVideoRectMax:
      code = video.WhereFrame(rect);
      break;
    default:
      // The flag asks for the largest destination and is true only for the two max items; the
      // other items that land here get the current one.
      code = video.WhereDestination(
          arg->item == Item::kDestinationMax || arg->item == Item::kWhereWindowMax, rect);
      break;
  }
  if (code == err::kOk) reply = RectText(rect);
  return code;
}

// What `put ITEM [at x y w h]` places: the display window, the source part, or the
// frame buffer (the whole picture).
enum class Placed { kWindow, kSource, kFrame };
// Says what an item places and whether its numbers are a rectangle. The forms with and without
// `at` are separate items, hence two rows for each thing placed.
struct PutRow {
  Item item;
  Placed placed;
  bool at;  // with a rectangle
};
constexpr std::array<PutRow, 10> kPuts{{{Item::kPutWindow, Placed::kWindow, false},
                                        {Item::kPutWindowAt, Placed::kWindow, true},
                                        {Item::kPutDestination, Placed::kWindow, false},
                                        {Item::kPutDestinationAt, Placed::kWindow, true},
                                        {Item::kSource, Placed::kSource, false},
                                        {Item::kSourceAt, Placed::kSource, true},
                                        {Item::kFrame, Placed::kFrame, false},
                                        {Item::kFrameAt, Placed::kFrame, true},
                                        {Item::kVideoRect, Placed::kFrame, false},
                                        {Item::kVideoRectAt, Placed::kFrame, true}}};

Code Put(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  const auto row = std::find_if(kPuts.begin(), kPuts.end(),
                                [arg](const PutRow& r) { return r.item == arg->item; });
  if (row == kPuts.end()) return err::kUnsupportedFunction;
  const auto& n = arg->numbers;
  // The numbers are read only for the `at` forms. `put window at 10 20 320 240` becomes x 10, y
  // 20, width 320, height 240; without `at` the device gets no rectangle, which differs from one
  // of all zeros.
  const std::optional<Rect> rect =
      row->at
          ? std::optional(Rect{static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]),
                               static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3])})
          : std::nullopt;
  switch (row->placed) {
    case Placed::kSource:
      return video.PutSource(rect);
    case Placed::kFrame:
      return video.PutFrame(rect);
    case Placed::kWindow:
      break;
  }
  // Window and destination items both end here, since both place the display window.
  return video.PutWindow(rect);
}

Code Window(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  if (arg->item == Item::kWindowText) return video.SetWindowText(arg->text);
  if (arg->item == Item::kHandle) {
    return video.SetWindowHandle(static_cast<std::uint64_t>(arg->numbers[0]));
  }
  // Handle 0 stands for the default window, so `handle default` and a typed handle of 0 make the
  // same call.
  if (arg->item == Item::kHandleDefault) return video.SetWindowHandle(0);
  if (arg->item == Item::kParent) {
    return video.SetWindowParent(static_cast<std::uint64_t>(arg->numbers[0]));
  }
  constexpr std::array<std::pair<Word, WindowState>, 5> kStates{
      {{Word::kHide, WindowState::kHide},
       {Word::kShow, WindowState::kShow},
       {Word::kMinimize, WindowState::kMinimize},
       {Word::kMaximize, WindowState::kMaximize},
       {Word::kRestore, WindowState::kRestore}}};
  // The classic `show ...` states; the device never takes the keyboard focus, so showing
  // without activating is showing.
  constexpr std::array<std::pair<Item, WindowState>, 6> kShows{
      {{Item::kShowMaximized, WindowState::kMaximize},
       {Item::kShowMinimized, WindowState::kMinimize},
       {Item::kShowMinNoActive, WindowState::kMinimize},
       {Item::kShowNa, WindowState::kShow},
       {Item::kShowNoActivate, WindowState::kShow},
       {Item::kShowNormal, WindowState::kRestore}}};
  for (const auto& [word, state] : kStates) {
    // The item is tested before the word, because words[0] is a window state only when the item is
    // kState.
    if (arg->item == Item::kState && word == arg->words[0]) return video.SetWindowState(state);
  }
  for (const auto& [item, state] : kShows) {
    if (arg->item == item) return video.SetWindowState(state);
  }
  return err::kUnsupportedFunction;
}

// What the media decides is asked of the device; everything else is the type's answer.
Code Capability(Video& video, const Command&, const Arg* arg, const std::string&,
                std::string& reply) {
  // CapabilityAnswer replies "?" for an item that the device type alone can't settle; any other
  // reply, or an error, is final.
  const Code code = CapabilityAnswer(DeviceKind::kDigitalVideo, arg->item, reply);
  if (code != err::kOk || reply != "?") return code;
  // The fastest play is 16 times the nominal rate, in frames per second.
  reply = arg->item == Item::kHasVideo ? TrueFalse(video.HasVideo())
                                       : Number(video.NominalFrameRate() * 16 / 1000);
  return err::kOk;
}

struct VerbRow {
  Verb verb;
  Handler handler;
};

// The verbs this device type carries out. Adding a row is enough to support another one; a verb
// without a row gets the unsupported-function code from Execute.
constexpr std::array kVerbs{
    VerbRow{Verb::kPlay, Play},
    VerbRow{Verb::kPause, [](Video& v, const Command&, const Arg*, const std::string&,
                             std::string&) { return v.Pause(); }},
    VerbRow{Verb::kResume, [](Video& v, const Command&, const Arg*, const std::string&,
                              std::string&) { return v.Resume(); }},
    VerbRow{Verb::kStop, [](Video& v, const Command&, const Arg*, const std::string&,
                            std::string&) { return v.Stop(); }},
    VerbRow{Verb::kSeek, Seek},
    VerbRow{Verb::kStep, Step},
    VerbRow{Verb::kSet, Set},
    VerbRow{Verb::kSetAudio, SetAudio},
    VerbRow{Verb::kStatus, Answer},
    VerbRow{Verb::kInfo, Answer},
    VerbRow{Verb::kWhere, Where},
    VerbRow{Verb::kPut, Put},
    VerbRow{Verb::kWindow, Window},
    VerbRow{Verb::kCapability, Capability},
    VerbRow{Verb::kSetVideo,
            [](Video& v, const Command&, const Arg* arg, const std::string&, std::string&) {
              // Any item other than the on switch turns the picture off.
              return v.SetVideo(arg->item == Item::kSwitchOn);
            }}};

// Owns the video device and presents it through the general Device interface. Apart from Execute
// and WaitFor, the methods hand the call straight on.
class MpegVideoBinding final : public Device {
 public:
  MpegVideoBinding(std::unique_ptr<Video> video, std::string path)
      : video_(std::move(video)), path_(std::move(path)) {}

  Code Execute(const Command& command, std::string& reply) override {
    for (const VerbRow& row : kVerbs) {
      if (row.verb != command.verb) continue;
      // The handler writes into a local string, so a handler that fails after writing part of an
      // answer leaves the caller's reply as it was. On success the reply is replaced even when the
      // text is empty, as for a play or a stop.
      std::string text;
      const Code code = row.handler(*video_, command, command.MainItem(), path_, text);
      if (code == err::kOk) reply = std::move(text);
      return code;
    }
    return err::kUnsupportedFunction;
  }

  // Returns the wait as a function instead of waiting here, so the caller can run it after giving
  // up the device's turn. An empty function means there is nothing to wait for, which is the case
  // for every verb but play.
  std::function<Code()> WaitFor(const Command& command) override {
    // A repeating play has no end to wait for.
    if (command.verb != Verb::kPlay || command.Has(Item::kRepeat)) return {};
    return video_->PlayWaiter();
  }

  void Closing() override { video_->Closing(); }
  std::uint64_t PlayNumber() override { return video_->PlayNumber(); }
  bool PlayDue() override { return video_->PlayDue(); }
  void ReportPlayEnds(const std::function<void(NotifyResult, std::uint64_t)>& report) override {
    video_->OnPlayEnd(report);
  }

 private:
  // Never null: OpenMpegVideo checks before it builds the binding, and the methods above
  // dereference it without a test.
  std::unique_ptr<Video> video_;
  std::string path_;
};

}  // namespace

// `device` is assigned only after everything has succeeded; on failure it keeps its old value, and
// a video that was already created is released with the local pointer.
Code OpenMpegVideo(const OpenRequest& request, std::unique_ptr<Device>& device) {
  std::unique_ptr<Video> video;
  const Code code = Video::Open(request.path, request.window, video);
  if (code != err::kOk) return code;
  // An open that reports success without delivering a device is turned into an error here, which
  // is what upholds the binding's non-null rule.
  if (video == nullptr) return err::kDriverInternal;
  device = std::make_unique<MpegVideoBinding>(std::move(video), request.path);
  return err::kOk;
}

}  // namespace cinelark::mci
