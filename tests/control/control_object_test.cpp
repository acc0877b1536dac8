// The control as hosts see it: created by class name from an isolated registry, called
// by member ID, with an event sink attached, against the scripted service.
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#define CINELARK_SCRIPTED_HOST
#include "scripted_service.h"
#include "test_host.h"

namespace cinelark::testing {
namespace {

using com::Result;
using com::Variant;
namespace id = member_id;

::testing::Environment* const kHost = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

TEST_F(ControlTest, RegistryEntryNamesTheLibraryTypeLibraryAndInterfaces) {
  com::ClassEntry entry;
  ASSERT_EQ(com::FindClassEntry("Cinelark.cVideoPlayer", &entry), Result::kOk);
  EXPECT_EQ(entry.prog_id, "Cinelark.cVideoPlayer");
  EXPECT_EQ(entry.clsid, kVideoPlayerClsid);
  // The entry must hold the resolved path, so the expected one goes through canonical() as well.
  EXPECT_EQ(entry.library, std::filesystem::canonical(ControlLibraryPath()).string());
  EXPECT_EQ(entry.type_library, "Cinelark");
  EXPECT_EQ(entry.type_library_major, 1);
  EXPECT_EQ(entry.type_library_minor, 0);
  EXPECT_EQ(entry.type_library_help, "Cinelark");
  EXPECT_EQ(entry.default_interface, _cVideoPlayer::kIid);
  EXPECT_EQ(entry.event_interface, __cVideoPlayer::kIid);
  EXPECT_TRUE(entry.is_control);
}

TEST_F(ControlTest, UnregisterRemovesTheEntryAndMayRepeat) {
  auto unregister = ControlExport<com::RegisterServerFunction>("DllUnregisterServer");
  ASSERT_NE(unregister, nullptr);
  EXPECT_EQ(unregister(), 0);
  // Nothing is left to remove by now, and that still counts as success.
  EXPECT_EQ(unregister(), 0);
  com::ClassEntry entry;
  EXPECT_EQ(com::FindClassEntry(kVideoPlayerProgId, &entry), Result::kClassNotRegistered);
  EXPECT_FALSE(com::CreateObject(kVideoPlayerProgId));
}

TEST_F(ControlTest, CanUnloadOnlyWithoutLiveObjects) {
  auto can_unload = ControlExport<com::CanUnloadNowFunction>("DllCanUnloadNow");
  ASSERT_NE(can_unload, nullptr);
  // The fixture's own control is alive here, which is what keeps the library in use.
  EXPECT_EQ(can_unload(), com::ToCode(Result::kFalse));
  (void)com::Unadvise(control_.Get(), __cVideoPlayer::kIid, cookie_);
  // The sink was detached first, while the control could still take the call. Dropping the last
  // reference leaves no live object, and the answer changes.
  control_.Reset();
  EXPECT_EQ(can_unload(), com::ToCode(Result::kOk));
}

TEST_F(ControlTest, ClassObjectOnlyForItsOwnClass) {
  auto get = ControlExport<com::GetClassObjectFunction>("DllGetClassObject");
  ASSERT_NE(get, nullptr);
  // Starts as a non-null value, so the null found after the failed call proves that the call
  // cleared it.
  void* out = reinterpret_cast<void*>(1);
  // An interface's ID where a class ID belongs: well formed, but no class of this library.
  EXPECT_EQ(get(&_cVideoPlayer::kIid, &com::IClassFactory::kIid, &out),
            com::ToCode(Result::kClassNotAvailable));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(get(&kVideoPlayerClsid, &com::IClassFactory::kIid, nullptr),
            com::ToCode(Result::kNullPointer));
  ASSERT_EQ(get(&kVideoPlayerClsid, &com::IClassFactory::kIid, &out), 0);
  // The call hands over a reference; Adopt takes it without adding one, so the factory is released
  // exactly once.
  auto factory = com::ComPtr<com::IClassFactory>::Adopt(static_cast<com::IClassFactory*>(out));
  void* object = nullptr;
  // A non-null outer object asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(control_.Get(), com::IDispatch::kIid, &object),
            Result::kNoAggregation);
}

TEST_F(ControlTest, ResourcesHoldTheToolboxPictureAndTypeLibrary) {
  auto get = ControlExport<com::GetResourceFunction>("DllGetResource");
  ASSERT_NE(get, nullptr);
  const void* data = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(get(com::kToolboxBitmapResource, &data, &size), 0);
  const auto* bmp = static_cast<const unsigned char*>(data);
  // A BMP file starts with a 14-byte file header and a 40-byte info header. This has to hold
  // before the fields below are read.
  ASSERT_GE(size, 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // Puts the little-endian field together byte by byte, so the data needs no alignment and the
  // host's byte order does not matter.
  auto le32 = [bmp](int at) {
    return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24;
  };
  EXPECT_EQ(le32(18), 16);  // width
  EXPECT_EQ(le32(22), 15);  // height
  // Bytes 2 to 5 hold the file's total length; a match with the resource size rules out a cut or
  // padded picture.
  EXPECT_EQ(static_cast<std::size_t>(le32(2)), size);

  ASSERT_EQ(get(com::kTypeLibraryResource, &data, &size), 0);
  // Built with the given size, since the resource is not assumed to end in a null character.
  const std::string text(static_cast<const char*>(data), size);
  EXPECT_NE(text.find("library Cinelark 1.0 \"Cinelark\""), std::string::npos) << text;
  EXPECT_NE(text.find("_cVideoPlayer"), std::string::npos);
  EXPECT_NE(text.find("__cVideoPlayer"), std::string::npos);
  EXPECT_NE(text.find("0x6003004B SecondsAsTimeString"), std::string::npos);
  EXPECT_EQ(get(4711, &data, &size), com::ToCode(Result::kResourceNotFound));
}

struct NameCase {
  const char* name;
  com::MemberId id;
  // googletest finds this by argument-dependent lookup and prints the member's name in place of
  // the struct's raw bytes.
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class MemberNameTest : public ControlTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MemberNameTest, NameGivesItsMemberId) {
  com::MemberId found = 0;
  const std::string name = GetParam().name;
  ASSERT_EQ(com::GetMemberId(control_.Get(), U(name), &found), Result::kOk);
  EXPECT_EQ(found, GetParam().id);
}

// Name and ID come from one token, so a row cannot pair them wrongly: ROW(PlayMovie) is
// {"PlayMovie", id::PlayMovie}. A new member needs its own row to be tested.
#define ROW(member) \
  NameCase { #member, id::member }
INSTANTIATE_TEST_SUITE_P(
    AllMembers, MemberNameTest,
    ::testing::Values(
        ROW(Error), ROW(Filename), ROW(StepFrames), ROW(RestoreSizeDefault), ROW(OpenMovie),
        ROW(OpenMovieWindow), ROW(MinimizeMovie), ROW(PlayMovie), ROW(HideMovie), ROW(ShowMovie),
        ROW(RestoreMovie), ROW(StopMovie), ROW(ExtractCurrentMovieSize),
        ROW(ExtractDefaultMovieSize), ROW(GetBitsPerPixel), ROW(GetMovieInput), ROW(GetMovieOutput),
        ROW(GetAudioStatus), ROW(SizeLocateMovie), ROW(IsMoviePlaying), ROW(IsMoviePaused),
        ROW(CheckError), ROW(GetDeviceName), ROW(GetDeviceVersion), ROW(GetNominalFrameRate),
        ROW(GetFramePerSecRate), ROW(GetCurrentSize), ROW(GetDefaultSize), ROW(GetLengthInFrames),
        ROW(GetLengthInMS), ROW(PlayFullScreen), ROW(GetLengthInSec), ROW(SetVideoOff),
        ROW(SetVideoOn), ROW(PauseMovie), ROW(ResumeMovie), ROW(GetPositionInMS), ROW(GetRate),
        ROW(GetPositionInFrames), ROW(GetStatus), ROW(CloseMovie), ROW(GetFormatPosition),
        ROW(GetFormatLength), ROW(GetVolume), ROW(GetVideoStatus), ROW(GetTimeFormat),
        ROW(GetLeftVolume), ROW(GetPositionInSec), ROW(GetRightVolume), ROW(SetAudioOff),
        ROW(SetAudioOn), ROW(SetLeftOff), ROW(SetRightOff), ROW(SetLeftOn), ROW(SetRightOn),
        ROW(SetDoorOpen), ROW(SetDoorClosed), ROW(SetVolume), ROW(SetPositionTo), ROW(RestartMovie),
        ROW(RewindByMS), ROW(RewindByFrames), ROW(RewindBySeconds), ROW(ForwardByFrames),
        ROW(ForwardByMS), ROW(ForwardBySeconds), ROW(CheckDeviceReady), ROW(SetSpeed),
        ROW(SetLeftVolume), ROW(SetRightVolume), ROW(SecondsAsTimeString)));
#undef ROW

TEST_F(ControlTest, UnknownNameAndIdAreErrors) {
  com::MemberId found = 0;
  EXPECT_EQ(com::GetMemberId(control_.Get(), u"Explode", &found), Result::kUnknownName);
  EXPECT_EQ(com::CallMethod(control_.Get(), 0x6003002E, {}), Result::kMemberNotFound);
  EXPECT_EQ(com::CallMethod(control_.Get(), id::StepFrames, {}), Result::kBadParameterCount);
  EXPECT_EQ(com::CallMethod(control_.Get(), id::StepFrames, {Variant::FromUtf8("x")}),
            Result::kTypeMismatch);
  // An unknown member, a wrong argument count and a bad argument type are turned down before any
  // command reaches the service.
  EXPECT_TRUE(Scripted::Commands().empty());
}

TEST_F(ControlTest, TransportRaisesEventsThroughTheSink) {
  ScriptedOn("pause movie", 263, "", kScriptedWrite, 1);
  EXPECT_EQ(CallLong(id::PlayMovie), 0);
  EXPECT_EQ(CallLong(id::PauseMovie), 263);
  EXPECT_EQ(CallLong(id::ResumeMovie), 0);
  EXPECT_EQ(CallLong(id::StopMovie), 0);
  EXPECT_EQ(CallLong(id::PlayFullScreen), 0);
  // Pause failed with 263, so its event is missing although its command was sent. PlayFullScreen
  // returns 0 but raises no event.
  EXPECT_EQ(log_.events,
            (std::vector<com::MemberId>{event_id::Play, event_id::UnPause, event_id::StopPlay}));
  EXPECT_EQ(Scripted::Commands(),
            (std::vector<std::string>{"play movie", "pause movie", "resume movie", "stop movie",
                                      "play movie fullscreen"}));
}

TEST_F(ControlTest, OpenMediaHandlerRenamesFilenameByReference) {
  // The argument is a reference, and what the handler writes through it ends up in the Filename
  // property. The name arrives already in quotes. A failed ASSERT leaves only the lambda, not the
  // test.
  log_.on_event = [](com::MemberId event, std::span<const Variant> args) {
    ASSERT_EQ(event, event_id::OpenMedia);
    ASSERT_EQ(args.size(), 1u);
    std::u16string* name = args[0].StringRefPointer();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, u"\"/media/clip one.mp4\"");
    *name = u"renamed by the host";
  };
  EXPECT_EQ(CallLong(id::OpenMovieWindow,
                     {Variant::FromString(u"/media/clip one.mp4"), Variant::FromBoolean(-1)}),
            0);
  EXPECT_EQ(log_.events, std::vector<com::MemberId>{event_id::OpenMedia});
  Variant name;
  ASSERT_EQ(com::GetProperty(control_.Get(), id::Filename, &name), Result::kOk);
  EXPECT_EQ(name, Variant::FromString(u"renamed by the host"));
  // The rename changes the property only: the open command keeps the name the caller gave.
  EXPECT_EQ(Scripted::Commands().back(), "open \"/media/clip one.mp4\" type mpegvideo alias movie");
}

TEST_F(ControlTest, OpenIntoSurfacePassesTheSurfaceWindowId) {
  QWidget* widget = Widget();
  ASSERT_NE(widget, nullptr);
  auto* surface = widget->findChild<QWidget*>(QStringLiteral("pPictureBox"));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(CallLong(id::OpenMovieWindow, {Variant::FromString(u"a.mp4"), Variant::FromBoolean(0)}),
            0);
  // Window IDs are pointer-sized in Qt, while the command carries a signed 32-bit number. Going
  // through uint32 keeps the low 32 bits, so 0x80000001 would appear as -2147483647.
  const auto handle = static_cast<std::int32_t>(static_cast<std::uint32_t>(surface->winId()));
  EXPECT_EQ(Scripted::Commands().back(), "open \"a.mp4\" type mpegvideo alias movie parent " +
                                             std::to_string(handle) + " style child ");
  EXPECT_TRUE(surface->testAttribute(Qt::WA_NativeWindow));
}

TEST_F(ControlTest, PropertiesReadAndWriteWithoutChecks) {
  ASSERT_EQ(com::PutProperty(control_.Get(), id::Error, Variant::FromLong(-77)), Result::kOk);
  EXPECT_EQ(ErrorProperty(), -77);
  ASSERT_EQ(com::PutProperty(control_.Get(), id::Filename, Variant::FromString(u"x")), Result::kOk);
  EXPECT_EQ(CallLong(id::OpenMovie), 0);
  // The first 34 characters end inside the alias, so whatever follows it is left open. The quotes
  // are added on opening: the property held a bare x.
  EXPECT_EQ(Scripted::Commands().back().substr(0, 34), "open \"x\" type mpegvideo alias movi");
}

// `command`, `reply` and `write` set up the scripted service; `number` is the error the call must
// then come back with.
struct ErrorCase {
  const char* name;
  com::MemberId member;
  std::vector<Variant> args;
  const char* command;
  const char* reply;
  int write;
  std::int32_t number;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class RuntimeErrorTest : public ControlTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RuntimeErrorTest, ComesBackAsExceptionWithItsNumber) {
  const ErrorCase& c = GetParam();
  ScriptedOn(c.command, 282, c.reply, c.write, 0);
  Variant result;
  // Invoked directly rather than through the fixture's helpers, so the exception details land in
  // `exception_`.
  ASSERT_EQ(control_->Invoke(c.member, com::InvokeKind::kMethod, c.args, &result, &exception_),
            Result::kExceptionOccurred);
  EXPECT_EQ(exception_.number, c.number);
  EXPECT_FALSE(exception_.description.empty());
  EXPECT_TRUE(result.IsEmpty());
}

// The overflow cases sit just past the signed 32-bit limit of 2147483647: a volume of 2147483648,
// and a target of 2147484 seconds, which is 2147484000 in milliseconds; 2147483 seconds would
// still fit. The mismatch comes from an empty reply, which cannot be read as a number.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RuntimeErrorTest,
    ::testing::Values(
        ErrorCase{"TextWithoutNul", id::GetStatus, {}, "status movie mode", "x", kScriptedFill, 5},
        ErrorCase{"NumberOverflow",
                  id::GetVolume,
                  {},
                  "status movie volume",
                  "2147483648",
                  kScriptedWrite,
                  6},
        ErrorCase{"TargetOverflow",
                  id::SetPositionTo,
                  {Variant::FromLong(2147484)},
                  "*",
                  "",
                  kScriptedWrite,
                  6},
        ErrorCase{"TypeMismatch",
                  id::GetRightVolume,
                  {},
                  "status movie right volume",
                  "",
                  kScriptedWrite,
                  13}));

TEST_F(ControlTest, ErrorPropertyHoldsTheQueryCodeAfterAFailure) {
  ScriptedOn("status movie right volume", 282, "", kScriptedWrite, 1);
  Call(id::GetRightVolume, {}, Result::kExceptionOccurred);
  // The query's own code is kept even though the call ends in an exception, which carries a
  // different number, 13.
  EXPECT_EQ(ErrorProperty(), 282);
}

TEST_F(ControlTest, CheckErrorWithOmittedZeroAndGivenArgument) {
  ScriptedSetMessage(263, "not open", kScriptedWrite);
  ScriptedSetMessage(275, "no such file", kScriptedWrite);
  ASSERT_EQ(com::PutProperty(control_.Get(), id::Error, Variant::FromLong(263)), Result::kOk);
  // No argument, an omitted one and a zero all fall back on the code in the Error property, here
  // 263.
  EXPECT_EQ(CallString(id::CheckError), u"not open");
  EXPECT_EQ(CallString(id::CheckError, {Variant::Omitted()}), u"not open");
  std::int32_t code = 0;
  EXPECT_EQ(CallString(id::CheckError, {Variant::RefLong(&code)}), u"not open");
  // The fallback is not written back into the caller's variable.
  EXPECT_EQ(code, 0);
  code = 275;
  EXPECT_EQ(CallString(id::CheckError, {Variant::RefLong(&code)}), u"no such file");
  EXPECT_EQ(CallString(id::CheckError, {Variant::FromLong(275)}), u"no such file");
  EXPECT_EQ(code, 275);
}

TEST_F(ControlTest, ExtractorsWriteThroughByReferenceArguments) {
  ScriptedOn("where movie source", 0, "0 0 352 288", kScriptedWrite, 1);
  // The second query fails and writes nothing, yet the extractor returns 0; 346 shows only in the
  // Error property.
  ScriptedOn("where movie destination max", 346, "", kScriptedNothing, 1);
  std::int32_t width = 1;
  std::int32_t height = 2;
  EXPECT_EQ(
      CallLong(id::ExtractDefaultMovieSize, {Variant::RefLong(&width), Variant::RefLong(&height)}),
      0);
  EXPECT_EQ(width, 352);
  EXPECT_EQ(height, 288);
  std::int32_t left = 5;
  std::int32_t top = 6;
  EXPECT_EQ(
      CallLong(id::ExtractCurrentMovieSize, {Variant::RefLong(&left), Variant::RefLong(&top),
                                             Variant::RefLong(&width), Variant::RefLong(&height)}),
      0);
  EXPECT_EQ(width, 352);  // the area still holds the source reply
  EXPECT_EQ(height, 288);
  EXPECT_EQ(left, 5);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(ErrorProperty(), 346);
}

TEST_F(ControlTest, BooleansAndStringsComeBackTyped) {
  // The one mode "paused" feeds the next three reads; GetStatus capitalises it.
  ScriptedOn("status movie mode", 0, "paused", kScriptedWrite, 0);
  EXPECT_EQ(Call(id::IsMoviePaused, {}), Variant::FromBoolean(-1));
  EXPECT_EQ(Call(id::IsMoviePlaying, {}), Variant::FromBoolean(0));
  EXPECT_EQ(Call(id::GetStatus, {}), Variant::FromString(u"Paused"));
  // 7325 is 2 hours, 2 minutes and 5 seconds; the hours are not padded, minutes and seconds take
  // two digits.
  EXPECT_EQ(Call(id::SecondsAsTimeString, {Variant::FromLong(7325)}),
            Variant::FromString(u"2:02:05"));
}

TEST_F(ControlTest, DestroyingTheControlSendsNothing) {
  CallLong(id::PlayMovie);
  (void)com::Unadvise(control_.Get(), __cVideoPlayer::kIid, cookie_);
  control_.Reset();
  // A playing control is released without a stop or a close, so a host that wants the movie closed
  // calls CloseMovie first.
  EXPECT_EQ(Scripted::Commands(), std::vector<std::string>{"play movie"});
}

TEST_F(ControlTest, HandlerMayReleaseTheLastReferenceDuringAnEvent) {
  // A plain pointer, because the handler empties `control_` while the call is still running. The
  // object has to stay alive until PlayMovie returns, though no reference held by the test
  // remains.
  auto* raw = control_.Get();
  log_.on_event = [this](com::MemberId, std::span<const Variant>) {
    (void)com::Unadvise(control_.Get(), __cVideoPlayer::kIid, cookie_);
    control_.Reset();
  };
  EXPECT_EQ(com::CallMethod(raw, id::PlayMovie, {}), Result::kOk);
  EXPECT_FALSE(control_);
  EXPECT_EQ(log_.events, std::vector<com::MemberId>{event_id::Play});
}

TEST_F(ControlTest, TwoInstancesAddressTheSameAlias) {
  auto second = com::CreateObject(kVideoPlayerProgId);
  ASSERT_TRUE(second);
  EXPECT_EQ(com::CallMethod(second.Get(), id::CloseMovie, {}), Result::kOk);
  CallLong(id::CloseMovie);
  // The alias "movie" is fixed and not made per object, so either instance closes whatever the
  // other opened.
  EXPECT_EQ(Scripted::Commands(), (std::vector<std::string>{"close movie", "close movie"}));
}

}  // namespace
}  // namespace cinelark::testing
