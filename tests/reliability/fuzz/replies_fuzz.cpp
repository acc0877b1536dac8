// Fuzz target: the control's reply decoders (numbers, sizes, mode texts, and a reply
// area left without a NUL) driven through the scripted service. Each input is a list of
// answers, each a write mode, a code and a reply text, played back in order to the
// commands of every query member. Trapped when a member crashes or reads past the area
// (the sanitizers), throws anything but a run-time error, answers a Boolean other than
// True or False, or gives a text holding a NUL.
#include <string>
#include <vector>

#include "cinelark/runtime_error.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"
#include "scripted_mci.h"
#include "service_binding.h"
#include "video_player_members.h"

namespace {

using cinelark::VideoPlayerMembers;
using cinelark::fuzz::FuzzInput;

class QuietSite final : public VideoPlayerMembers::Site {
 public:
  std::int32_t SurfaceHandle() override { return 1; }
  void Raise(std::int32_t, std::u16string*) override {}
};

constexpr std::int32_t kCodes[] = {0, 0, 0, 263, 282, 346};

void CheckText(const std::u16string& text) {
  CINELARK_FUZZ_CHECK(text.find(u'\0') == std::u16string::npos);
}
void CheckBoolean(std::int16_t value) { CINELARK_FUZZ_CHECK(value == 0 || value == -1); }

using M = VideoPlayerMembers;
constexpr std::int32_t (M::*kNumbers[])() = {
    &M::GetLengthInFrames, &M::GetPositionInFrames, &M::GetLengthInMS,
    &M::GetPositionInMS,   &M::GetLengthInSec,      &M::GetPositionInSec,
    &M::GetRate,           &M::GetVolume,           &M::GetLeftVolume,
    &M::GetRightVolume,    &M::GetNominalFrameRate, &M::GetFramePerSecRate,
    &M::GetBitsPerPixel};
constexpr std::u16string (M::*kTexts[])() = {
    &M::GetFormatLength,  &M::GetFormatPosition, &M::GetTimeFormat,    &M::GetStatus,
    &M::CheckDeviceReady, &M::GetCurrentSize,    &M::GetDefaultSize,   &M::GetAudioStatus,
    &M::GetVideoStatus,   &M::GetDeviceName,     &M::GetDeviceVersion, &M::GetMovieInput,
    &M::GetMovieOutput};
constexpr std::int16_t (M::*kBooleans[])() = {&M::IsMoviePlaying, &M::IsMoviePaused};

void AskEverything(M& m) {
  for (const auto number : kNumbers) (m.*number)();
  for (const auto text : kTexts) CheckText((m.*text)());
  for (const auto boolean : kBooleans) CheckBoolean((m.*boolean)());
  std::int32_t w = 0, h = 0;
  m.ExtractCurrentMovieSize(0, 0, &w, &h);
  m.ExtractDefaultMovieSize(&w, &h);
  m.ForwardByMS(1000);
  m.RewindByFrames(3);
  m.SetPositionTo(2);
  const std::int32_t code = 0;
  CheckText(m.CheckError(&code));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedReset();
  FuzzInput in(data, size);
  for (int answers = 0; answers < 64 && !in.Empty(); ++answers) {
    const int write = in.Byte() % 3;
    const std::int32_t code = kCodes[in.Byte() % std::size(kCodes)];
    ScriptedOn("*", code, in.Text().c_str(), write, 1);
  }
  ScriptedSetMessage(0, "", kScriptedFill);
  QuietSite site;
  VideoPlayerMembers members(cinelark::ServiceBinding::Default(), site);
  try {
    AskEverything(members);
  } catch (const cinelark::RuntimeError&) {
    // Run-time errors (an overflow, say) are what members may raise.
  }
  return 0;
}
