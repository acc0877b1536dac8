// The video windows against a real X server (Xvfb in the test run), checked through a
// second client that plays the host.
#include "video_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "window_fixture.h"

namespace cinelark::mci::x11 {

namespace {

using namespace std::chrono_literals;
using testing::Op;
using testing::RowName;
using testing::StateStep;
using testing::VideoWindowTest;

// A child is mapped on creation, with no call to Show. The parent's own place, 50,60, must not
// appear in the child's geometry, which is relative to the parent and so starts at 0,0.
TEST_F(VideoWindowTest, ChildIsCreatedInsideTheParentAtOriginWithItsSize) {
  const xcb_window_t parent = host_.CreateWindow(50, 60, 400, 300);
  std::unique_ptr<Window> child;
  ASSERT_EQ(Window::CreateChild(parent, {320, 240}, child), Error::kNone);
  const auto id = static_cast<xcb_window_t>(child->Id());
  EXPECT_EQ(host_.ParentOf(id), parent);
  EXPECT_EQ(host_.ChildrenOf(parent), std::vector<xcb_window_t>{id});
  EXPECT_EQ(GeometryOf(*child), (Rect{0, 0, 320, 240}));
  EXPECT_EQ(MapStateOf(*child), MapState::kViewable);
  EXPECT_EQ(child->GetKind(), Window::Kind::kChild);
  child.reset();
  // Checked at once, without polling: the destructor must not return before the server has
  // destroyed the window.
  EXPECT_FALSE(host_.Exists(id)) << "destroyed before the destructor returned";
  host_.DestroyWindow(parent);
}

// X calls a mapped window unviewable while an ancestor is unmapped. The last argument of
// CreateWindow leaves the parent unmapped, so the result tells a mapped child from an unmapped
// one.
TEST_F(VideoWindowTest, ChildOfAnUnmappedParentIsUnviewable) {
  const xcb_window_t parent = host_.CreateWindow(0, 0, 100, 100, false);
  std::unique_ptr<Window> child;
  ASSERT_EQ(Window::CreateChild(parent, {10, 10}, child), Error::kNone);
  EXPECT_EQ(MapStateOf(*child), MapState::kUnviewable);
  child.reset();
  host_.DestroyWindow(parent);
}

struct BadCreate {
  const char* name;
  // As 0 stands for the real parent, a row cannot test 0 itself as a parent id.
  std::uint64_t parent;  // 0 = a real parent
  Size size;
  Error expected;
};

void PrintTo(const BadCreate& row, std::ostream* os) { *os << row.name; }

class ChildCreationErrors : public VideoWindowTest,
                            public ::testing::WithParamInterface<BadCreate> {};

TEST_P(ChildCreationErrors, AreReportedAndNothingIsMade) {
  const xcb_window_t real = host_.CreateWindow(0, 0, 100, 100);
  const BadCreate& row = GetParam();
  std::unique_ptr<Window> child;
  EXPECT_EQ(Window::CreateChild(row.parent ? row.parent : real, row.size, child), row.expected);
  EXPECT_EQ(child, nullptr);
  // The real parent is checked in every row, so a window made before the size was refused would
  // show up here.
  EXPECT_TRUE(host_.ChildrenOf(real).empty());
  host_.DestroyWindow(real);
}

// 0x100000001 cut to 32 bits would be 1, so the id must be refused before it is narrowed. A width
// of 40000 would fit an unsigned 16-bit field and is still refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChildCreationErrors,
    ::testing::Values(BadCreate{"NoSuchWindow", 0x7ffffff0u, {10, 10}, Error::kBadWindow},
                      BadCreate{"IdWiderThan32Bits", 0x100000001ull, {10, 10}, Error::kBadWindow},
                      BadCreate{"ZeroWidth", 0, {0, 10}, Error::kBadValue},
                      BadCreate{"NegativeHeight", 0, {10, -5}, Error::kBadValue},
                      BadCreate{"TooWide", 0, {40000, 10}, Error::kBadValue}),
    RowName<BadCreate>);

// The server destroys a window's children with it, so the Window object outlives its X window
// here. Each later call must return kBadWindow, and the destructor must cope with an id that no
// longer exists.
TEST_F(VideoWindowTest, ParentDestroyedFirstGivesBadWindowNotACrash) {
  const xcb_window_t parent = host_.CreateWindow(0, 0, 200, 200);
  std::unique_ptr<Window> child;
  ASSERT_EQ(Window::CreateChild(parent, {100, 100}, child), Error::kNone);
  host_.DestroyWindow(parent);
  EXPECT_EQ(child->Move(5, 5), Error::kBadWindow);
  Rect r;
  EXPECT_EQ(child->Geometry(r), Error::kBadWindow);
  EXPECT_EQ(child->Show(), Error::kBadWindow);
  child.reset();  // the X window is already gone: must not end the process
  // The connection must have survived the errors above.
  EXPECT_TRUE(DisplayAvailable());
}

struct Placement {
  const char* name;
  Rect start;
  // kMove reads only x and y of arg, kResize only width and height, and kSet all four; the rows
  // leave the unused ones 0.
  enum { kMove, kResize, kSet } op;
  Rect arg;
  Error error;
  Rect expected;
};

void PrintTo(const Placement& row, std::ostream* os) { *os << row.name; }

class Placements : public VideoWindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(Placements, AreReadBackFromTheServer) {
  const Placement& row = GetParam();
  const xcb_window_t parent = host_.CreateWindow(0, 0, 800, 600);
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateChild(parent, {row.start.width, row.start.height}, w), Error::kNone);
  // CreateChild takes a size but no place, so the start position needs a move of its own.
  ASSERT_EQ(w->Move(row.start.x, row.start.y), Error::kNone);
  // No row expects kFailed, so an op that the switch does not handle fails the test.
  Error error = Error::kFailed;
  switch (row.op) {
    case Placement::kMove:
      error = w->Move(row.arg.x, row.arg.y);
      break;
    case Placement::kResize:
      error = w->Resize({row.arg.width, row.arg.height});
      break;
    case Placement::kSet:
      error = w->SetGeometry(row.arg);
      break;
  }
  EXPECT_EQ(error, row.error);
  // A refused change must leave the window as it was: SetOutOfRange asks for x 70000 and a size of
  // 10 by 10, and the window stays at 1,2 with 320 by 240.
  EXPECT_EQ(GeometryOf(*w), row.expected);
  Rect same;
  // The free function, given only the id, must agree with the window object.
  EXPECT_EQ(WindowGeometry(w->Id(), same), Error::kNone);
  EXPECT_EQ(same, row.expected);
  w.reset();
  host_.DestroyWindow(parent);
}

