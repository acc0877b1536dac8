// A movie opened into the control's surface follows the surface's window when Qt makes it
// anew under another id: which command each way of opening leads to, and none once the
// movie is closed, failed to open, or shows in a window of its own.
#include <gtest/gtest.h>

#include <functional>

#include "members_fixture.h"

namespace cinelark::testing {
namespace {

struct SurfaceCase {
  const char* name;
  std::function<void(VideoPlayerMembers&)> open;
  std::vector<Rule> rules;  // what the scripted service answers
  std::string sent;         // after the change, "" for nothing
  friend void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }
};

class SurfaceChangeTest : public MembersTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceChangeTest, TheOpenMovieFollowsTheNewWindow) {
  const SurfaceCase& c = GetParam();
  Script(c.rules);
  c.open(members_);
  const std::size_t before = Scripted::Commands().size();
  site_.handle = 777;
  members_.SurfaceChanged();
  const std::vector<std::string> commands = Scripted::Commands();
  if (c.sent.empty()) {
    EXPECT_EQ(commands.size(), before);
  } else {
    ASSERT_EQ(commands.size(), before + 1);
    EXPECT_EQ(commands.back(), c.sent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Opens, SurfaceChangeTest,
    ::testing::Values(
        SurfaceCase{"ChildOfTheSurface",
                    [](VideoPlayerMembers& m) { m.OpenMovieWindow(u"a.mp4", 0); },
                    {},
                    "window movie parent 777"},
        SurfaceCase{"StraightIntoTheSurface",
                    [](VideoPlayerMembers& m) {
                      m.SetFilename(u"a.mp4");
                      m.OpenMovie();
                    },
                    {},
                    "window movie handle 777"},
        SurfaceCase{"WindowOfItsOwn",
                    [](VideoPlayerMembers& m) { m.OpenMovieWindow(u"a.mp4", -1); },
                    {},
                    ""},
        SurfaceCase{"Closed",
                    [](VideoPlayerMembers& m) {
                      m.OpenMovieWindow(u"a.mp4", 0);
                      m.CloseMovie();
                    },
                    {},
                    ""},
        SurfaceCase{
            "OpenFailed",
            [](VideoPlayerMembers& m) { m.OpenMovieWindow(u"a.mp4", 0); },
            {Rule("open \"a.mp4\" type mpegvideo alias movie parent 12345 style child ", 275)},
            ""}),
    [](const ::testing::TestParamInfo<SurfaceCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace cinelark::testing
