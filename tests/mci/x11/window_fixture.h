// The fixture of the window tests: a second X client playing the host, and readers of
// what the X server reports about a window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "video_window.h"
#include "x_client.h"

namespace cinelark::mci::x11 {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height;
}

namespace testing {

enum class Op { kHide, kShow, kMinimize, kRestore };
struct StateStep {
  Op op;
  MapState expected;
  bool minimized;
};

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

class VideoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayAvailable() || !host_.Ok()) GTEST_SKIP() << "no X display";
  }

  Rect GeometryOf(const Window& w) {
    Rect r;
    EXPECT_EQ(w.Geometry(r), Error::kNone);
    return r;
  }
  MapState MapStateOf(const Window& w) {
    MapState s = MapState::kUnmapped;
    EXPECT_EQ(w.GetMapState(s), Error::kNone);
    return s;
  }
  // Waits for the next input event of `w`, up to a bound generous enough for a loaded
  // machine (an event that comes at all comes within milliseconds).
  static std::optional<InputEvent> NextInput(Window& w) {
    using namespace std::chrono_literals;
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms)) {
      if (auto event = w.TakeInput()) return event;
    }
    return std::nullopt;
  }

  // Runs one sequence of state changes, checking the map state after each.
  void RunStates(Window& w, const std::vector<StateStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const StateStep& step = steps[i];
      Error error = Error::kFailed;
      switch (step.op) {
        case Op::kHide:
          error = w.Hide();
          break;
        case Op::kShow:
          error = w.Show();
          break;
        case Op::kMinimize:
          error = w.Minimize();
          break;
        case Op::kRestore:
          error = w.Restore();
          break;
      }
      SCOPED_TRACE("step " + std::to_string(i));
      EXPECT_EQ(error, Error::kNone);
      EXPECT_EQ(MapStateOf(w), step.expected);
      EXPECT_EQ(w.Minimized(), step.minimized);
    }
  }

  XClient host_;
};

}  // namespace testing
}  // namespace cinelark::mci::x11
