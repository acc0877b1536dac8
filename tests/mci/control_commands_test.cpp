// Every command string the control sends parses, with the items it means.
#include <gtest/gtest.h>

#include "parser.h"

namespace cinelark::mci {
namespace {

struct Sent {
  const char* command;
  Verb verb;
  const char* device;
  Item item;  // the main item, or Wait for commands without one
};

void PrintTo(const Sent& s, std::ostream* os) { *os << '"' << s.command << '"'; }

class ControlCommands : public ::testing::TestWithParam<Sent> {};

TEST_P(ControlCommands, Parse) {
  const ParseResult r = parse(GetParam().command);
  ASSERT_EQ(r.code, err::kOk);
  EXPECT_EQ(r.command.verb, GetParam().verb);
  EXPECT_EQ(r.command.device, GetParam().device);
  const Arg* main = r.command.mainItem();
  EXPECT_EQ(main != nullptr ? main->item : Item::Wait, GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(
    OpenAndTransport, ControlCommands,
    ::testing::Values(
        Sent{"close movie", Verb::Close, "movie", Item::Wait},
        Sent{"open \"C:\\media\\clip one.mp4\" type mpegvideo alias movie parent 4194311 "
             "style child ",
             Verb::Open, "C:\\media\\clip one.mp4", Item::Type},
        Sent{"open \"clip.mp4\" type mpegvideo alias movie parent -12 style child ", Verb::Open,
             "clip.mp4", Item::Type},
        Sent{"open \"clip.mp4\" type mpegvideo alias movie", Verb::Open, "clip.mp4", Item::Type},
        Sent{"open \"clip.mp4\" type mpegvideo alias movie handle 4194311", Verb::Open, "clip.mp4",
             Item::Type},
        Sent{"play movie", Verb::Play, "movie", Item::Wait},
        Sent{"pause movie", Verb::Pause, "movie", Item::Wait},
        Sent{"resume movie", Verb::Resume, "movie", Item::Wait},
        Sent{"stop movie", Verb::Stop, "movie", Item::Wait},
        Sent{"play movie fullscreen", Verb::Play, "movie", Item::Fullscreen},
        Sent{"seek movie to start", Verb::Seek, "movie", Item::ToStart},
        Sent{"status movie mode", Verb::Status, "movie", Item::Mode},
        Sent{"status movie ready", Verb::Status, "movie", Item::Ready}));

INSTANTIATE_TEST_SUITE_P(
    PositionAndSpeed, ControlCommands,
    ::testing::Values(Sent{"set movie time format frames", Verb::Set, "movie", Item::TimeFormat},
                      Sent{"set movie time format frames wait", Verb::Set, "movie",
                           Item::TimeFormat},
                      Sent{"set movie time format ms", Verb::Set, "movie", Item::TimeFormat},
                      Sent{"status movie length", Verb::Status, "movie", Item::Length},
                      Sent{"status movie position", Verb::Status, "movie", Item::Position},
                      Sent{"status movie position wait", Verb::Status, "movie", Item::Position},
                      Sent{"play movie from -2000", Verb::Play, "movie", Item::From},
                      Sent{"play movie from 11000", Verb::Play, "movie", Item::From},
                      Sent{"seek movie to 5000", Verb::Seek, "movie", Item::To},
                      Sent{"step movie by -60", Verb::Step, "movie", Item::By},
                      Sent{"set movie speed 500", Verb::Set, "movie", Item::Speed},
                      Sent{"set movie speed -7", Verb::Set, "movie", Item::Speed},
                      Sent{"status movie speed", Verb::Status, "movie", Item::Speed},
                      Sent{"status movie time format", Verb::Status, "movie", Item::TimeFormat}));

INSTANTIATE_TEST_SUITE_P(
    Window, ControlCommands,
    ::testing::Values(
        Sent{"put movie window at 0 0 320 240", Verb::Put, "movie", Item::PutWindowAt},
        Sent{"put movie window at -10 5 100 50", Verb::Put, "movie", Item::PutWindowAt},
        Sent{"put movie window", Verb::Put, "movie", Item::PutWindow},
        Sent{"window movie state minimized", Verb::Window, "movie", Item::State},
        Sent{"window movie state hide", Verb::Window, "movie", Item::State},
        Sent{"window movie state show", Verb::Window, "movie", Item::State},
        Sent{"window movie state restore", Verb::Window, "movie", Item::State},
        Sent{"where movie destination max", Verb::Where, "movie", Item::DestinationMax},
        Sent{"where movie source", Verb::Where, "movie", Item::Source}));

INSTANTIATE_TEST_SUITE_P(
    AudioVideoInfo, ControlCommands,
    ::testing::Values(
        Sent{"setaudio movie volume to 500", Verb::SetAudio, "movie", Item::Volume},
        Sent{"setaudio movie left volume to -1", Verb::SetAudio, "movie", Item::LeftVolume},
        Sent{"setaudio movie right volume to 1000", Verb::SetAudio, "movie", Item::RightVolume},
        Sent{"set movie audio all on", Verb::Set, "movie", Item::Audio},
        Sent{"set movie audio all off", Verb::Set, "movie", Item::Audio},
        Sent{"set movie audio left on", Verb::Set, "movie", Item::Audio},
        Sent{"set movie audio left off", Verb::Set, "movie", Item::Audio},
        Sent{"set movie audio right on", Verb::Set, "movie", Item::Audio},
        Sent{"set movie audio right off", Verb::Set, "movie", Item::Audio},
        Sent{"set all video on", Verb::Set, "all", Item::Video},
        Sent{"set all video off", Verb::Set, "all", Item::Video},
        Sent{"set cdaudio door open", Verb::Set, "cdaudio", Item::Door},
        Sent{"set cdaudio door closed", Verb::Set, "cdaudio", Item::Door},
        Sent{"status movie volume", Verb::Status, "movie", Item::Volume},
        Sent{"status movie left volume", Verb::Status, "movie", Item::LeftVolume},
        Sent{"status movie right volume", Verb::Status, "movie", Item::RightVolume},
        Sent{"status movie nominal frame rate wait", Verb::Status, "movie", Item::NominalFrameRate},
        Sent{"status movie frame rate", Verb::Status, "movie", Item::FrameRate},
        Sent{"status movie bitsperpel", Verb::Status, "movie", Item::BitsPerPel},
        Sent{"status movie audio", Verb::Status, "movie", Item::Audio},
        Sent{"status movie video", Verb::Status, "movie", Item::Video},
        Sent{"info movie product", Verb::Info, "movie", Item::Product},
        Sent{"info movie version", Verb::Info, "movie", Item::Version},
        Sent{"status movie monitor input", Verb::Status, "movie", Item::MonitorInput},
        Sent{"status movie monitor output", Verb::Status, "movie", Item::MonitorOutput}));

}  // namespace
}  // namespace cinelark::mci
