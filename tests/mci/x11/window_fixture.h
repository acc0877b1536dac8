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
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

class VideoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!displayAvailable() || !host_.ok()) GTEST_SKIP() << "no X display";
  }

  Rect geometryOf(const Window& w) {
    Rect r;
    EXPECT_EQ(w.geometry(r), Error::kNone);
    return r;
  }
  MapState mapStateOf(const Window& w) {
    MapState s = MapState::kUnmapped;
    EXPECT_EQ(w.mapState(s), Error::kNone);
    return s;
  }
  // Waits up to two seconds for the next input event of `w`.
  static std::optional<InputEvent> nextInput(Window& w) {
    using namespace std::chrono_literals;
    for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(5ms)) {
      if (auto event = w.takeInput()) return event;
    }
    return std::nullopt;
  }

  // Runs one sequence of state changes, checking the map state after each.
  void runStates(Window& w, const std::vector<StateStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const StateStep& step = steps[i];
      Error error = Error::kFailed;
      switch (step.op) {
        case Op::kHide:
          error = w.hide();
          break;
        case Op::kShow:
          error = w.show();
          break;
        case Op::kMinimize:
          error = w.minimize();
          break;
        case Op::kRestore:
          error = w.restore();
          break;
      }
      SCOPED_TRACE("step " + std::to_string(i));
      EXPECT_EQ(error, Error::kNone);
      EXPECT_EQ(mapStateOf(w), step.expected);
      EXPECT_EQ(w.minimized(), step.minimized);
    }
  }

  XClient host_;
};

}  // namespace testing
}  // namespace cinelark::mci::x11
