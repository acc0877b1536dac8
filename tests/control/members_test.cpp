// Every member of the transport, position, window and audio groups against the scripted
// service: the commands it sends, what `Error` holds afterwards, its result and events.
#include <gtest/gtest.h>

#include "cinelark/video_player_ids.h"
#include "members_fixture.h"

namespace cinelark::testing {
namespace {

using Call = std::function<std::string(VideoPlayerMembers&)>;

// Wraps a lambda that calls one member so that its result comes out as text. Members returning
// numbers and members returning text then fit one table with one result column: a code of 263
// becomes "263", a flag of -1 becomes "-1".
template <typename F>
Call Returns(F f) {
  // `f` is captured by value because the table keeps the Call after the argument of Returns is
  // gone.
  return [f](VideoPlayerMembers& m) {
    // The const here is why the comparison below names `const std::u16string`. Without it on both
    // sides, text results would go to the number branch.
    const auto result = f(m);
    // The choice is made while compiling, once for each lambda type. An ordinary `if` would have
    // to compile both branches, and std::to_string takes no string.
    if constexpr (std::is_same_v<decltype(result), const std::u16string>) {
      return A(result);
    } else {
      return std::to_string(result);
    }
  };
}

// One row of a table. The fields are filled in this order by brace lists, so a new field belongs
// at the end with a default, as `events` has, or the existing rows shift.
struct MemberCase {
  const char* name;
  Call call;
  // Answers prepared before the call. A command without a rule gets code 0, as the rows with an
  // empty script show. Two rules for one command answer in turn: SetPositionToStartedBetween hears
  // "paused" first and "playing" second.
  std::vector<Rule> script;
  // The complete list in sending order, so an extra, missing or repeated command fails the row
  // even when the result is right.
  std::vector<std::string> commands;
  std::int32_t error;  // Error afterwards; kUntouched when the member must not touch it
  // The result as text: numbers in decimal, with -1 for true and 0 for false from the members that
  // answer a question.
  std::string result;
  // A row that leaves this out still checks something: that the call raised no event.
  std::vector<std::int32_t> events = {};
  // GoogleTest finds this through the argument's type and prints the row's name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the scripted fixture with a table row. GoogleTest builds a new object for each row, so the
// reply area, Filename and recorded events of one row do not reach the next; SetUp resets the
// shared script.
class MemberCommandTest : public MembersTest, public ::testing::WithParamInterface<MemberCase> {};

// Runs one row. The checks do not stop at the first mismatch, so a failing row reports its result,
// commands, Error and events together.
TEST_P(MemberCommandTest, SendsRecordsAndReturns) {
  const MemberCase& c = GetParam();
  // Has to come before the call, or the service would answer with code 0 and the row would test
  // the wrong path.
  Script(c.script);
  // The member runs here, inside the comparison. The lines below read what it left and must stay
  // after it.
  EXPECT_EQ(c.call(members), c.result);
  EXPECT_EQ(Scripted::Commands(), c.commands);
  // Members differ in whether they record a code here or return it. With 4242 set beforehand, a
  // member that stores 0 can be told from one that stores nothing.
  EXPECT_EQ(members.Error(), c.error);
  EXPECT_EQ(site.events, c.events);
}

using M = VideoPlayerMembers;
// Asked by GetStatus, IsMoviePlaying and IsMoviePaused, and by SetPositionTo, which asks once when
// the movie plays and a second time when the first answer is something else.
constexpr const char* kMode = "status movie mode";
// Goes out before a length or position is read in milliseconds. Its code is not recorded: in
// GetPositionInMS it answers 263, yet Error ends at 0 from the position query.
constexpr const char* kMs = "set movie time format ms";
// Used before the length in frames and at the start of a move by frames.
constexpr const char* kFrames = "set movie time format frames";
// Used by the position query in frames. A move by frames therefore sends kFrames for itself and
// then this one for the position it starts from.
constexpr const char* kFramesWait = "set movie time format frames wait";
// The position query in milliseconds; the one in frames uses the form without `wait`. The two are
// separate commands to the script, so a rule for one does not answer the other.
constexpr const char* kPosWait = "status movie position wait";
constexpr const char* kPos = "status movie position";
// The same text for frames and milliseconds. The format command sent just before it settles the
// unit, so their order matters.
constexpr const char* kLength = "status movie length";

// Members that send one command and return its code, leaving Error alone.
std::vector<MemberCase> ActionCases() {
  struct Action {
    const char* name;
    // One pointer type covers the table because these members take no argument and return a 32-bit
    // code. A member with an argument needs a MemberCase row of its own.
    std::int32_t (M::*member)();
    const char* command;
  };
  const Action actions[] = {
      {"PlayFullScreen", &M::PlayFullScreen, "play movie fullscreen"},
      {"RestoreSizeDefault", &M::RestoreSizeDefault, "put movie window"},
      {"MinimizeMovie", &M::MinimizeMovie, "window movie state minimized"},
      {"HideMovie", &M::HideMovie, "window movie state hide"},
      {"ShowMovie", &M::ShowMovie, "window movie state show"},
      {"RestoreMovie", &M::RestoreMovie, "window movie state restore"},
      {"SetAudioOn", &M::SetAudioOn, "set movie audio all on"},
      {"SetAudioOff", &M::SetAudioOff, "set movie audio all off"},
      {"SetLeftOn", &M::SetLeftOn, "set movie audio left on"},
      {"SetLeftOff", &M::SetLeftOff, "set movie audio left off"},
      {"SetRightOn", &M::SetRightOn, "set movie audio right on"},
      {"SetRightOff", &M::SetRightOff, "set movie audio right off"},
      {"SetVideoOn", &M::SetVideoOn, "set all video on"},
      {"SetVideoOff", &M::SetVideoOff, "set all video off"},
      {"SetDoorOpen", &M::SetDoorOpen, "set cdaudio door open"},
      {"SetDoorClosed", &M::SetDoorClosed, "set cdaudio door closed"},
      {"CloseMovie", &M::CloseMovie, "close movie"},
  };
  std::vector<MemberCase> cases;
  // Builds the same kind of row from each entry, so adding an action takes one line in the array
  // above.
  for (const Action& a : actions) {
    // A copy for the lambda to keep. `a` refers to an element of the local array, which is gone
    // once the function returns.
    auto member = a.member;
    // The service answers 263, and that must be the result. A member that swallowed the code would
    // give "0", and one that stored it would change Error from 4242.
    cases.push_back({a.name,
                     Returns([member](M& m) { return (m.*member)(); }),
                     {{a.command, 263}},
                     {a.command},
                     kUntouched,
                     "263"});
  }
  return cases;
}

// ValuesIn copies the rows, so the vector returned by ActionCases need not live on. The suites
// below feed their rows to the same test body under other prefixes.
INSTANTIATE_TEST_SUITE_P(Actions, MemberCommandTest, ::testing::ValuesIn(ActionCases()));

// Events follow the command's code: PlayMovie raises Play on 0 and nothing on 263. RestartMovie
// returns the seek's code but lets the play's code decide the event, so a seek of 282 with a good
// play gives "282" and still raises Play. GetStatus puts a capital on each word and lowers the
// rest, "PLAYING" to "Playing". IsMoviePlaying compares the raw reply instead: "Playing" and
// "play" give 0, and "playing" counts even when scripted with SCRIPTED_FILL, a reply on which
// IsMoviePaused fails.
INSTANTIATE_TEST_SUITE_P(
    Transport, MemberCommandTest,
    ::testing::Values(MemberCase{"PlayMovie",
                                 Returns([](M& m) { return m.PlayMovie(); }),
                                 {},
                                 {"play movie"},
                                 kUntouched,
                                 "0",
                                 {event_id::Play}},
                      MemberCase{"PlayMovieRefused",
                                 Returns([](M& m) { return m.PlayMovie(); }),
                                 {{"play movie", 263}},
                                 {"play movie"},
                                 kUntouched,
                                 "263"},
                      MemberCase{"PauseMovie",
                                 Returns([](M& m) { return m.PauseMovie(); }),
                                 {},
                                 {"pause movie"},
                                 kUntouched,
                                 "0",
                                 {event_id::Pause}},
                      MemberCase{"ResumeMovie",
                                 Returns([](M& m) { return m.ResumeMovie(); }),
                                 {},
                                 {"resume movie"},
                                 kUntouched,
                                 "0",
                                 {event_id::UnPause}},
                      MemberCase{"ResumeMovieRefused",
                                 Returns([](M& m) { return m.ResumeMovie(); }),
                                 {{"resume movie", 263}},
                                 {"resume movie"},
                                 kUntouched,
                                 "263"},
                      MemberCase{"StopMovie",
                                 Returns([](M& m) { return m.StopMovie(); }),
                                 {},
                                 {"stop movie"},
                                 kUntouched,
                                 "0",
                                 {event_id::StopPlay}},
                      MemberCase{"PlayFullScreenRaisesNothing",
                                 Returns([](M& m) { return m.PlayFullScreen(); }),
                                 {},
                                 {"play movie fullscreen"},
                                 kUntouched,
                                 "0"},
                      MemberCase{"RestartMovieKeepsSeekCode",
                                 Returns([](M& m) { return m.RestartMovie(); }),
                                 {{"play movie", 263}},
                                 {"seek movie to start", "play movie"},
                                 kUntouched,
                                 "0"},
                      MemberCase{"RestartMovieAfterFailedSeek",
                                 Returns([](M& m) { return m.RestartMovie(); }),
                                 {{"seek movie to start", 282}},
                                 {"seek movie to start", "play movie"},
                                 kUntouched,
                                 "282",
                                 {event_id::Play}},
                      MemberCase{"GetStatusPaused",
                                 Returns([](M& m) { return m.GetStatus(); }),
                                 {{kMode, 0, "paused"}},
                                 {kMode},
                                 0,
                                 "Paused"},
                      MemberCase{"GetStatusTwoWords",
                                 Returns([](M& m) { return m.GetStatus(); }),
                                 {{kMode, 0, "not ready"}},
                                 {kMode},
                                 0,
                                 "Not Ready"},
                      MemberCase{"GetStatusUpperCase",
                                 Returns([](M& m) { return m.GetStatus(); }),
                                 {{kMode, 0, "PLAYING"}},
                                 {kMode},
                                 0,
                                 "Playing"},
                      MemberCase{"GetStatusFailed",
                                 Returns([](M& m) { return m.GetStatus(); }),
                                 {{kMode, 263, "", SCRIPTED_NOTHING}},
                                 {kMode},
                                 263,
                                 ""},
                      MemberCase{"IsMoviePlaying",
                                 Returns([](M& m) { return m.IsMoviePlaying(); }),
                                 {{kMode, 0, "playing"}},
                                 {kMode},
                                 0,
                                 "-1"},
                      MemberCase{"IsMoviePlayingCapital",
                                 Returns([](M& m) { return m.IsMoviePlaying(); }),
                                 {{kMode, 0, "Playing"}},
                                 {kMode},
                                 0,
                                 "0"},
                      MemberCase{"IsMoviePlayingPaused",
                                 Returns([](M& m) { return m.IsMoviePlaying(); }),
                                 {{kMode, 0, "paused"}},
                                 {kMode},
                                 0,
                                 "0"},
                      MemberCase{"IsMoviePlayingRawArea",
                                 Returns([](M& m) { return m.IsMoviePlaying(); }),
                                 {{kMode, 0, "playing", SCRIPTED_FILL}},
                                 {kMode},
                                 0,
                                 "-1"},
                      MemberCase{"IsMoviePlayingPrefix",
                                 Returns([](M& m) { return m.IsMoviePlaying(); }),
                                 {{kMode, 0, "play"}},
                                 {kMode},
                                 0,
                                 "0"},
                      MemberCase{"IsMoviePaused",
                                 Returns([](M& m) { return m.IsMoviePaused(); }),
                                 {{kMode, 0, "paused"}},
                                 {kMode},
                                 0,
                                 "-1"},
                      MemberCase{"IsMoviePausedWhilePlaying",
                                 Returns([](M& m) { return m.IsMoviePaused(); }),
                                 {{kMode, 0, "playing"}},
                                 {kMode},
                                 0,
                                 "0"},
                      MemberCase{"CheckDeviceReady",
                                 Returns([](M& m) { return m.CheckDeviceReady(); }),
                                 {{"status movie ready", 0, "true"}},
                                 {"status movie ready"},
                                 0,
                                 "true"}));

// Seconds are cut and formatted times rounded: 59999 ms is 59 seconds but "1:00". 3723000 ms is
// one hour, two minutes and three seconds, "1:2:03", with only the seconds padded. Moves send
// their target unchecked: 3000 less 5000 is -2000. After a failed position query ForwardByMS(250)
// counts from 0. ForwardBySeconds puts the play's code in Error and returns 0; the moves by frames
// and by ms return it. SetPositionTo plays from the target if playing, seeks if a second query
// also says otherwise, and does neither when play began in between.
INSTANTIATE_TEST_SUITE_P(
    Position, MemberCommandTest,
    ::testing::Values(MemberCase{"GetLengthInFrames",
                                 Returns([](M& m) { return m.GetLengthInFrames(); }),
                                 {{kFrames, 293}, {kLength, 0, "125"}},
                                 {kFrames, kLength},
                                 0,
                                 "125"},
                      MemberCase{"GetPositionInFrames",
                                 Returns([](M& m) { return m.GetPositionInFrames(); }),
                                 {{kPos, 263, "", SCRIPTED_NOTHING}},
                                 {kFramesWait, kPos},
                                 263,
                                 "0"},
                      MemberCase{"GetLengthInMS",
                                 Returns([](M& m) { return m.GetLengthInMS(); }),
                                 {{kLength, 0, "59999"}},
                                 {kMs, kLength},
                                 0,
                                 "59999"},
                      MemberCase{"GetPositionInMS",
                                 Returns([](M& m) { return m.GetPositionInMS(); }),
                                 {{kMs, 263}, {kPosWait, 0, "1500"}},
                                 {kMs, kPosWait},
                                 0,
                                 "1500"},
                      MemberCase{"GetLengthInSec",
                                 Returns([](M& m) { return m.GetLengthInSec(); }),
                                 {{kLength, 0, "59999"}},
                                 {kMs, kLength},
                                 0,
                                 "59"},
                      MemberCase{"GetPositionInSec",
                                 Returns([](M& m) { return m.GetPositionInSec(); }),
                                 {{kPosWait, 0, "12999"}},
                                 {kMs, kPosWait},
                                 0,
                                 "12"},
                      MemberCase{"GetFormatLength",
                                 Returns([](M& m) { return m.GetFormatLength(); }),
                                 {{kLength, 0, "59999"}},
                                 {kMs, kLength},
                                 0,
                                 "1:00"},
                      MemberCase{"GetFormatPosition",
                                 Returns([](M& m) { return m.GetFormatPosition(); }),
                                 {{kPosWait, 0, "3723000"}},
                                 {kMs, kPosWait},
                                 0,
                                 "1:2:03"},
                      MemberCase{"RewindByMS",
                                 Returns([](M& m) { return m.RewindByMS(5000); }),
                                 {{kPosWait, 0, "3000"}, {"play movie from -2000", 277}},
                                 {kMs, kMs, kPosWait, "play movie from -2000"},
                                 0,
                                 "277"},
                      MemberCase{"ForwardByMS",
                                 Returns([](M& m) { return m.ForwardByMS(250); }),
                                 {{kPosWait, 263, "", SCRIPTED_NOTHING}},
                                 {kMs, kMs, kPosWait, "play movie from 250"},
                                 263,
                                 "0"},
                      MemberCase{"RewindByFrames",
                                 Returns([](M& m) { return m.RewindByFrames(60); }),
                                 {{kPos, 0, "100"}},
                                 {kFrames, kFramesWait, kPos, "play movie from 40"},
                                 0,
                                 "0"},
                      MemberCase{"ForwardByFrames",
                                 Returns([](M& m) { return m.ForwardByFrames(5); }),
                                 {{kPos, 0, "100"}, {"play movie from 105", 282}},
                                 {kFrames, kFramesWait, kPos, "play movie from 105"},
                                 0,
                                 "282"},
                      MemberCase{"RewindBySeconds",
                                 Returns([](M& m) { return m.RewindBySeconds(2); }),
                                 {{kPosWait, 0, "5000"}},
                                 {kMs, kMs, kPosWait, "play movie from 3000"},
                                 0,
                                 "0"},
                      MemberCase{"ForwardBySeconds",
                                 Returns([](M& m) { return m.ForwardBySeconds(10); }),
                                 {{kPosWait, 0, "1000"}, {"play movie from 11000", 277}},
                                 {kMs, kMs, kPosWait, "play movie from 11000"},
                                 277,
                                 "0"},
                      MemberCase{"SetPositionToPlaying",
                                 Returns([](M& m) { return m.SetPositionTo(5); }),
                                 {{kMode, 0, "playing"}, {"play movie from 5000", 263}},
                                 {kMode, "play movie from 5000"},
                                 0,
                                 "0"},
                      MemberCase{
                          "SetPositionToPaused",
                          Returns([](M& m) { return m.SetPositionTo(5); }),
                          {{kMode, 0, "paused"}, {kMode, 0, "paused"}, {"seek movie to 5000", 263}},
                          {kMode, kMode, "seek movie to 5000"},
                          0,
                          "0"},
                      MemberCase{"SetPositionToStartedBetween",
                                 Returns([](M& m) { return m.SetPositionTo(5); }),
                                 {{kMode, 0, "paused"}, {kMode, 0, "playing"}},
                                 {kMode, kMode},
                                 0,
                                 "0"},
                      MemberCase{"SetPositionToLastSecond",
                                 Returns([](M& m) { return m.SetPositionTo(2147483); }),
                                 {{kMode, 263, "", SCRIPTED_NOTHING}, {kMode, 0, "stopped"}},
                                 {kMode, kMode, "seek movie to 2147483000"},
                                 0,
                                 "0"},
                      MemberCase{"SetPositionToNegative",
                                 Returns([](M& m) { return m.SetPositionTo(-3); }),
                                 {{kMode, 0, "stopped"}, {kMode, 0, "stopped"}},
                                 {kMode, kMode, "seek movie to -3000"},
                                 0,
                                 "0"},
                      MemberCase{"StepFrames",
                                 Returns([](M& m) { return m.StepFrames(-60); }),
                                 {{"step movie by -60", 282}},
                                 {"step movie by -60"},
                                 kUntouched,
                                 "282"},
                      MemberCase{"SetSpeed",
                                 Returns([](M& m) { return m.SetSpeed(500); }),
                                 {},
                                 {"set movie speed 500"},
                                 kUntouched,
                                 "0"},
                      MemberCase{"GetRate",
                                 Returns([](M& m) { return m.GetRate(); }),
                                 {{"status movie speed", 0, "1000"}},
                                 {"status movie speed"},
                                 0,
                                 "1000"},
                      MemberCase{"GetTimeFormat",
                                 Returns([](M& m) { return m.GetTimeFormat(); }),
                                 {{"status movie time format", 0, "milliseconds"}},
                                 {"status movie time format"},
                                 0,
                                 "milliseconds"}));

// SizeLocateMovie passes its four numbers on as they are, a left of -10 included, and returns the
// code without recording it. The two size queries do the reverse: the code goes to Error, and the
// result is the reply as one text, "0 0 352 288", left for the caller to split. After a query that
// wrote nothing, with no earlier reply in the area, that text is empty.
INSTANTIATE_TEST_SUITE_P(
    Window, MemberCommandTest,
    ::testing::Values(MemberCase{"SizeLocateMovie",
                                 Returns([](M& m) { return m.SizeLocateMovie(0, 0, 320, 240); }),
                                 {},
                                 {"put movie window at 0 0 320 240"},
                                 kUntouched,
                                 "0"},
                      MemberCase{"SizeLocateMovieNegative",
                                 Returns([](M& m) { return m.SizeLocateMovie(-10, 5, 100, 50); }),
                                 {{"put movie window at -10 5 100 50", 346}},
                                 {"put movie window at -10 5 100 50"},
                                 kUntouched,
                                 "346"},
                      MemberCase{"GetCurrentSize",
                                 Returns([](M& m) { return m.GetCurrentSize(); }),
                                 {{"where movie destination max", 0, "0 0 352 288"}},
                                 {"where movie destination max"},
                                 0,
                                 "0 0 352 288"},
                      MemberCase{"GetDefaultSize",
                                 Returns([](M& m) { return m.GetDefaultSize(); }),
                                 {{"where movie source", 346, "", SCRIPTED_NOTHING}},
                                 {"where movie source"},
                                 346,
                                 ""}));

// SetVolume and SetLeftVolume return the code, while SetRightVolume stores it in Error and returns
// 0. The getters differ too: GetVolume takes an empty reply as 0, but GetRightVolume reads the
// text as a whole, allows outer blanks and a grouping comma, and turns " -1,000.5 " into -1000.
// GetFramePerSecRate divides by 1000 and cuts, so 29970 gives 29 and 999 gives 0. GetBitsPerPixel
// does not record its failed query's 263, so Error stays at 4242.
INSTANTIATE_TEST_SUITE_P(
    Audio, MemberCommandTest,
    ::testing::Values(MemberCase{"SetVolume",
                                 Returns([](M& m) { return m.SetVolume(500); }),
                                 {{"setaudio movie volume to 500", 263}},
                                 {"setaudio movie volume to 500"},
                                 kUntouched,
                                 "263"},
                      MemberCase{"SetLeftVolume",
                                 Returns([](M& m) { return m.SetLeftVolume(-1); }),
                                 {},
                                 {"setaudio movie left volume to -1"},
                                 kUntouched,
                                 "0"},
                      MemberCase{"SetRightVolume",
                                 Returns([](M& m) { return m.SetRightVolume(700); }),
                                 {{"setaudio movie right volume to 700", 263}},
                                 {"setaudio movie right volume to 700"},
                                 263,
                                 "0"},
                      MemberCase{"GetVolume",
                                 Returns([](M& m) { return m.GetVolume(); }),
                                 {{"status movie volume", 0, "500"}},
                                 {"status movie volume"},
                                 0,
                                 "500"},
                      MemberCase{"GetVolumeEmpty",
                                 Returns([](M& m) { return m.GetVolume(); }),
                                 {{"status movie volume", 0, ""}},
                                 {"status movie volume"},
                                 0,
                                 "0"},
                      MemberCase{"GetLeftVolume",
                                 Returns([](M& m) { return m.GetLeftVolume(); }),
                                 {{"status movie left volume", 0, "500"}},
                                 {"status movie left volume"},
                                 0,
                                 "500"},
                      MemberCase{"GetRightVolume",
                                 Returns([](M& m) { return m.GetRightVolume(); }),
                                 {{"status movie right volume", 0, "500"}},
                                 {"status movie right volume"},
                                 0,
                                 "500"},
                      MemberCase{"GetRightVolumeWholeText",
                                 Returns([](M& m) { return m.GetRightVolume(); }),
                                 {{"status movie right volume", 0, " -1,000.5 "}},
                                 {"status movie right volume"},
                                 0,
                                 "-1000"},
                      MemberCase{"GetNominalFrameRate",
                                 Returns([](M& m) { return m.GetNominalFrameRate(); }),
                                 {{"status movie nominal frame rate wait", 0, "29970"}},
                                 {"status movie nominal frame rate wait"},
                                 0,
                                 "29970"},
                      MemberCase{"GetFramePerSecRate",
                                 Returns([](M& m) { return m.GetFramePerSecRate(); }),
                                 {{"status movie frame rate", 0, "29970"}},
                                 {"status movie frame rate"},
                                 0,
                                 "29"},
                      MemberCase{"GetFramePerSecRateBelowOne",
                                 Returns([](M& m) { return m.GetFramePerSecRate(); }),
                                 {{"status movie frame rate", 0, "999"}},
                                 {"status movie frame rate"},
                                 0,
                                 "0"},
                      MemberCase{"GetBitsPerPixel",
                                 Returns([](M& m) { return m.GetBitsPerPixel(); }),
                                 {{"status movie bitsperpel", 263, "", SCRIPTED_NOTHING}},
                                 {"status movie bitsperpel"},
                                 kUntouched,
                                 "0"},
                      MemberCase{"GetAudioStatus",
                                 Returns([](M& m) { return m.GetAudioStatus(); }),
                                 {{"status movie audio", 0, "on"}},
                                 {"status movie audio"},
                                 0,
                                 "on"},
                      MemberCase{"GetVideoStatus",
                                 Returns([](M& m) { return m.GetVideoStatus(); }),
                                 {{"status movie video", 0, "off"}},
                                 {"status movie video"},
                                 0,
                                 "off"},
                      MemberCase{"GetDeviceName",
                                 Returns([](M& m) { return m.GetDeviceName(); }),
                                 {{"info movie product", 0, "Cinelark Media Engine"}},
                                 {"info movie product"},
                                 0,
                                 "Cinelark Media Engine"},
                      MemberCase{"GetDeviceVersion",
                                 Returns([](M& m) { return m.GetDeviceVersion(); }),
                                 {{"info movie version", 263, "", SCRIPTED_NOTHING}},
                                 {"info movie version"},
                                 263,
                                 ""},
                      MemberCase{"GetMovieInput",
                                 Returns([](M& m) { return m.GetMovieInput(); }),
                                 {{"status movie monitor input", 0, "file"}},
                                 {"status movie monitor input"},
                                 0,
                                 "file"},
                      MemberCase{"GetMovieOutput",
                                 Returns([](M& m) { return m.GetMovieOutput(); }),
                                 {{"status movie monitor output", 0, "file"}},
                                 {"status movie monitor output"},
                                 0,
                                 "file"}));

// Members that fail with a run-time error: the commands sent up to the failure and the
// Error value the caller finds.
struct FailureCase {
  const char* name;
  // Returns nothing, unlike Call, because a call that throws has no result to compare.
  std::function<void(VideoPlayerMembers&)> call;
  // Can also pair a failing code with a reply, as in IsMoviePausedNoNul, to show that the code is
  // recorded before the reply is found unusable.
  std::vector<Rule> script;
  // Ends with the last command before the failure. For a move that is the position query: the
  // target is worked out after it, and no play command follows.
  std::vector<std::string> commands;
  // A query's code, since that is stored before the reply is read: GetRightVolumeEmpty leaves 282
  // although the call itself ends in error 13.
  std::int32_t error;
  // The run-time error's own number, separate from the service's code in `error`. The rows use 5
  // for replies scripted with SCRIPTED_FILL, 6 for values beyond 32 bits and 13 for text that is
  // no number.
  int number;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// A separate fixture from MemberCommandTest because a GoogleTest parameter class takes one row
// type.
class MemberFailureTest : public MembersTest, public ::testing::WithParamInterface<FailureCase> {};

// Checks what a member that throws has done by then. The same object is read after the exception,
// so the row also shows that Error stays readable for the caller.
TEST_P(MemberFailureTest, FailsAfterRecording) {
  const FailureCase& c = GetParam();
  Script(c.script);
  // RuntimeErrorOf turns the exception into its number and a normal return into 0. No row expects
  // 0, so a call that quietly succeeds fails here.
  EXPECT_EQ(RuntimeErrorOf([&] { c.call(members); }), c.number);
  EXPECT_EQ(Scripted::Commands(), c.commands);
  EXPECT_EQ(members.Error(), c.error);
  // A failing member must not have told the site that anything happened.
  EXPECT_TRUE(site.events.empty());
}

// 2147483647 plus one: the smallest positive number that a signed 32-bit result cannot hold.
constexpr const char* kHuge = "2147483648";

// GetRightVolume tells bad text from big numbers: "5 00" and "500x" give 13, "3000000000" gives 6.
// The moves overflow in their arithmetic. RewindBySeconds(3000000) needs 3000000000 ms;
// ForwardBySeconds(-2147483) makes -2147483000, which still fits, and then -2147484000 with the
// position of -1000. They throw after the position query. SetPositionTo(2147484) throws before it
// sends anything, as 2147484 times 1000 is above 2147483647, so Error keeps 4242. One second less
// works and is a row of the Position table.
INSTANTIATE_TEST_SUITE_P(
    RuntimeErrors, MemberFailureTest,
    ::testing::Values(FailureCase{"GetStatusNoNul",
                                  [](M& m) { m.GetStatus(); },
                                  {{kMode, 0, "paused", SCRIPTED_FILL}},
                                  {kMode},
                                  0,
                                  5},
                      FailureCase{"IsMoviePausedNoNul",
                                  [](M& m) { m.IsMoviePaused(); },
                                  {{kMode, 263, "paused", SCRIPTED_FILL}},
                                  {kMode},
                                  263,
                                  5},
                      FailureCase{"CheckDeviceReadyNoNul",
                                  [](M& m) { m.CheckDeviceReady(); },
                                  {{"status movie ready", 0, "x", SCRIPTED_FILL}},
                                  {"status movie ready"},
                                  0,
                                  5},
                      FailureCase{"GetTimeFormatNoNul",
                                  [](M& m) { m.GetTimeFormat(); },
                                  {{"status movie time format", 0, "x", SCRIPTED_FILL}},
                                  {"status movie time format"},
                                  0,
                                  5},
                      FailureCase{"GetDeviceNameNoNul",
                                  [](M& m) { m.GetDeviceName(); },
                                  {{"info movie product", 0, "x", SCRIPTED_FILL}},
                                  {"info movie product"},
                                  0,
                                  5},
                      FailureCase{"GetCurrentSizeNoNul",
                                  [](M& m) { m.GetCurrentSize(); },
                                  {{"where movie destination max", 0, "x", SCRIPTED_FILL}},
                                  {"where movie destination max"},
                                  0,
                                  5},
                      FailureCase{"GetVolumeOverflow",
                                  [](M& m) { m.GetVolume(); },
                                  {{"status movie volume", 0, kHuge}},
                                  {"status movie volume"},
                                  0,
                                  6},
                      FailureCase{"GetLengthInMSOverflow",
                                  [](M& m) { m.GetLengthInMS(); },
                                  {{kLength, 0, "99999999999"}},
                                  {kMs, kLength},
                                  0,
                                  6},
                      FailureCase{"GetFormatPositionOverflow",
                                  [](M& m) { m.GetFormatPosition(); },
                                  {{kPosWait, 0, kHuge}},
                                  {kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"GetRightVolumeEmpty",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 282, ""}},
                                  {"status movie right volume"},
                                  282,
                                  13},
                      FailureCase{"GetRightVolumeInnerBlank",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "5 00"}},
                                  {"status movie right volume"},
                                  0,
                                  13},
                      FailureCase{"GetRightVolumeLetters",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "500x"}},
                                  {"status movie right volume"},
                                  0,
                                  13},
                      FailureCase{"GetRightVolumeOverflow",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "3000000000"}},
                                  {"status movie right volume"},
                                  0,
                                  6},
                      FailureCase{"GetRightVolumeNoNul",
                                  [](M& m) { m.GetRightVolume(); },
                                  {{"status movie right volume", 0, "5", SCRIPTED_FILL}},
                                  {"status movie right volume"},
                                  0,
                                  5},
                      FailureCase{"RewindBySecondsOverflow",
                                  [](M& m) { m.RewindBySeconds(3000000); },
                                  {{kPosWait, 0, "1000"}},
                                  {kMs, kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"ForwardByMSOverflow",
                                  [](M& m) { m.ForwardByMS(1); },
                                  {{kPosWait, 0, "2147483647"}},
                                  {kMs, kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"ForwardBySecondsOverflow",
                                  [](M& m) { m.ForwardBySeconds(-2147483); },
                                  {{kPosWait, 0, "-1000"}},
                                  {kMs, kMs, kPosWait},
                                  0,
                                  6},
                      FailureCase{"RewindByFramesPositionOverflow",
                                  [](M& m) { m.RewindByFrames(1); },
                                  {{kPos, 0, kHuge}},
                                  {kFrames, kFramesWait, kPos},
                                  0,
                                  6},
                      FailureCase{"SetPositionToOverflow",
                                  [](M& m) { m.SetPositionTo(2147484); },
                                  {},
                                  {},
                                  kUntouched,
                                  6}));

