// Commands about the devices rather than their media, through mciSendStringA:
// capability, sysinfo, the `all` device, and how an open chooses the device type.
#include <gtest/gtest.h>

#include "command_table.h"

namespace cinelark::testing {
namespace {

// The TYPE!FILE element form, quoted as a whole as programs write it.
std::string Element(const std::string& type, const std::string& file) {
  // No quotes are added here, because Expand passes the result through Quoted, which puts one pair
  // around type and path together. The result goes into the files map of RunSteps; for a name not
  // in that map, Expand would ask MediaPath for a file called "waveaudio!tone.wav".
  return type + "!" + MediaPath(file);
}

// Unlike OpenClip, starts with nothing open, so each table opens what it needs. The steps of a
// table share the open devices, and a later row may depend on an earlier one, so rows cannot be
// moved freely.
class DeviceQueries : public ::testing::Test {
 protected:
  // Also shows that "close all" succeeds with nothing open. Counts such as "sysinfo all quantity
  // open" rely on this empty start.
  void SetUp() override { ASSERT_EQ(Send("close all").code, 0); }
  // GoogleTest calls this even after a fatal failure in the test, so devices left open by a
  // failing table do not reach the next test.
  void TearDown() override { EXPECT_EQ(Send("close all").code, 0); }
};

// The same question gets different answers by device type and by media: v has video and o does
// not, and w rejects "can stretch" with 274 where v says true. The last rows tell the errors
// apart: no item gives 273, two items 284, an unknown word 259, the device "all" 279 and an
// unknown name 263.
TEST_F(DeviceQueries, Capability) {
  // The three opens come first because the rows after them use their aliases. cdaudio is asked by
  // its type name and is never opened.
  RunSteps({
      {"open {clip320.mp4} alias v"},
      {"open {audio.ogg} alias o"},
      {"open {tone.wav} alias w"},
      {"capability v device type", 0, "digitalvideo"},
      {"capability v can play", 0, "true"},
      {"capability v can record", 0, "false"},
      {"capability v can eject", 0, "false"},
      {"capability v uses files", 0, "true"},
      {"capability v compound device", 0, "true"},
      {"capability v has video", 0, "true"},
      {"capability o has video", 0, "false"},
      {"capability v has audio", 0, "true"},
      {"capability v can stretch", 0, "true"},
      {"capability v can reverse", 0, "false"},
      {"capability v maximum play rate", 0, "400"},  // 16 x 25 frames per second
      {"capability v minimum play rate", 0, "0"},
      {"capability v windows", 0, "1"},
      {"capability v inputs", 274},
      {"capability w device type", 0, "waveaudio"},
      {"capability w can record", 0, "true"},
      {"capability w can save", 0, "true"},
      {"capability w has video", 0, "false"},
      {"capability w inputs", 0, "1"},
      {"capability w outputs", 0, "1"},
      {"capability w can stretch", 274},
      {"capability cdaudio device type", 0, "cdaudio"},
      {"capability cdaudio can eject", 0, "true"},
      {"capability cdaudio uses files", 0, "false"},
      {"capability cdaudio windows", 274},
      {"capability v", 273},
      {"capability v can play can record", 284},
      {"capability v can fly", 259},
      {"capability all can play", 279},
      {"capability nosuch can play", 263},
  });
}

// Without "open" the items count and name device types; with it, open devices. Names are numbered
// from 1, so with four types 0 and 5 both give 282. With beep, clip and movie open, name 1 is beep
// and name 3 is movie, and a type name narrows the list to its own devices, so waveaudio has no
// name 2.
TEST_F(DeviceQueries, SysInfo) {
  RunSteps(
      {
          {"sysinfo all quantity", 0, "4"},
          {"sysinfo all quantity open", 0, "0"},
          {"sysinfo all name 1", 0, "mpegvideo"},
          {"sysinfo all name 4", 0, "cdaudio"},
          {"sysinfo all name 5", 282},
          {"sysinfo all name 0", 282},
          {"sysinfo mpegvideo quantity", 0, "1"},
          {"sysinfo waveaudio name 1", 0, "waveaudio"},
          {"open {clip320.mp4} alias movie"},
          {"open {tone.wav} alias beep"},
          {"open {avivideo!clip320.mp4} alias clip"},
          {"sysinfo all quantity open", 0, "3"},
          {"sysinfo all name 1 open", 0, "beep"},  // in the order of the aliases
          {"sysinfo all name 3 open", 0, "movie"},
          {"sysinfo mpegvideo quantity open", 0, "1"},
          {"sysinfo avivideo name 1 open", 0, "clip"},
          {"sysinfo waveaudio name 2 open", 282},
          {"sysinfo beep installname", 0, "waveaudio"},
          {"sysinfo clip installname", 0, "avivideo"},
          {"sysinfo movie installname", 0, "mpegvideo"},
          {"sysinfo cdaudio installname", 0, "cdaudio"},
          {"sysinfo all installname", 279},
          {"sysinfo nosuch quantity", 263},
          {"sysinfo nosuch installname", 263},
          {"sysinfo all", 273},
          {"sysinfo all quantity name 1", 284},
          {"close beep"},
          {"sysinfo all quantity open", 0, "2"},
      },
      {{"avivideo!clip320.mp4", Element("avivideo", "clip320.mp4")}});
}

// A command to "all" reaches every open device and succeeds when there is none. An error from one
// device does not undo the others: "time format samples" returns 293, yet beep has changed to
// samples. Commands that make no sense for "all" here, such as "status all mode", give 279.
TEST_F(DeviceQueries, AllDevices) {
  // Positions are read after "stop all" and a seek, when nothing is playing, so they can be
  // compared exactly.
  RunSteps({
      {"play all"},  // nothing open: nothing to do
      {"status all ready", 0, "true"},
      {"open {clip320.mp4} alias movie"},
      {"open {tone.wav} alias beep"},
      {"play all"},
      {"status movie mode", 0, "playing"},
      {"status beep mode", 0, "playing"},
      {"pause all"},
      {"status movie mode", 0, "paused"},
      {"status beep mode", 0, "paused"},
      {"resume all"},
      {"status beep mode", 0, "playing"},
      {"stop all"},
      {"status movie mode", 0, "stopped"},
      {"seek all to 1000"},
      {"status movie position", 0, "1000"},
      {"status beep position", 0, "1000"},
      {"seek all to start"},
      {"status beep position", 0, "0"},
      // A setting only some devices have applies to those.
      {"set all video off"},
      {"status movie video", 0, "off"},
      {"set all time format samples", 293},  // the video device has no samples
      {"status beep time format", 0, "samples"},
      {"status all ready", 0, "true"},
      {"status all mode", 279},
      {"where all source", 279},
      {"record all", 279},
      {"close all"},
      {"status movie mode", 263},
  });
}

// The type comes from a type clause, a TYPE! prefix or else the file itself. An avivideo device
// counts in frames from the start, so c is 125 long, which is 5 seconds at 25 frames per second.
// An unknown prefix gives 275 but an unknown type clause 306. Both opens fail, so alias f is still
// free for the second.
TEST_F(DeviceQueries, OpenChoosesTheType) {
  RunSteps(
      {
          {"open {tone.wav} alias a"},
          {"sysinfo a installname", 0, "waveaudio"},
          {"open {clip320.mp4} alias b shareable"},
          {"sysinfo b installname", 0, "mpegvideo"},
          {"open {clip320.mp4} type avivideo alias c"},
          {"status c time format", 0, "frames"},
          {"status c length", 0, "125"},
          {"open {waveaudio!tone.wav} alias d"},
          {"status d length", 0, "2000"},
          {"open {mpegvideo!tone.wav} alias e"},  // GStreamer plays WAV files too
          {"sysinfo e installname", 0, "mpegvideo"},
          {"open {nosuchtype!tone.wav} alias f", 275},  // not a type: a file name
          {"open {clip320.mp4} type nosuchtype alias f", 306},
          // Top-level window styles need no parent; a child does.
          {"open {clip320.mp4} alias g style popup"},
          {"open {clip320.mp4} alias h style overlapped parent 1"},
          {"open {clip320.mp4} alias i style child", 273},
          {"open {clip320.mp4} alias i style popup handle 5", 284},
      },
      {{"avivideo!clip320.mp4", Element("avivideo", "clip320.mp4")},
       {"waveaudio!tone.wav", Element("waveaudio", "tone.wav")},
       {"mpegvideo!tone.wav", Element("mpegvideo", "tone.wav")},
       {"nosuchtype!tone.wav", Element("nosuchtype", "tone.wav")}});
}

// The codecs as GStreamer's decoders name them; quality is not known; usage is the
// media's copyright notice, which these files do not carry.
TEST_F(DeviceQueries, InfoOfTheStreams) {
  // An empty expected reply is still compared, unlike kAnyReply. So o must succeed with an empty
  // text for its missing video stream, while w fails with 274 because its device does not take the
  // item.
  RunSteps({
      {"open {mpeg1.mpg} alias v"},
      {"info v video algorithm", 0, "MPEG-1 Video"},
      {"info v audio algorithm", 0, "MPEG-1 Layer 2 (MP2)"},
      {"info v audio quality", 0, "unknown"},
      {"info v video quality", 0, "unknown"},
      {"info v usage", 0, ""},
      {"open {audio.ogg} alias o"},
      {"info o audio algorithm", 0, "Vorbis"},
      {"info o video algorithm", 0, ""},  // no video stream
      {"open {tone.wav} alias w"},
      {"info w audio algorithm", 274},
  });
}

// A command that names a file instead of an open alias opens it for that command alone. The
// quantity rows check when it is closed again, and the last one that the refused commands left
// nothing open.
TEST_F(DeviceQueries, AutoOpen) {
  // Playing from 1800 in the 2000 ms file leaves 200 ms to wait for. The rows after a play without
  // "wait" count on the file still playing when they run.
  RunSteps({
      {"status {tone.wav} length", 0, "2000"},  // opened, answered, closed
      {"sysinfo all quantity open", 0, "0"},
      {"info {clip320.mp4} product", 0, "Cinelark Media Engine"},
      {"capability {tone.wav} can record", 0, "true"},
      {"play {tone.wav} from 1800 wait"},
      {"sysinfo all quantity open", 0, "0"},
      {"play {tone.wav}"},  // stays open while it plays
      {"sysinfo all quantity open", 0, "1"},
      {"status {tone.wav} mode", 0, "playing"},
      {"stop {tone.wav}"},
      {"sysinfo all quantity open", 0, "0"},  // closed once its play is over
      {"play {tone.wav}"},
      {"close {tone.wav}"},
      {"sysinfo all quantity open", 0, "0"},
      {"play {tone.wav} notify", 300},
      {"seek {tone.wav} to 5", 303},
      {"set {tone.wav} time format ms", 303},
      {"status {missing.wav} length", 275},
      {"status nothing mode", 263},  // not a file name
      {"sysinfo all quantity open", 0, "0"},
  });
}

}  // namespace
}  // namespace cinelark::testing
