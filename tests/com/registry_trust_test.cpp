// Trust: CreateObject loads only what nobody but the user and root could have put in
// place: the entry, the library (symlinks followed) and every folder on their paths.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cinelark/com.h"
#include "temp_registry.h"
#include "test_server.h"

namespace cinelark::com {
namespace {

namespace fs = std::filesystem;
namespace ts = test_server;
using testing::TempRegistry;

// Not the user running the tests, nor root.
constexpr uid_t kOtherUser = 65534;

class TrustTest : public TempRegistry {
 public:
  using TempRegistry::UserDir;

  void SetUp() override {
    TempRegistry::SetUp();
    entry_ = UserDir() / "cinelark.testserver.entry";
  }

  // A copy of the test server library of its own, so that a refused load can be told from
  // an earlier one (RTLD_NOLOAD), with the given mode.
  fs::path CopyLibrary(const fs::path& folder, mode_t mode = 0755) {
    fs::create_directories(folder);
    fs::path copy = folder / "libtrust-server.so";
    fs::copy_file(CINELARK_TEST_SERVER, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(::chmod(copy.c_str(), mode), 0);
    return copy;
  }
  fs::path Folder(const std::string& name, mode_t mode) {
    fs::path folder = root_ / name;
    fs::create_directories(folder);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    return folder;
  }
  void Register(const fs::path& library) {
    WriteFile(entry_, "clsid=" + ts::kClsid.ToString() + "\nlibrary=" + library.string() + "\n");
    ASSERT_EQ(::chmod(entry_.c_str(), 0644), 0);
  }
  static bool Loaded(const fs::path& library) {
    void* h = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
  }

  const fs::path& Entry() const { return entry_; }

 private:
  fs::path entry_;
};

// One way of planting code: the modes and owners of the library, the entry and their
// folders; everything else as a careful user would have it.
struct TrustCase {
  const char* what;
  const char* text;  // expected in the error text
  mode_t library_folder = 0755;
  mode_t library = 0755;
  mode_t link_folder = 0;  // not 0: the entry names a symlink, in a folder of this mode
  mode_t entry = 0644;
  mode_t registry_folder = 0755;
  bool entry_planted = false;  // the entry is a symlink to a file in a world-writable folder
  // Given to another user, which only root can do.
  bool library_given_away = false;
  bool library_folder_given_away = false;
  bool entry_given_away = false;
  friend void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.what; }
};

class RefusedTest : public TrustTest, public ::testing::WithParamInterface<TrustCase> {
 protected:
  // Sets the case up and returns the library that must then not be loaded.
  fs::path Arrange(const TrustCase& c) {
    const fs::path folder = Folder("lib", c.library_folder);
    fs::path library = CopyLibrary(folder, c.library);
    fs::path named = library;
    if (c.link_folder) {
      named = Folder("links", c.link_folder) / "libserver.so";
      fs::create_symlink(library, named);
    }
    Register(named);
    EXPECT_EQ(::chmod(Entry().c_str(), c.entry), 0);
    EXPECT_EQ(::chmod(UserDir().c_str(), c.registry_folder), 0);
    if (c.entry_planted) {
      const fs::path planted = Folder("open", 0777) / "planted.entry";
      fs::rename(Entry(), planted);
      fs::create_symlink(planted, Entry());
    }
    if (c.library_given_away) {
      EXPECT_EQ(::chown(library.c_str(), kOtherUser, 0), 0);
    }
    if (c.library_folder_given_away) {
      EXPECT_EQ(::chown(folder.c_str(), kOtherUser, 0), 0);
    }
    if (c.entry_given_away) {
      EXPECT_EQ(::chown(Entry().c_str(), kOtherUser, 0), 0);
    }
    return library;
  }
};

TEST_P(RefusedTest, LoadsNothingAndSaysWhatToDo) {
  const TrustCase& c = GetParam();
  if ((c.library_given_away || c.library_folder_given_away || c.entry_given_away) &&
      geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  const fs::path library = Arrange(c);
  Result r = Result::kOk;
  EXPECT_EQ(CreateObject(ts::kProgId, &r), nullptr);
  EXPECT_EQ(r, Result::kNotTrusted) << ResultName(r) << ": " << LastErrorText();
  const std::string text = LastErrorText();
  EXPECT_NE(text.find(c.text), std::string::npos) << text;
  EXPECT_NE(text.find("not loaded"), std::string::npos) << text;
  EXPECT_TRUE(text.find("chmod") != std::string::npos || text.find("chown") != std::string::npos)
      << text;
  EXPECT_FALSE(Loaded(library)) << library;
  const void* data = nullptr;
  std::size_t size = 0;
  EXPECT_EQ(GetClassResource(ts::kProgId, ts::kResourceId, &data, &size), Result::kNotTrusted);
  EXPECT_FALSE(Loaded(library)) << library;
}

INSTANTIATE_TEST_SUITE_P(
    Trust, RefusedTest,
    ::testing::Values(
        TrustCase{.what = "library in a world-writable folder",
                  .text = "/lib\" on the path to library",
                  .library_folder = 0777},
        TrustCase{.what = "library through a symlink into a world-writable folder",
                  .text = "/lib\" on the path to library",
                  .library_folder = 0777,
                  .link_folder = 0755},
        TrustCase{.what = "symlink in a world-writable folder to a good library",
                  .text = "/links\" on the path to library",
                  .link_folder = 0777},
        TrustCase{.what = "group-writable library",
                  .text = "writable by its group or others (mode 0775)",
                  .library = 0775},
        TrustCase{.what = "world-writable library",
                  .text = "writable by its group or others (mode 0757)",
                  .library = 0757},
        TrustCase{.what = "world-writable entry", .text = "registry entry", .entry = 0666},
        TrustCase{.what = "group-writable entry", .text = "registry entry", .entry = 0664},
        TrustCase{.what = "entry through a symlink into a world-writable folder",
                  .text = "/open\" on the path to registry entry",
                  .entry_planted = true},
        TrustCase{.what = "world-writable registry folder",
                  .text = "/cinelark/registry\" on the path to registry entry",
                  .registry_folder = 0777},
        TrustCase{.what = "library owned by another user",
                  .text = "is owned by user ID 65534",
                  .library_given_away = true},
        TrustCase{.what = "folder of the library owned by another user",
                  .text = "/lib\" on the path to library",
                  .library_folder_given_away = true},
        TrustCase{.what = "entry owned by another user",
                  .text = "registry entry",
                  .entry_given_away = true}));

// Sticky world-writable folders (as /tmp) and group-writable ones are fine, as are
// symlinks that stay within trusted folders.
TEST_F(TrustTest, StickyAndGroupWritableFoldersAndTrustedSymlinksLoad) {
  const fs::path sticky = CopyLibrary(Folder("sticky", 01777) / "group");
  ASSERT_EQ(::chmod(sticky.parent_path().c_str(), 0775), 0);
  const fs::path link = Folder("links", 0755) / "libserver.so";
  fs::create_symlink("../sticky/./group/libtrust-server.so", link);
  Register(link);
  ComPtr<IDispatch> object = CreateObject(ts::kProgId);
  EXPECT_TRUE(object) << LastErrorText();
  EXPECT_TRUE(Loaded(sticky));
}

// What held before trust was checked still holds, each with a clear text.
TEST_F(TrustTest, UnresolvablePathsAreClearErrors) {
  const fs::path loop = root_ / "loop.so";
  fs::create_symlink(loop, loop);
  Register(loop);
  Result r = Result::kOk;
  EXPECT_EQ(CreateObject(ts::kProgId, &r), nullptr);
  EXPECT_EQ(r, Result::kLoadFailed);
  EXPECT_NE(LastErrorText().find("symbolic links"), std::string::npos) << LastErrorText();

  const fs::path file = root_ / "file";
  WriteFile(file, "not a folder");
  Register(file / "lib.so");
  EXPECT_EQ(CreateObject(ts::kProgId, &r), nullptr);
  EXPECT_EQ(r, Result::kLoadFailed);
  EXPECT_NE(LastErrorText().find("Not a directory"), std::string::npos) << LastErrorText();

  Register(Folder("a-folder", 0755));
  EXPECT_EQ(CreateObject(ts::kProgId, &r), nullptr);
  EXPECT_EQ(r, Result::kLoadFailed);

  fs::remove(Entry());
  fs::create_symlink(Entry(), Entry());
  ClassEntry e;
  EXPECT_EQ(FindClassEntry(ts::kProgId, &e), Result::kMalformedEntry);
  EXPECT_NE(LastErrorText().find("registry entry"), std::string::npos) << LastErrorText();
}

}  // namespace
}  // namespace cinelark::com
