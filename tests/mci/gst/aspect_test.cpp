// set DEV aspect stretch|keep|crop, checked by what the X server shows: a 4:3 and a
// portrait clip put into a 16:9 destination (640x360) inside a host window, through the
// service's entry points. The clips show luma 235 inside a frame of luma 110 that is 1/8
// of the picture wide on every side, so each point of the destination tells whether it
// shows a black bar, the picture's frame or its inside:
//   stretch  the frame on all four sides of the destination;
//   keep     black bars beside the picture (both clips are narrower than 16:9), the
//            frame at its top;
//   crop     the picture's width fills the destination and exactly its top and bottom
//            eighth (4:3) or more (portrait) is cut, so the inside reaches the top edge.
// With `put source at` only that part of the picture is laid out so, and nothing of the
// rest shows, not even in the bars.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../service_client.h"
#include "x_probe.h"

namespace cinelark::testing {
namespace {

using mci::test::Eventually;
using mci::test::XProbe;

constexpr int kWidth = 640, kHeight = 360, kStep = 4;

enum class Shade { kBlack, kFrame, kInside };

const char* Describe(Shade shade) {
  return shade == Shade::kBlack ? "black" : shade == Shade::kFrame ? "the frame" : "the inside";
}

Shade ShadeOf(double luma) {
  if (luma < 50) return Shade::kBlack;
  return luma < 170 ? Shade::kFrame : Shade::kInside;
}

struct Point {
  int x, y;  // in the destination, multiples of kStep
  Shade shade;
};

enum class Order { kPutThenAspect, kAspectThenPut, kKeepThenAspect };

struct AspectCase {
  const char* name;
  const char* file;
  const char* aspect;
  std::vector<Point> points;
  bool handle = false;  // `handle` mode: the destination is an inner window at 16,16
  Order order = Order::kPutThenAspect;
  bool playing = false;
  const char* source = nullptr;  // put source at ..., in the clip's pixels
};

void PrintTo(const AspectCase& c, std::ostream* out) { *out << c.name; }
std::string CaseName(const ::testing::TestParamInfo<AspectCase>& param) { return param.param.name; }

// The 4:3 clip in 640x360: keep shows it at 480x360 from x = 80; crop at 640x480 from
// y = -60, which cuts exactly its frame's top and bottom.
const std::vector<Point> kWideStretch{{320, 8, Shade::kFrame},
                                      {8, 180, Shade::kFrame},
                                      {632, 180, Shade::kFrame},
                                      {320, 352, Shade::kFrame},
                                      {320, 180, Shade::kInside}};
const std::vector<Point> kWideKeep{{40, 180, Shade::kBlack}, {600, 180, Shade::kBlack},
                                   {92, 180, Shade::kFrame}, {548, 180, Shade::kFrame},
                                   {320, 8, Shade::kFrame},  {320, 180, Shade::kInside}};
const std::vector<Point> kWideCrop{{320, 8, Shade::kInside},
                                   {320, 352, Shade::kInside},
                                   {8, 180, Shade::kFrame},
                                   {632, 180, Shade::kFrame},
                                   {320, 180, Shade::kInside}};
// The portrait clip (180x320) in 640x360: keep shows it at 203x360 from x = 218; crop at
// 640x1138, of which the rows from 389 show.
const std::vector<Point> kTallStretch{{320, 8, Shade::kFrame},
                                      {8, 180, Shade::kFrame},
                                      {100, 180, Shade::kInside},
                                      {632, 180, Shade::kFrame},
                                      {320, 180, Shade::kInside}};
const std::vector<Point> kTallKeep{{100, 180, Shade::kBlack}, {540, 180, Shade::kBlack},
                                   {8, 8, Shade::kBlack},     {228, 180, Shade::kFrame},
                                   {412, 180, Shade::kFrame}, {320, 8, Shade::kFrame},
                                   {320, 180, Shade::kInside}};
const std::vector<Point> kTallCrop{{320, 8, Shade::kInside},
                                   {320, 352, Shade::kInside},
                                   {8, 180, Shade::kFrame},
                                   {632, 180, Shade::kFrame}};

// Parts of the 4:3 clip: its inside (40 30 240 180) and its top-left quarter.
const std::vector<Point> kInsideStretch{{8, 8, Shade::kInside},
                                        {632, 352, Shade::kInside},
                                        {8, 352, Shade::kInside},
                                        {320, 180, Shade::kInside}};
const std::vector<Point> kInsideKeep{{40, 180, Shade::kBlack},
                                     {600, 180, Shade::kBlack},
                                     {92, 180, Shade::kInside},
                                     {548, 180, Shade::kInside},
                                     {320, 8, Shade::kInside}};
const std::vector<Point> kQuarterStretch{{8, 180, Shade::kFrame},
                                         {320, 8, Shade::kFrame},
                                         {632, 352, Shade::kInside},
                                         {320, 180, Shade::kInside}};

class AspectTest : public ::testing::TestWithParam<AspectCase> {
 protected:
  void SetUp() override {
    if (!x_.Ok()) GTEST_SKIP() << "no X display";
    host_ = x_.MakeWindow(800, 600);
  }
  void TearDown() override {
    Send("close a");  // before the host window, as a host does
    if (host_) x_.DestroyWindow(host_);
  }

