// The class registry: write, read, remove, lookup order, and untrusted entry files.
#include "cinelark/com/registry.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_registry.h"

namespace cinelark::com {
namespace {

using testing::TempRegistry;

// Exercises the class registry, which keeps one small text file per class, through real files in
// the fixture's folders. Tests either write an entry through the API and read it back, or plant
// the file by hand to control its exact text and place. Lookup takes the per-user folder first,
// then the system-wide ones, and a failure is checked by its Result and often by LastErrorText as
// well.
constexpr Guid kClsid = Guid::Parse("{7C25A4C2-8496-4CAB-8BE8-E392C431A7F3}").value();

// Gives a complete entry that WriteClassEntry accepts: an absolute library path, a non-null clsid
// and single-line text. Refusal tests then spoil one field. The name is not checked here, so
// BadNameTest can pass an invalid one through.
ClassEntry SampleEntry(std::string prog_id = "Cinelark.Sample") {
  ClassEntry e;
  e.prog_id = std::move(prog_id);
  e.clsid = kClsid;
  e.library = "/opt/cinelark/lib/libSample.so";
  e.type_library = "Cinelark";
  e.type_library_major = 1;
  e.type_library_minor = 0;
  e.type_library_help = "Cinelark";
  e.default_interface = Guid::Parse("{5A1C9E77-2D3B-4F60-9C11-0A2B3C4D5E6F}").value();
  e.event_interface = Guid::Parse("{6B2DAF88-3E4C-4071-8D22-1B3C4D5E6F70}").value();
  e.is_control = true;
  return e;
}

// Compares field by field so that a failure shows which one was lost. A field added to ClassEntry
// needs a line here and a value other than its default in SampleEntry, or the round trip would not
// notice it missing.
void ExpectSameEntry(const ClassEntry& a, const ClassEntry& b) {
  EXPECT_EQ(a.prog_id, b.prog_id);
  EXPECT_EQ(a.clsid, b.clsid);
  EXPECT_EQ(a.library, b.library);
  EXPECT_EQ(a.type_library, b.type_library);
  EXPECT_EQ(a.type_library_major, b.type_library_major);
  EXPECT_EQ(a.type_library_minor, b.type_library_minor);
  EXPECT_EQ(a.type_library_help, b.type_library_help);
  EXPECT_EQ(a.default_interface, b.default_interface);
  EXPECT_EQ(a.event_interface, b.event_interface);
  EXPECT_EQ(a.is_control, b.is_control);
}

using Registry = TempRegistry;

TEST_F(Registry, WritesReadsAndRemovesAnEntry) {
  const ClassEntry written = SampleEntry();
  ASSERT_EQ(WriteClassEntry(written), Result::kOk) << LastErrorText();
  // The file name is the lower-cased name plus ".entry". That is how "CINELARK.sample" finds the
  // same file below, while the original spelling comes back from the stored entry.
  EXPECT_TRUE(std::filesystem::is_regular_file(UserDir() / "cinelark.sample.entry"));

  ClassEntry read;
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kOk) << LastErrorText();
  ExpectSameEntry(read, written);
  ASSERT_EQ(FindClassEntry("CINELARK.sample", &read), Result::kOk) << "names ignore case";
  EXPECT_EQ(read.prog_id, "Cinelark.Sample");

  EXPECT_EQ(RemoveClassEntry("Cinelark.Sample"), Result::kOk);
  EXPECT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kClassNotRegistered);
  EXPECT_NE(LastErrorText().find("not registered"), std::string::npos);
  // Removing an absent entry is no error, but kFalse still tells it apart from a removal that did
  // something.
  EXPECT_EQ(RemoveClassEntry("Cinelark.Sample"), Result::kFalse);
}

TEST_F(Registry, RewritingReplacesTheEntry) {
  ClassEntry e = SampleEntry();
  ASSERT_EQ(WriteClassEntry(e), Result::kOk);
  e.library = "/usr/lib/libOther.so";
  ASSERT_EQ(WriteClassEntry(e), Result::kOk);
  ClassEntry read;
  ASSERT_EQ(FindClassEntry(e.prog_id, &read), Result::kOk);
  EXPECT_EQ(read.library, "/usr/lib/libOther.so");
  // Counting everything in the folder catches a leftover temporary file as well as a second file
  // for the same class.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(UserDir()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file left behind";
}