// clang-format off
const Placement kPlacements[] = {
    {"Move",                {0, 0, 320, 240},   Placement::kMove,   {30, 40, 0, 0},     Error::kNone,     {30, 40, 320, 240}},
    {"MoveNegative",        {10, 10, 320, 240}, Placement::kMove,   {-20, -30, 0, 0},   Error::kNone,     {-20, -30, 320, 240}},
    {"ResizeKeepsPosition", {15, 25, 320, 240}, Placement::kResize, {0, 0, 640, 480},   Error::kNone,     {15, 25, 640, 480}},
    {"SetAll",              {0, 0, 320, 240},   Placement::kSet,    {5, 6, 100, 50},    Error::kNone,     {5, 6, 100, 50}},
    {"ResizeToZeroRefused", {1, 2, 320, 240},   Placement::kResize, {0, 0, 0, 100},     Error::kBadValue, {1, 2, 320, 240}},
    {"SetOutOfRange",       {1, 2, 320, 240},   Placement::kSet,    {70000, 0, 10, 10}, Error::kBadValue, {1, 2, 320, 240}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, Placements, ::testing::ValuesIn(kPlacements), RowName<Placement>);

// Show and restore are each tried from both the hidden and the minimised state. Every step starts
// where the last one ended, so the order matters. The third value is true only right after
// kMinimize. Starting with kHide suits both users of the list: a child begins mapped, a top-level
// window unmapped.
const std::vector<StateStep> kStateSteps = {
    {Op::kHide, MapState::kUnmapped, false},    {Op::kShow, MapState::kViewable, false},
    {Op::kMinimize, MapState::kUnmapped, true}, {Op::kRestore, MapState::kViewable, false},
    {Op::kMinimize, MapState::kUnmapped, true}, {Op::kShow, MapState::kViewable, false},
    {Op::kHide, MapState::kUnmapped, false},    {Op::kRestore, MapState::kViewable, false},
};

TEST_F(VideoWindowTest, ChildHideShowMinimizeRestore) {
  const xcb_window_t parent = host_.CreateWindow(0, 0, 200, 200);
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateChild(parent, {50, 50}, w), Error::kNone);
  RunStates(*w, kStateSteps);
  // The child goes before its parent, so that its destructor still finds its X window.
  w.reset();
  host_.DestroyWindow(parent);
}

// Without a window manager (Xvfb alone) minimising a top-level window unmaps it.
TEST_F(VideoWindowTest, TopLevelStartsHiddenAndFollowsStateChanges) {
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateTopLevel("clip.mp4", {320, 240}, w), Error::kNone);
  // Unlike a child, a top-level window stays unmapped until it is shown.
  EXPECT_EQ(MapStateOf(*w), MapState::kUnmapped);
  // Holds while no window manager runs; one that reparents windows would put a frame between this
  // window and the root.
  EXPECT_EQ(host_.ParentOf(static_cast<xcb_window_t>(w->Id())), host_.Root());
  EXPECT_EQ(GeometryOf(*w), (Rect{0, 0, 320, 240}));
  RunStates(*w, kStateSteps);
}

struct Title {
  const char* name;
  std::string given;
  // The text expected in both properties, _NET_WM_NAME and WM_NAME.
  std::string net_wm_name;
  // STRING for a plain ASCII title, UTF8_STRING once the stored text has other characters,
  // replacement characters included.
  const char* wm_name_type;
};