  // The points that do not show what they should, as text; empty when all do.
  std::string Mismatches(const AspectCase& c, int left, int top) {
    const auto grid = x_.LumaGrid(host_, left + kWidth, top + kHeight, kStep);
    if (!grid) return "the host window cannot be read";
    std::string wrong;
    const int columns = (left + kWidth + kStep - 1) / kStep;
    for (const Point& p : c.points) {
      const int row = (top + p.y) / kStep, column = (left + p.x) / kStep;
      const auto cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                        static_cast<std::size_t>(column);
      const double luma = (*grid)[cell];
      if (ShadeOf(luma) != p.shade) {
        wrong += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") shows luma " +
                 std::to_string(static_cast<int>(luma)) + ", not " + Describe(p.shade) + ";";
      }
    }
    return wrong;
  }

  XProbe x_;
  std::uint64_t host_ = 0;
};

TEST_P(AspectTest, DestinationShowsBarsAndPictureWhereTheModeSays) {
  const AspectCase& c = GetParam();
  const std::string form = c.handle ? " handle " : " parent ";
  const std::string style = c.handle ? "" : " style child";
  ASSERT_EQ(
      Send("open " + Quoted(MediaPath(c.file)) + " alias a" + form + std::to_string(host_) + style)
          .code,
      0);
  const int left = c.handle ? 16 : 0, top = c.handle ? 16 : 0;
  const std::string put = "put a destination at " + std::to_string(left) + " " +
                          std::to_string(top) + " " + std::to_string(kWidth) + " " +
                          std::to_string(kHeight);
  const std::string aspect = std::string("set a aspect ") + c.aspect;
  if (c.order == Order::kAspectThenPut) {
    ASSERT_EQ(Send(aspect).code, 0);
    ASSERT_EQ(Send(put).code, 0);
  } else {
    ASSERT_EQ(Send(put).code, 0);
    if (c.order == Order::kKeepThenAspect) {
      ASSERT_EQ(Send("set a aspect keep").code, 0);
    }
    ASSERT_EQ(Send(aspect).code, 0);
  }
  EXPECT_EQ(Ask("status a aspect"), c.aspect);
  EXPECT_EQ(Ask("where a destination"), std::to_string(left) + " " + std::to_string(top) + " " +
                                            std::to_string(kWidth) + " " + std::to_string(kHeight))
      << "the aspect moves the picture, never the destination";
  if (c.source != nullptr) {
    ASSERT_EQ(Send(std::string("put a source at ") + c.source).code, 0);
    EXPECT_EQ(Ask("where a source"), c.source);
  }
  if (c.playing) {
    ASSERT_EQ(Send("play a repeat").code, 0);
  }
  std::string wrong;
  Eventually([&] { return (wrong = Mismatches(c, left, top)).empty(); }, 3000);
  EXPECT_EQ(wrong, "") << c.aspect << " in " << kWidth << "x" << kHeight;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AspectTest,
    ::testing::Values(AspectCase{"WideStretch", "band43.mp4", "stretch", kWideStretch},
                      AspectCase{"WideKeep", "band43.mp4", "keep", kWideKeep},
                      AspectCase{"WideCrop", "band43.mp4", "crop", kWideCrop},
                      AspectCase{"TallStretch", "bandtall.mp4", "stretch", kTallStretch},
                      AspectCase{"TallKeep", "bandtall.mp4", "keep", kTallKeep},
                      AspectCase{"TallCrop", "bandtall.mp4", "crop", kTallCrop},
                      // The host's window, with the picture in an inner rectangle of it.
                      AspectCase{"HandleWideKeep", "band43.mp4", "keep", kWideKeep, true},
                      AspectCase{"HandleTallCrop", "bandtall.mp4", "crop", kTallCrop, true},
                      // Set at the natural size, then put: the put lays the picture out again.
                      AspectCase{"TallKeepBeforePut", "bandtall.mp4", "keep", kTallKeep, false,
                                 Order::kAspectThenPut},
                      // Back to stretch: no bar and no inner picture window is left behind.
                      AspectCase{"TallStretchAfterKeep", "bandtall.mp4", "stretch", kTallStretch,
                                 false, Order::kKeepThenAspect},
                      AspectCase{"WideCropAfterKeep", "band43.mp4", "crop", kWideCrop, false,
                                 Order::kKeepThenAspect},
                      AspectCase{"TallKeepPlaying", "bandtall.mp4", "keep", kTallKeep, false,
                                 Order::kPutThenAspect, true},
                      // The inside alone (4:3 too), stretched: no frame anywhere.
                      AspectCase{"WideInsideStretch", "band43.mp4", "stretch", kInsideStretch,
                                 false, Order::kPutThenAspect, false, "40 30 240 180"},
                      // Kept: black bars, and none of the frame around the part shows in them.
                      AspectCase{"WideInsideKeep", "band43.mp4", "keep", kInsideKeep, false,
                                 Order::kPutThenAspect, false, "40 30 240 180"},
                      // The top-left quarter: its frame at the destination's left and top edges.
                      AspectCase{"WideQuarterStretch", "band43.mp4", "stretch", kQuarterStretch,
                                 false, Order::kPutThenAspect, false, "0 0 160 120"}),
    CaseName);

}  // namespace
}  // namespace cinelark::testing