// The edge where subtracting works and negating does not. The argument is -2147483648, and -1
// minus it is 2147483647, the largest value that fits. A rewind written as a forward move by the
// negated argument would need 2147483648 and overflow.
TEST_F(MembersTest, RewindByMinimumLongAtNegativePositionFits) {
  Script({{kPosWait, 0, "-1"}});
  // Written as a difference because 2147483648 alone is too large for an int.
  members.RewindByMS(-2147483647 - 1);
  EXPECT_EQ(Scripted::Commands().back(), "play movie from 2147483647");
}

// A query that leaves Error alone can mislead a caller who checks it. The bits query succeeds with
// 24, but Error still shows the failure of the volume query before it.
TEST_F(MembersTest, BitsPerPixelAfterFailedVolumeKeepsTheVolumeCode) {
  Script(
      {{"status movie volume", 263, "", SCRIPTED_NOTHING}, {"status movie bitsperpel", 0, "24"}});
  // The result is ignored; the call is here to put 263 in Error and to leave the reply area
  // unwritten.
  members.GetVolume();
  EXPECT_EQ(members.GetBitsPerPixel(), 24);
  EXPECT_EQ(members.Error(), 263);
}

// A failed query does not clear the reply area or force a 0. The left volume is read from what the
// volume query wrote, so the answer is a believable 750, and the 263 in Error is the only sign
// that it is stale.
TEST_F(MembersTest, FailedQueryAnswersFromTheEarlierReply) {
  Script(
      {{"status movie volume", 0, "750"}, {"status movie left volume", 263, "", SCRIPTED_NOTHING}});
  members.GetVolume();
  // This query writes nothing, so "750" is still there to be read.
  EXPECT_EQ(members.GetLeftVolume(), 750);
  EXPECT_EQ(members.Error(), 263);
}

