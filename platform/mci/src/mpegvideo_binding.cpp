#include "mpegvideo_binding.h"

#include <array>
#include <optional>

namespace cinelark::mci {
namespace {

using Video = MpegVideoDevice;

std::string number(std::int64_t value) { return std::to_string(value); }
std::string onOff(bool on) { return on ? "on" : "off"; }
std::string rectText(const Rect& r) {
  return number(r.x) + ' ' + number(r.y) + ' ' + number(r.width) + ' ' + number(r.height);
}

std::string modeText(Mode mode) {
  constexpr std::array<const char*, 4> kWords{"not ready", "stopped", "paused", "playing"};
  return kWords.at(static_cast<std::size_t>(mode));
}

// A status or info item: its reply, read from the device (and the file name it opened).
using Query = std::string (*)(Video&, const std::string& path);
struct QueryRow {
  Item item;
  Query query;
};

constexpr std::array kQueries{
    QueryRow{Item::Mode, [](Video& v, const std::string&) { return modeText(v.mode()); }},
    QueryRow{Item::Ready,
             [](Video& v, const std::string&) {
               return std::string(v.mode() != Mode::NotReady ? "true" : "false");
             }},
    QueryRow{Item::Length, [](Video& v, const std::string&) { return number(v.length()); }},
    QueryRow{Item::Position, [](Video& v, const std::string&) { return number(v.position()); }},
    QueryRow{Item::TimeFormat,
             [](Video& v, const std::string&) {
               return std::string(v.timeFormat() == TimeFormat::Frames ? "frames" : "milliseconds");
             }},
    QueryRow{Item::Speed, [](Video& v, const std::string&) { return number(v.speed()); }},
    QueryRow{Item::Volume,
             [](Video& v, const std::string&) { return number(v.volume(Channel::All)); }},
    QueryRow{Item::LeftVolume,
             [](Video& v, const std::string&) { return number(v.volume(Channel::Left)); }},
    QueryRow{Item::RightVolume,
             [](Video& v, const std::string&) { return number(v.volume(Channel::Right)); }},
    QueryRow{Item::Audio, [](Video& v, const std::string&) { return onOff(v.audioOn()); }},
    QueryRow{Item::Video, [](Video& v, const std::string&) { return onOff(v.videoOn()); }},
    QueryRow{Item::BitsPerPel,
             [](Video& v, const std::string&) { return number(v.bitsPerPixel()); }},
    QueryRow{Item::FrameRate, [](Video& v, const std::string&) { return number(v.frameRate()); }},
    QueryRow{Item::NominalFrameRate,
             [](Video& v, const std::string&) { return number(v.nominalFrameRate()); }},
    QueryRow{Item::MonitorInput, [](Video&, const std::string&) { return std::string("file"); }},
    QueryRow{Item::MonitorOutput, [](Video&, const std::string&) { return std::string("file"); }},
    QueryRow{Item::Product, [](Video&, const std::string&) { return Video::product(); }},
    QueryRow{Item::Version, [](Video&, const std::string&) { return Video::version(); }},
    QueryRow{Item::File, [](Video&, const std::string& path) { return path; }},
};

Channel channelOf(Word word) {
  return word == Word::Left ? Channel::Left : word == Word::Right ? Channel::Right : Channel::All;
}

std::optional<std::int64_t> valueOf(const Command& command, Item item) {
  const Arg* arg = command.find(item);
  return arg != nullptr ? std::optional(arg->numbers[0]) : std::nullopt;
}

std::int32_t int32Of(const Arg& arg) { return static_cast<std::int32_t>(arg.numbers[0]); }

// One handler per verb. `arg` is the command's main item (nullptr when it has none; the
// parser guarantees one for the verbs whose table needs it).
using Handler = Code (*)(Video&, const Command&, const Arg* arg, const std::string& path,
                         std::string& reply);

Code query(Video& video, const Command&, const Arg* arg, const std::string& path,
           std::string& reply) {
  for (const QueryRow& row : kQueries) {
    if (row.item == arg->item) {
      reply = row.query(video, path);
      return err::kOk;
    }
  }
  return err::kUnsupportedFunction;
}

Code play(Video& video, const Command& command, const Arg*, const std::string&, std::string&) {
  return video.play(valueOf(command, Item::From), valueOf(command, Item::To),
                    command.has(Item::Fullscreen), command.has(Item::Wait));
}

Code seek(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  if (arg->item == Item::ToStart) return video.seekToStart();
  if (arg->item == Item::ToEnd) return video.seekToEnd();
  return video.seekTo(arg->numbers[0]);
}

Code step(Video& video, const Command& command, const Arg*, const std::string&, std::string&) {
  const std::int64_t frames = valueOf(command, Item::By).value_or(1);
  if (!command.has(Item::Reverse)) return video.step(frames);
  // "reverse" turns the step around; a negative count with it is contradictory.
  return frames < 0 ? err::kFlagsNotCompatible : video.step(-frames);
}

Code set(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  switch (arg->item) {
    case Item::TimeFormat:
      return video.setTimeFormat(arg->words[0] == Word::Frames ? TimeFormat::Frames
                                                               : TimeFormat::Milliseconds);
    case Item::Speed:
      return video.setSpeed(int32Of(*arg));
    case Item::Audio:
      return video.setAudio(channelOf(arg->words[0]), arg->words[1] == Word::On);
    case Item::Video:
      return video.setVideo(arg->words[0] == Word::On);
    default:
      return err::kUnsupportedFunction;  // the door belongs to cdaudio
  }
}

Code setAudio(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  const Channel channel = arg->item == Item::LeftVolume    ? Channel::Left
                          : arg->item == Item::RightVolume ? Channel::Right
                                                           : Channel::All;
  return video.setVolume(channel, int32Of(*arg));
}

Code where(Video& video, const Command&, const Arg* arg, const std::string&, std::string& reply) {
  Rect rect;
  const Code code = arg->item == Item::Source
                        ? video.whereSource(rect)
                        : video.whereDestination(arg->item == Item::DestinationMax, rect);
  if (code == err::kOk) reply = rectText(rect);
  return code;
}

Code put(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  if (arg->item == Item::PutWindow) return video.putWindow(std::nullopt);
  const auto& n = arg->numbers;
  return video.putWindow(Rect{static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]),
                              static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3])});
}