void PrintTo(const Title& row, std::ostream* os) { *os << row.name; }

class Titles : public VideoWindowTest, public ::testing::WithParamInterface<Title> {};

TEST_P(Titles, AreSetInBothNameProperties) {
  const Title& row = GetParam();
  std::unique_ptr<Window> w;
  ASSERT_EQ(Window::CreateTopLevel(row.given, {64, 48}, w), Error::kNone);
  const auto id = static_cast<xcb_window_t>(w->Id());
  std::string type;
  EXPECT_EQ(host_.Property(id, "_NET_WM_NAME", &type), row.net_wm_name);
  EXPECT_EQ(type, "UTF8_STRING");
  EXPECT_EQ(host_.Property(id, "WM_NAME", &type), row.net_wm_name);
  EXPECT_EQ(type, row.wm_name_type);
  ASSERT_EQ(w->SetTitle("renamed"), Error::kNone);
  EXPECT_EQ(host_.Property(id, "_NET_WM_NAME", nullptr), "renamed");
}

// Each byte that is not part of valid UTF-8 becomes its own U+FFFD, the bytes EF BF BD: C0 AF
// gives two, the surrogate ED A0 80 three and the cut-off E6 98 two. The literals are split before
// b because a hex escape takes in every hex digit that follows, and b is one.
INSTANTIATE_TEST_SUITE_P(
    Rows, Titles,
    ::testing::Values(
        Title{"Ascii", "my clip.mp4", "my clip.mp4", "STRING"},
        Title{"Utf8", "Fl\xC3\xBCgel \xE6\x98\xA0\xE7\x94\xBB.webm",
              "Fl\xC3\xBCgel \xE6\x98\xA0\xE7\x94\xBB.webm", "UTF8_STRING"},
        Title{"Latin1BytesReplaced", "caf\xE9.mpg", "caf\xEF\xBF\xBD.mpg", "UTF8_STRING"},
        Title{"OverlongAndSurrogateReplaced",
              "a\xC0\xAF"
              "b\xED\xA0\x80",
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
              "UTF8_STRING"},
        Title{"TruncatedSequenceReplaced", "x\xE6\x98", "x\xEF\xBF\xBD\xEF\xBF\xBD", "UTF8_STRING"},
        Title{"QuotesKeptAsText", "say \"close all\".avi", "say \"close all\".avi", "STRING"}),
    RowName<Title>);

TEST_F(VideoWindowTest, OnlyTopLevelWindowsTakeATitle) {
  const xcb_window_t parent = host_.CreateWindow(0, 0, 100, 100);
  std::unique_ptr<Window> child;
  ASSERT_EQ(Window::CreateChild(parent, {10, 10}, child), Error::kNone);
  EXPECT_EQ(child->SetTitle("x"), Error::kFailed);
  // The refused call must not have set the property either.
  EXPECT_FALSE(host_.Property(static_cast<xcb_window_t>(child->Id()), "WM_NAME", nullptr));
  child.reset();
  host_.DestroyWindow(parent);
}

TEST_F(VideoWindowTest, ScreenSizeIsTheRootWindowSize) {
  Size size;
  ASSERT_EQ(ScreenSize(size), Error::kNone);
  Rect root;
  ASSERT_EQ(WindowGeometry(host_.Root(), root), Error::kNone);
  EXPECT_EQ(size.width, root.width);
  EXPECT_EQ(size.height, root.height);
  // Without this, two sizes of 0 would pass as equal.
  EXPECT_GT(size.width, 0);
}

// WindowGeometry must work on windows that this library did not make, and must report an id that
// names no window as an error.
TEST_F(VideoWindowTest, ForeignWindowGeometryAndNonWindows) {
  const xcb_window_t host = host_.CreateWindow(70, 80, 333, 222);
  Rect r;
  ASSERT_EQ(WindowGeometry(host, r), Error::kNone);
  EXPECT_EQ(r, (Rect{70, 80, 333, 222}));
  host_.DestroyWindow(host);
  EXPECT_EQ(WindowGeometry(host, r), Error::kBadWindow);
  EXPECT_EQ(WindowGeometry(0, r), Error::kBadWindow);
  // Cut to 32 bits this id would be 0, so it must be refused at its full width.
  EXPECT_EQ(WindowGeometry(1ull << 40, r), Error::kBadWindow);
}

// The list is kept by hand: an error added to the enum is checked only once it is named here too.
// The comparison is with the text that stands for an unknown error, so a value without a
// description of its own is caught.
TEST(VideoWindowErrors, DescribeNamesEveryError) {
  for (Error e :
       {Error::kNone, Error::kNoDisplay, Error::kBadWindow, Error::kBadValue, Error::kFailed}) {
    EXPECT_STRNE(Describe(e), "unknown X error");
  }
}

}  // namespace
}  // namespace cinelark::mci::x11