// Text members cut the reply at its first NUL, which keeps older and longer replies out of the
// result although the area still holds them.
TEST_F(MembersTest, TextQueryReturnsOnlyTheNewestReply) {
  Script({{"info movie version", 0, "Cinelark 0.1.0 with GStreamer 1.22.0"},
          {"info movie product", 0, "Cinelark"},
          {"status movie ready", 0, "true"}});
  // Fills the area with the longest of the three texts, so the shorter ones have something to
  // leave behind.
  members.GetDeviceVersion();
  EXPECT_EQ(members.GetDeviceName(), u"Cinelark");
  EXPECT_EQ(members.CheckDeviceReady(), u"true");
  // Looks at the raw area. The writes lie over one another: "true" with its NUL in places 0 to 4,
  // then "ark" and the NUL from "Cinelark" up to place 8, then the 0 of "0.1.0" at place 9. The
  // explicit 10 keeps the embedded NULs from ending the expected text, and splitting the literal
  // keeps the 0 after the last NUL out of the octal escape.
  EXPECT_EQ(members.Reply().substr(0, 10), std::u16string(u"true\0ark\0"
                                                          u"0",
                                                          10));
}

// A move sends `play movie from 3000` and gets 0, yet raises no Play event. Only the commands sent
// through members such as PlayMovie are announced, so a site cannot count on Play to learn that a
// move started the movie.
TEST_F(MembersTest, MoveOnPausedMovieRaisesNoEvent) {
  Script({{kPosWait, 0, "2000"}});
  EXPECT_EQ(members.ForwardByMS(1000), 0);
  EXPECT_TRUE(site.events.empty());
}

// An event arrives while the member that raised it is still running, and the handler may call back
// into the same object. The nested query uses the same reply area and Error, so RestartMovie must
// already hold its seek code on its own to return 0 afterwards.
TEST_F(MembersTest, EventHandlerMayCallFurtherMembers) {
  site.handler = [this](std::int32_t id, std::u16string*) {
    // Reacting to Play alone keeps the nested call to one; GetStatus raises no event, so the
    // handler is not entered again.
    if (id == event_id::Play) members.GetStatus();
  };
  Script({{kMode, 0, "playing"}});
  EXPECT_EQ(members.RestartMovie(), 0);
  // The status query comes last, which shows that Play is raised after the play command has been
  // answered.
  EXPECT_EQ(Scripted::Commands(),
            (std::vector<std::string>{"seek movie to start", "play movie", kMode}));
}

}  // namespace
}  // namespace cinelark::testing
