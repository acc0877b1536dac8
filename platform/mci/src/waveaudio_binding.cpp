/*
 * Turns a parsed command into a call on the waveaudio device by looking it up in two constant
 * tables. Execute finds the verb's row and runs its handler; the handlers for status and info
 * search a second table by item and format what the device reports. Handlers keep no state of
 * their own: whatever lasts between commands lives in the device that the binding owns.
 * OpenWaveAudio creates or opens that device first and wraps it only when that succeeded.
 */
#include "waveaudio_binding.h"

#include <array>
#include <optional>

#include "capability.h"
#include "gst/mpegvideo_device.h"
#include "status_items.h"
#include "wave_device.h"

namespace cinelark::mci {
namespace {

using Wave = WaveAudioDevice;

// The shared formatter for numeric replies. Values are widened to 64 bits first, so lengths,
// positions and small fields all go through it.
std::string Number(std::int64_t value) { return std::to_string(value); }

// Uses the enumerator as an index, so the words must stay in the order of WaveMode's values: value
// 2 gives "playing". A value beyond the table makes at() throw instead of reading past the end.
std::string ModeText(WaveMode mode) {
  constexpr std::array<const char*, 4> kWords{"stopped", "paused", "playing", "recording"};
  return kWords.at(static_cast<std::size_t>(mode));
}

// Indexed like ModeText: the words must follow the numbering of WaveTimeFormat, and a new
// enumerator needs a new word here.
std::string TimeFormatText(WaveTimeFormat format) {
  constexpr std::array<const char*, 3> kWords{"milliseconds", "bytes", "samples"};
  return kWords.at(static_cast<std::size_t>(format));
}

std::string TagWord(std::uint16_t tag) { return tag == wave::kFormatPcm ? "pcm" : Number(tag); }

// A status or info item: its reply, read from the device.
using Query = std::string (*)(Wave&);
// Pairs an item with a plain function pointer. The lambdas in the table capture nothing, which is
// what lets them convert to that pointer and the table be constexpr.
struct QueryRow {
  Item item;
  Query query;
};

// Makes one table row from one entry of the device's item list. The getter is pasted after "w."
// and its result is passed to form, a function returning text such as Number; phrase is not used
// here. The row ends with its own comma, so the list can be followed directly by more rows.
#define CINELARK_MCI_WAVE_QUERY(item, phrase, getter, form) \
  QueryRow{Item::item, [](Wave& w) { return form(w.getter); }},

// Searched from the top, so the first row with a given item wins. Items with a constant answer
// ignore the device.
constexpr std::array kQueries{
    CINELARK_MCI_WAVE_STATUS_ITEMS(CINELARK_MCI_WAVE_QUERY)  // the device's own items
    QueryRow{Item::kMode, [](Wave& w) { return ModeText(w.CurrentMode()); }},
    QueryRow{Item::kReady, [](Wave&) { return std::string("true"); }},
    QueryRow{Item::kLength, [](Wave& w) { return Number(w.Length()); }},
    QueryRow{Item::kPosition, [](Wave& w) { return Number(w.Position()); }},
    QueryRow{Item::kTimeFormat, [](Wave& w) { return TimeFormatText(w.CurrentTimeFormat()); }},
    QueryRow{Item::kMediaPresent, [](Wave&) { return std::string("true"); }},
    QueryRow{Item::kNumberOfTracks, [](Wave&) { return std::string("1"); }},
    QueryRow{Item::kCurrentTrack, [](Wave&) { return std::string("1"); }},
    QueryRow{Item::kStartPosition, [](Wave&) { return std::string("0"); }},
    QueryRow{Item::kForward, [](Wave&) { return std::string("true"); }},
    QueryRow{Item::kProduct, [](Wave&) { return std::string("Cinelark Wave Audio"); }},
    QueryRow{Item::kVersion, [](Wave&) { return MpegVideoDevice::Version(); }},
    QueryRow{Item::kFile, [](Wave& w) { return w.File(); }},
};

#undef CINELARK_MCI_WAVE_QUERY

// Reads the first number of an item. An absent item gives nullopt, not 0, so that the device can
// tell "from 0" from no "from" at all.
std::optional<std::int64_t> ValueOf(const Command& command, Item item) {
  const Arg* arg = command.Find(item);
  return arg != nullptr ? std::optional(arg->numbers[0]) : std::nullopt;
}

// The same for the 32-bit fields of a wave format; an absent item stays absent.
std::optional<std::int32_t> Int32Of(const Command& command, Item item) {
  const auto value = ValueOf(command, item);
  return value ? std::optional(static_cast<std::int32_t>(*value)) : std::nullopt;
}

// One handler per verb; `arg` is the command's main item (nullptr when it has none).
using Handler = Code (*)(Wave&, const Command&, const Arg* arg, std::string& reply);

// Serves both status and info, which differ only in the items they ask for. It reads arg without a
// null check, so these verbs must come with a main item. An item without a row leaves the reply
// untouched.
Code Answer(Wave& wave, const Command&, const Arg* arg, std::string& reply) {
  for (const QueryRow& row : kQueries) {
    if (row.item == arg->item) {
      reply = row.query(wave);
      return err::kOk;
    }
  }
  return err::kUnsupportedFunction;
}

Code Play(Wave& wave, const Command& command, const Arg*, std::string&) {
  // Refused before the device is called, so a rejected play does not disturb what it is doing.
  if (command.Has(Item::kReverse) || command.Has(Item::kRepeat)) return err::kUnsupportedFunction;
  return wave.Play(ValueOf(command, Item::kFrom), ValueOf(command, Item::kTo), false);
}

Code Record(Wave& wave, const Command& command, const Arg*, std::string&) {
  return wave.Record(ValueOf(command, Item::kFrom), ValueOf(command, Item::kTo),
                     command.Has(Item::kOverwrite), false);
}

// Needs a main item, as Answer does. The start becomes position 0 and the end becomes nullopt, so
// no length has to be asked for here; any other item supplies its number, so a target of 500
// becomes SeekTo(500).
Code Seek(Wave& wave, const Command&, const Arg* arg, std::string&) {
  if (arg->item == Item::kToStart) return wave.SeekTo(0);
  if (arg->item == Item::kToEnd) return wave.SeekTo(std::nullopt);
  return wave.SeekTo(arg->numbers[0]);
}

Code Save(Wave& wave, const Command& command, const Arg*, std::string&) {
  return wave.Save(command.file);
}

Code Delete(Wave& wave, const Command& command, const Arg*, std::string&) {
  return wave.Delete(ValueOf(command, Item::kFrom), ValueOf(command, Item::kTo));
}

// The time format and the wave format may come in one command; nothing is applied
// unless all of it can be.
Code Set(Wave& wave, const Command& command, const Arg*, std::string&) {
  std::optional<WaveTimeFormat> format;
  bool wave_format = false;
  // The first pass only sorts and checks the arguments. An unsupported item returns from here,
  // before the device has been changed.
  for (const Arg& arg : command.args) {
    switch (arg.item) {
      case Item::kTimeFormat:
        if (arg.words[0] == Word::kFrames) return err::kBadTimeFormat;
        // Frames were turned away above, so any word other than bytes or samples means
        // milliseconds.
        format = arg.words[0] == Word::kBytes     ? WaveTimeFormat::kBytes
                 : arg.words[0] == Word::kSamples ? WaveTimeFormat::kSamples
                                                  : WaveTimeFormat::kMilliseconds;
        break;
      case Item::kBitsPerSample:
      case Item::kSamplesPerSec:
      case Item::kChannels:
      case Item::kFormatTag:
      case Item::kAlignment:
      case Item::kBytesPerSec:
        wave_format = true;
        break;
      // These flags set nothing, but they must be listed or the default case would refuse the
      // whole command.
      case Item::kWait:
      case Item::kNotify:
        break;
      default:
        return err::kUnsupportedFunction;
    }
  }
  if (wave_format) {
    // Fields missing from the command are passed as nullopt, not as zero.
    const WaveFormatChange change{Int32Of(command, Item::kChannels),
                                  Int32Of(command, Item::kSamplesPerSec),
                                  Int32Of(command, Item::kBitsPerSample)};
    // The wave format goes first: if the device refuses it, the time format is still the old one.
    if (const Code code = wave.SetFormat(change); code != err::kOk) return code;
  }
  return format ? wave.SetTimeFormat(*format) : err::kOk;
}

// Ties a verb to its handler. Verbs that need no arguments use small lambdas that drop them, so
// every row has the same signature.
struct VerbRow {
  Verb verb;
  Handler handler;
};

constexpr std::array kVerbs{
    VerbRow{Verb::kPlay, Play},
    VerbRow{Verb::kRecord, Record},
    VerbRow{Verb::kPause,
            [](Wave& w, const Command&, const Arg*, std::string&) { return w.Pause(); }},
    VerbRow{Verb::kResume,
            [](Wave& w, const Command&, const Arg*, std::string&) { return w.Resume(); }},
    VerbRow{Verb::kStop,
            [](Wave& w, const Command&, const Arg*, std::string&) { return w.Stop(); }},
    VerbRow{Verb::kSeek, Seek},
    VerbRow{Verb::kSave, Save},
    VerbRow{Verb::kDelete, Delete},
    VerbRow{Verb::kSet, Set},
    VerbRow{Verb::kStatus, Answer},
    VerbRow{Verb::kCapability,
            [](Wave&, const Command&, const Arg* arg, std::string& reply) {
              // Answered from the device kind alone; the open sound plays no part.
              return CapabilityAnswer(DeviceKind::kWaveAudio, arg->item, reply);
            }},
    VerbRow{Verb::kInfo, Answer}};

// Owns the device and presents it through the general Device interface.
class WaveAudioBinding final : public Device {
 public:
  explicit WaveAudioBinding(std::unique_ptr<Wave> wave) : wave_(std::move(wave)) {}