TEST_F(Registry, UserEntryComesFirstThenSystemWide) {
  ClassEntry system = SampleEntry();
  system.library = "/usr/lib/libSystem.so";
  // Planted by hand because WriteClassEntry writes to the per-user folder. It has no progid line,
  // so the name can only come from the caller.
  WriteFile(SystemDir() / "cinelark.sample.entry",
            "clsid=" + kClsid.ToString() + "\nlibrary=/usr/lib/libSystem.so\n");
  ClassEntry read;
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kOk) << LastErrorText();
  EXPECT_EQ(read.library, "/usr/lib/libSystem.so");
  EXPECT_EQ(read.prog_id, "Cinelark.Sample");  // taken from the name asked for

  ASSERT_EQ(WriteClassEntry(SampleEntry()), Result::kOk);
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kOk);
  EXPECT_EQ(read.library, "/opt/cinelark/lib/libSample.so");

  // Removing works on the per-user entry only; the system-wide one shows again.
  EXPECT_EQ(RemoveClassEntry("Cinelark.Sample"), Result::kOk);
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kOk);
  EXPECT_EQ(read.library, "/usr/lib/libSystem.so");
}

TEST_F(Registry, FoldersFollowTheXdgVariables) {
  const testing::SavedEnv saved_home("HOME");
  const auto dirs = RegistrySearchDirs();
  // Besides the per-user and system-wide folders there is at least the installation's own, which
  // TheInstallationsOwnFolderIsSearchedLast checks.
  ASSERT_GE(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], UserDir());
  EXPECT_EQ(UserRegistryDir(), UserDir());
  EXPECT_EQ(dirs[1], SystemDir());

  setenv("XDG_DATA_HOME", "relative/path", 1);  // ignored, as the XDG rules say
  setenv("HOME", user_.c_str(), 1);
  // With the relative XDG_DATA_HOME ignored, the path falls back to .local/share under HOME.
  EXPECT_EQ(UserRegistryDir(), user_ / ".local/share/cinelark/registry");
}

TEST_F(Registry, RelativeLibraryPathsAreTakenFromTheEntrysFolder) {
  // An installed entry names its library relative to itself, so the tree can move.
  const std::string text = "clsid=" + kClsid.ToString() + "\nlibrary=";
  // The entry lies two folders below system_, so the two ".." steps lead back to system_ and the
  // library resolves to system_/lib/cinelark/libSample.so.
  WriteFile(SystemDir() / "cinelark.sample.entry", text + "../../lib/cinelark/libSample.so\n");
  ClassEntry read;
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kOk) << LastErrorText();
  EXPECT_EQ(read.library, (system_ / "lib/cinelark/libSample.so").string());

  // The per-user entry is resolved against its own folder, not the system-wide one.
  WriteFile(UserDir() / "cinelark.sample.entry", text + "./libUser.so\n");
  // The system-wide entry can stay in place, since the per-user one is found first.
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &read), Result::kOk) << LastErrorText();
  EXPECT_EQ(read.library, (UserDir() / "libUser.so").string());
}

TEST(RegistryPaths, ResolvesEntryLibraries) {
  struct Case {
    const char* dir;
    const char* library;
    const char* expected;
  };
  // The test creates none of these folders, so the results have to come from the path text alone.
  // In the first case three ".." steps take /p/share/cinelark/registry back to /p. In
  // "a//./b/../libC.so" the empty and "." parts vanish and "b/.." cancels out, which leaves
  // a/libC.so under /p/r.
  for (const Case& c : {
           Case{"/p/share/cinelark/registry", "../../../lib/cinelark/libC.so",
                "/p/lib/cinelark/libC.so"},
           Case{"/p/share/cinelark/registry", "/abs/libC.so", "/abs/libC.so"},
           Case{"/p/share/cinelark/registry", "libC.so", "/p/share/cinelark/registry/libC.so"},
           Case{"/p/r", "a//./b/../libC.so", "/p/r/a/libC.so"},
           Case{"/p/r", "", ""},  // left for the loader's own "not absolute" error
       }) {
    EXPECT_EQ(ResolveEntryLibrary(c.dir, c.library), c.expected) << c.dir << " + " << c.library;
  }
}