Code window(Video& video, const Command&, const Arg* arg, const std::string&, std::string&) {
  constexpr std::array<std::pair<Word, WindowState>, 4> kStates{
      {{Word::Hide, WindowState::Hide},
       {Word::Show, WindowState::Show},
       {Word::Minimize, WindowState::Minimize},
       {Word::Restore, WindowState::Restore}}};
  for (const auto& [word, state] : kStates) {
    if (word == arg->words[0]) return video.setWindowState(state);
  }
  return err::kUnsupportedFunction;
}

struct VerbRow {
  Verb verb;
  Handler handler;
};

constexpr std::array kVerbs{
    VerbRow{Verb::Play, play},
    VerbRow{Verb::Pause, [](Video& v, const Command&, const Arg*, const std::string&,
                            std::string&) { return v.pause(); }},
    VerbRow{Verb::Resume, [](Video& v, const Command&, const Arg*, const std::string&,
                             std::string&) { return v.resume(); }},
    VerbRow{Verb::Stop, [](Video& v, const Command&, const Arg*, const std::string&,
                           std::string&) { return v.stop(); }},
    VerbRow{Verb::Seek, seek},
    VerbRow{Verb::Step, step},
    VerbRow{Verb::Set, set},
    VerbRow{Verb::SetAudio, setAudio},
    VerbRow{Verb::Status, query},
    VerbRow{Verb::Info, query},
    VerbRow{Verb::Where, where},
    VerbRow{Verb::Put, put},
    VerbRow{Verb::Window, window}};

class MpegVideoBinding final : public Device {
 public:
  MpegVideoBinding(std::unique_ptr<Video> video, std::string path)
      : video_(std::move(video)), path_(std::move(path)) {}

  Code execute(const Command& command, std::string& reply) override {
    for (const VerbRow& row : kVerbs) {
      if (row.verb != command.verb) continue;
      std::string text;
      const Code code = row.handler(*video_, command, command.mainItem(), path_, text);
      if (code == err::kOk) reply = std::move(text);
      return code;
    }
    return err::kUnsupportedFunction;
  }

 private:
  std::unique_ptr<Video> video_;
  std::string path_;
};

}  // namespace

Code openMpegVideo(const OpenRequest& request, std::unique_ptr<Device>& device) {
  std::unique_ptr<Video> video;
  const Code code = Video::open(request.path, request.window, video);
  if (code != err::kOk) return code;
  if (video == nullptr) return err::kDriverInternal;
  device = std::make_unique<MpegVideoBinding>(std::move(video), request.path);
  return err::kOk;
}

}  // namespace cinelark::mci