  Code Execute(const Command& command, std::string& reply) override {
    for (const VerbRow& row : kVerbs) {
      if (row.verb != command.verb) continue;
      // The handler writes into a local text, so the caller's reply changes only on success. After
      // an error it still holds what it held before.
      std::string text;
      const Code code = row.handler(*wave_, command, command.MainItem(), text);
      if (code == err::kOk) reply = std::move(text);
      return code;
    }
    return err::kUnsupportedFunction;
  }

  // `play ... wait` and `record ... wait` wait without the device's turn.
  std::function<Code()> WaitFor(const Command& command) override {
    // An empty function means there is nothing to wait for. Whether the command carried the wait
    // flag is not checked here; that is left to the caller.
    if (command.verb != Verb::kPlay && command.verb != Verb::kRecord) return {};
    // Captures a bare pointer, so the binding must outlive the returned function.
    return [wave = wave_.get()] { return wave->Wait(); };
  }

  void Closing() override { wave_->Interrupt(); }

 private:
  std::unique_ptr<Wave> wave_;
};

}  // namespace

// On failure the device's code is returned and the caller's pointer is left as it was.
Code OpenWaveAudio(const OpenRequest& request, std::unique_ptr<Device>& device) {
  std::unique_ptr<Wave> wave;
  if (request.create_new) {
    wave = Wave::New();
  } else if (const Code code = Wave::Open(request.path, wave); code != err::kOk) {
    return code;
  }
  device = std::make_unique<WaveAudioBinding>(std::move(wave));
  return err::kOk;
}

}  // namespace cinelark::mci