TEST(RegistryPaths, TheInstallationsOwnFolderIsSearchedLast) {
  // The folder is found from where libcinelark-com lies, whatever the XDG variables say.
  Dl_info info{};
  // Any function inside the library would do here: dladdr maps its address to the file it was
  // loaded from. Unlike many C calls it returns 0 on failure.
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&LastErrorText), &info), 0);
  const std::filesystem::path lib_dir = std::filesystem::path(info.dli_fname).parent_path();
  const testing::SavedEnv saved_dirs("XDG_DATA_DIRS");
  setenv("XDG_DATA_DIRS", "/nowhere/a:/nowhere/b", 1);
  const auto dirs = RegistrySearchDirs();
  // One per-user folder, the two from XDG_DATA_DIRS in their given order, then the installation's
  // own.
  ASSERT_EQ(dirs.size(), 4u);
  EXPECT_EQ(dirs[1], "/nowhere/a/cinelark/registry");
  EXPECT_EQ(dirs[2], "/nowhere/b/cinelark/registry");
  // Normalised because paths compare by their text: a ".." step in the relative part would make
  // the same folder look different.
  EXPECT_EQ(dirs[3],
            (lib_dir / CINELARK_TEST_DATADIR_FROM_LIBDIR / "cinelark/registry").lexically_normal());
}

// TempRegistry already derives from the gtest base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class BadNameTest : public TempRegistry, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadNameTest, CannotReachOutsideTheRegistry) {
  // An entry planted next to the registry folder must stay out of reach.
  WriteFile(root_ / "user/cinelark/evil.entry",
            "clsid=" + kClsid.ToString() + "\nlibrary=/tmp/evil.so\n");
  ClassEntry e = SampleEntry(GetParam());
  EXPECT_EQ(ValidateProgId(GetParam()), Result::kInvalidName);
  // The lookup writes into the same entry that is passed to WriteClassEntry next, so a failed
  // lookup must not leave a valid name in it.
  EXPECT_EQ(FindClassEntry(GetParam(), &e), Result::kInvalidName);
  EXPECT_EQ(WriteClassEntry(e), Result::kInvalidName);
  EXPECT_EQ(RemoveClassEntry(GetParam()), Result::kInvalidName);
  // The planted file creates only the parent folder, so the registry folder could exist only if
  // one of the refused calls had made it.
  EXPECT_FALSE(std::filesystem::exists(UserDir())) << "nothing written";
  EXPECT_TRUE(CreateObject(GetParam()) == nullptr);
}

// The names cover path steps and separators, an empty part between dots, a leading dot or digit,
// blanks, a control character, non-ASCII bytes and excess length. The last three literals join
// into one long name.
INSTANTIATE_TEST_SUITE_P(Registry, BadNameTest,
                         ::testing::Values("", "../evil", "..", "a/b", "Cinelark..Sample",
                                           "/etc/passwd", ".hidden", "with space", "tab\tname",
                                           "caf\xC3\xA9", "9Digits", "a\\b",
                                           "Averyveryveryveryveryveryveryveryveryveryveryvery"
                                           "longnamethatgoesonandonandonandonandonandonandon"
                                           "andonandonandonandonbeyondthelimit"));

TEST_F(Registry, RefusesValuesThatWouldNotReadBack) {
  ClassEntry e = SampleEntry();
  // Relative paths are accepted when reading an entry but not when writing one: this would read
  // back as a path under the registry folder, not as the value given.
  e.library = "relative/libSample.so";
  EXPECT_EQ(WriteClassEntry(e), Result::kInvalidArgument);
  e = SampleEntry();
  // The format has one key per line, so the text after the break would become a line without an
  // equals sign, which the reader refuses.
  e.type_library_help = "two\nlines";
  EXPECT_EQ(WriteClassEntry(e), Result::kInvalidArgument);
  e = SampleEntry();
  e.clsid = Guid();
  EXPECT_EQ(WriteClassEntry(e), Result::kInvalidArgument);
}

// The text is a std::string because one case holds a nul byte. PrintTo makes gtest show the short
// label instead of the raw contents.
struct MalformedCase {
  const char* what;
  std::string text;
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }
};

