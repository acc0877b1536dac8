// Every command string the control sends parses, with the items it means.
#include <gtest/gtest.h>

#include "parser.h"

namespace cinelark::mci {
namespace {

// One row of the tables below: a command string and what the parser must make of it. A row names a
// single item even where the command carries several. The open rows expect kType, for instance,
// and leave the alias, the parent and numbers such as 4194311 unchecked.
struct Sent {
  // The rows point at string literals, which live as long as the program, so copying a Sent copies
  // pointers and nothing has to be freed.
  const char* command;
  Verb verb;
  // The name after parsing: a quoted path loses its quotes but keeps its spaces and backslashes,
  // as in C:\media\clip one.mp4.
  const char* device;
  Item item;  // the main item, or Wait for commands without one
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Sent.
// Without it a failing row would be printed as raw bytes instead of its command text.
void PrintTo(const Sent& s, std::ostream* os) { *os << '"' << s.command << '"'; }

// Holds no state; it gives the test body and the four tables one suite name to share, so a new
// table needs only another instantiation with its own prefix.
class ControlCommands : public ::testing::TestWithParam<Sent> {};

// Runs once per row and calls the parser directly, so no device is opened and a name like movie
// need not exist.
TEST_P(ControlCommands, Parse) {
  const ParseResult r = Parse(GetParam().command);
  // A parse error ends this row here, since the fields compared below mean something only after a
  // successful parse. The other rows still run.
  ASSERT_EQ(r.code, err::kOk);
  EXPECT_EQ(r.command.verb, GetParam().verb);
  EXPECT_EQ(r.command.device, GetParam().device);
  const Arg* main = r.command.MainItem();
  // A null main item is turned into kWait so that the tables can hold a plain Item: "pause movie"
  // is listed with kWait, while "status movie position wait" must still give kPosition.
  EXPECT_EQ(main != nullptr ? main->item : Item::kWait, GetParam().item);
}

// Covers quoted paths with and without a space, a negative parent number and a trailing blank.
// "seek movie to start" has an item of its own, kToStart, apart from the kTo that a numeric
// position gives in the next table.
INSTANTIATE_TEST_SUITE_P(
    OpenAndTransport, ControlCommands,
    ::testing::Values(
        Sent{"close movie", Verb::kClose, "movie", Item::kWait},
        Sent{"open \"C:\\media\\clip one.mp4\" type mpegvideo alias movie parent 4194311 "
             "style child ",
             Verb::kOpen, "C:\\media\\clip one.mp4", Item::kType},
        Sent{"open \"clip.mp4\" type mpegvideo alias movie parent -12 style child ", Verb::kOpen,
             "clip.mp4", Item::kType},
        Sent{"open \"clip.mp4\" type mpegvideo alias movie", Verb::kOpen, "clip.mp4", Item::kType},
        Sent{"open \"clip.mp4\" type mpegvideo alias movie handle 4194311", Verb::kOpen, "clip.mp4",
             Item::kType},
        Sent{"play movie", Verb::kPlay, "movie", Item::kWait},
        Sent{"pause movie", Verb::kPause, "movie", Item::kWait},
        Sent{"resume movie", Verb::kResume, "movie", Item::kWait},
        Sent{"stop movie", Verb::kStop, "movie", Item::kWait},
        Sent{"play movie fullscreen", Verb::kPlay, "movie", Item::kFullscreen},
        Sent{"seek movie to start", Verb::kSeek, "movie", Item::kToStart},
        Sent{"status movie mode", Verb::kStatus, "movie", Item::kMode},
        Sent{"status movie ready", Verb::kStatus, "movie", Item::kReady}));

// Negative numbers such as -2000, -60 and -7 must parse. The number or format itself is not
// compared, so "frames" and "ms" both expect just kTimeFormat, and a trailing "wait" must not
// displace the main item.
INSTANTIATE_TEST_SUITE_P(
    PositionAndSpeed, ControlCommands,
    ::testing::Values(Sent{"set movie time format frames", Verb::kSet, "movie", Item::kTimeFormat},
                      Sent{"set movie time format frames wait", Verb::kSet, "movie",
                           Item::kTimeFormat},
                      Sent{"set movie time format ms", Verb::kSet, "movie", Item::kTimeFormat},
                      Sent{"status movie length", Verb::kStatus, "movie", Item::kLength},
                      Sent{"status movie position", Verb::kStatus, "movie", Item::kPosition},
                      Sent{"status movie position wait", Verb::kStatus, "movie", Item::kPosition},
                      Sent{"play movie from -2000", Verb::kPlay, "movie", Item::kFrom},
                      Sent{"play movie from 11000", Verb::kPlay, "movie", Item::kFrom},
                      Sent{"seek movie to 5000", Verb::kSeek, "movie", Item::kTo},
                      Sent{"step movie by -60", Verb::kStep, "movie", Item::kBy},
                      Sent{"set movie speed 500", Verb::kSet, "movie", Item::kSpeed},
                      Sent{"set movie speed -7", Verb::kSet, "movie", Item::kSpeed},
                      Sent{"status movie speed", Verb::kStatus, "movie", Item::kSpeed},
                      Sent{"status movie time format", Verb::kStatus, "movie", Item::kTimeFormat}));

// The word "at" with its four numbers selects kPutWindowAt, and without them the same words give
// kPutWindow. The window states all share kState, as the state is a value of that item.
INSTANTIATE_TEST_SUITE_P(
    Window, ControlCommands,
    ::testing::Values(
        Sent{"put movie window at 0 0 320 240", Verb::kPut, "movie", Item::kPutWindowAt},
        Sent{"put movie window at -10 5 100 50", Verb::kPut, "movie", Item::kPutWindowAt},
        Sent{"put movie window", Verb::kPut, "movie", Item::kPutWindow},
        Sent{"window movie state minimized", Verb::kWindow, "movie", Item::kState},
        Sent{"window movie state hide", Verb::kWindow, "movie", Item::kState},
        Sent{"window movie state show", Verb::kWindow, "movie", Item::kState},
        Sent{"window movie state restore", Verb::kWindow, "movie", Item::kState},
        Sent{"where movie destination max", Verb::kWhere, "movie", Item::kDestinationMax},
        Sent{"where movie source", Verb::kWhere, "movie", Item::kSource}));

// "left volume" and "right volume" must be matched as whole phrases, not as the plain kVolume. For
// "audio" the channel and on or off are values instead, so all six rows expect kAudio. The device
// may also be "all" or a type name such as cdaudio.
INSTANTIATE_TEST_SUITE_P(
    AudioVideoInfo, ControlCommands,
    ::testing::Values(
        Sent{"setaudio movie volume to 500", Verb::kSetAudio, "movie", Item::kVolume},
        Sent{"setaudio movie left volume to -1", Verb::kSetAudio, "movie", Item::kLeftVolume},
        Sent{"setaudio movie right volume to 1000", Verb::kSetAudio, "movie", Item::kRightVolume},
        Sent{"set movie audio all on", Verb::kSet, "movie", Item::kAudio},
        Sent{"set movie audio all off", Verb::kSet, "movie", Item::kAudio},
        Sent{"set movie audio left on", Verb::kSet, "movie", Item::kAudio},
        Sent{"set movie audio left off", Verb::kSet, "movie", Item::kAudio},
        Sent{"set movie audio right on", Verb::kSet, "movie", Item::kAudio},
        Sent{"set movie audio right off", Verb::kSet, "movie", Item::kAudio},
        Sent{"set all video on", Verb::kSet, "all", Item::kVideo},
        Sent{"set all video off", Verb::kSet, "all", Item::kVideo},
        Sent{"set cdaudio door open", Verb::kSet, "cdaudio", Item::kDoor},
        Sent{"set cdaudio door closed", Verb::kSet, "cdaudio", Item::kDoor},
        Sent{"status movie volume", Verb::kStatus, "movie", Item::kVolume},
        Sent{"status movie left volume", Verb::kStatus, "movie", Item::kLeftVolume},
        Sent{"status movie right volume", Verb::kStatus, "movie", Item::kRightVolume},
        Sent{"status movie nominal frame rate wait", Verb::kStatus, "movie",
             Item::kNominalFrameRate},
        Sent{"status movie frame rate", Verb::kStatus, "movie", Item::kFrameRate},
        Sent{"status movie bitsperpel", Verb::kStatus, "movie", Item::kBitsPerPel},
        Sent{"status movie audio", Verb::kStatus, "movie", Item::kAudio},
        Sent{"status movie video", Verb::kStatus, "movie", Item::kVideo},
        Sent{"info movie product", Verb::kInfo, "movie", Item::kProduct},
        Sent{"info movie version", Verb::kInfo, "movie", Item::kVersion},
        Sent{"status movie monitor input", Verb::kStatus, "movie", Item::kMonitorInput},
        Sent{"status movie monitor output", Verb::kStatus, "movie", Item::kMonitorOutput}));

}  // namespace
}  // namespace cinelark::mci
