// Every bad file gets a code with a clear text within a few seconds, leaves nothing open,
// and the next good open works.
#include "support/bad_media.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/service_calls.h"

namespace cinelark::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int32_t kInvalidFile = 296;
constexpr std::int32_t kFileNotFound = 275;
constexpr std::int32_t kInvalidDeviceName = 263;
// The service gives up on an open that has not prerolled after 5 s and answers with an
// error then; an open may take that long on a loaded machine (5.06 s was seen), so the
// bound that catches a hang allows the service's own deadline and 2 s more.
const auto kOpenBound = (5s + 2s) * kSlowdown;

class BadMediaOpen : public ::testing::TestWithParam<BadMediaCase> {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "cinelark-bad-media-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    file_ = dir_ / ("case" + GetParam().extension);
    GetParam().make(file_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (fs::exists(file_, ignored)) fs::permissions(file_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  fs::path dir_, file_;
};

void ExpectCode(Expect expect, const Result& r) {
  switch (expect) {
    case Expect::kInvalid:
      EXPECT_EQ(r.code, kInvalidFile) << Describe(r);
      break;
    case Expect::kNotFound:
      EXPECT_EQ(r.code, kFileNotFound) << Describe(r);
      break;
    case Expect::kFails:
      EXPECT_NE(r.code, 0);
      break;
    case Expect::kOpens:
      EXPECT_EQ(r.code, 0) << Describe(r);
      break;
    case Expect::kEither:
      break;
  }
}

// A file that opened must also play, answer and close.
void PlayBriefly(const std::string& alias) {
  EXPECT_EQ(Send("play " + alias).code, 0);
  std::this_thread::sleep_for(150ms);
  const Result mode = Send("status " + alias + " mode");
  EXPECT_EQ(mode.code, 0) << Describe(mode);
  EXPECT_EQ(Send("status " + alias + " length").code, 0);
  EXPECT_EQ(Send("close " + alias).code, 0);
}

TEST_P(BadMediaOpen, GivesAClearCodeQuicklyAndTheNextGoodOpenWorks) {
  if (GetParam().meaningless_as_root && ::geteuid() == 0) {
    GTEST_SKIP() << "running as root, which reads a file whatever its mode bits";
  }
  const Result r = Send("open " + Quoted(file_.string()) + " type mpegvideo alias bad");
  EXPECT_LT(r.took, kOpenBound) << "open took " << r.took.count() << " ms";
  ExpectCode(GetParam().expect, r);
  if (r.code == 0) {
    PlayBriefly("bad");
  } else {
    EXPECT_FALSE(ErrorText(r.code).empty()) << "code " << r.code << " has no text";
    EXPECT_EQ(Send("status bad mode").code, kInvalidDeviceName) << "a failed open left a device";
  }

  const Result good =
      Send("open " + Quoted(MediaFile("clip320.mp4")) + " type mpegvideo alias good");
  ASSERT_EQ(good.code, 0) << Describe(good);
  EXPECT_LT(good.took, kOpenBound);
  EXPECT_EQ(Send("status good mode").reply, "stopped");
  EXPECT_EQ(Send("close good").code, 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadMediaOpen, ::testing::ValuesIn(BadMediaCases()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace cinelark::reliability