class MalformedEntryTest : public TempRegistry,
                           public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedEntryTest, IsAClearError) {
  WriteFile(UserDir() / "cinelark.sample.entry", GetParam().text);
  ClassEntry e;
  EXPECT_EQ(FindClassEntry("Cinelark.Sample", &e), Result::kMalformedEntry);
  // The message has to name the file, so that a user knows which entry to repair.
  EXPECT_NE(LastErrorText().find("cinelark.sample.entry"), std::string::npos) << LastErrorText();
  EXPECT_TRUE(CreateObject("Cinelark.Sample") == nullptr);
}

// The smallest entry that is accepted. Most cases append one bad line to it, so the refusal can be
// traced to that line.
const std::string kGood = "clsid=" + kClsid.ToString() + "\nlibrary=/usr/lib/libX.so\n";

// The nul case passes its length, 17, because a plain literal would end at the nul and leave a
// valid line. A version needs both parts, so "1" alone fails, and 70000 is more than 16 bits can
// hold. The progid cases show that a stored name must be valid and match the one asked for.
INSTANTIATE_TEST_SUITE_P(
    Registry, MalformedEntryTest,
    ::testing::Values(
        MalformedCase{"empty file", ""}, MalformedCase{"no equals sign", kGood + "garbage line\n"},
        MalformedCase{"no clsid", "library=/usr/lib/libX.so\n"},
        MalformedCase{"no library", "clsid=" + kClsid.ToString() + "\n"},
        MalformedCase{"bad guid", "clsid={nope}\nlibrary=/usr/lib/libX.so\n"},
        MalformedCase{"null clsid", "clsid={00000000-0000-0000-0000-000000000000}\nlibrary=/x\n"},
        MalformedCase{"key twice", kGood + "library=/usr/lib/libY.so\n"},
        MalformedCase{"bad version", kGood + "typelib.version=1\n"},
        MalformedCase{"version overflow", kGood + "typelib.version=70000.0\n"},
        MalformedCase{"bad control flag", kGood + "control=maybe\n"},
        MalformedCase{"nul byte", kGood + std::string("typelib.help=a\0b\n", 17)},
        MalformedCase{"line too long", kGood + "typelib.help=" + std::string(5000, 'x') + "\n"},
        MalformedCase{"file too large", kGood + std::string(70000, '#')},
        MalformedCase{"names another class", kGood + "progid=Other.Class\n"},
        MalformedCase{"bad progid", kGood + "progid=../x\n"}));

TEST_F(Registry, ToleratesCommentsBlankLinesCrLfAndUnknownKeys) {
  // With CRLF endings, a carriage return left in place would spoil the clsid and become part of
  // the library path. The unknown key must be skipped, not refused, unlike a line without an
  // equals sign.
  WriteFile(UserDir() / "cinelark.sample.entry",
            "# comment\r\n\r\nfuture.key=whatever\r\nclsid=" + kClsid.ToString() +
                "\r\nlibrary=/usr/lib/libX.so\r\ncontrol=yes\r\n");
  ClassEntry e;
  ASSERT_EQ(FindClassEntry("Cinelark.Sample", &e), Result::kOk) << LastErrorText();
  EXPECT_EQ(e.library, "/usr/lib/libX.so");
  EXPECT_TRUE(e.is_control);
}

TEST_F(Registry, AFolderOrFifoInPlaceOfAnEntryIsRefusedWithoutHanging) {
  std::filesystem::create_directories(UserDir() / "cinelark.sample.entry");
  ClassEntry e;
  EXPECT_EQ(FindClassEntry("Cinelark.Sample", &e), Result::kMalformedEntry);
  std::filesystem::remove(UserDir() / "cinelark.sample.entry");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a plain open would hang the test. The folder had to go first because mkfifo fails on an
  // existing path.
  ASSERT_EQ(mkfifo((UserDir() / "cinelark.sample.entry").c_str(), 0600), 0);
  EXPECT_EQ(FindClassEntry("Cinelark.Sample", &e), Result::kMalformedEntry);
}

TEST_F(Registry, WriteFailsClearlyWhenTheFolderCannotBeMade) {
  // A regular file in the way stops the folder from being created even for root, whom permission
  // bits would not stop.
  WriteFile(user_ / "cinelark", "a file where the folder should be");
  EXPECT_EQ(WriteClassEntry(SampleEntry()), Result::kWriteFailed);
  EXPECT_FALSE(LastErrorText().empty());
}

}  // namespace
}  // namespace cinelark::com
