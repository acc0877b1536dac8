// Notifications end to end through the C entry points: which result ends a pending
// notification, delivery to the function set with mciSetNotifyFunction (on the
// service's own thread, so it may send commands), and the X ClientMessage to the window
// given as callback when no function is set.
#include <gtest/gtest.h>
#include <poll.h>
// After GoogleTest: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "service_client.h"

namespace cinelark::testing {
namespace {

constexpr std::uint32_t kSuccessful = 1, kSuperseded = 2, kAborted = 4;
constexpr auto kBound = std::chrono::seconds(20);

struct Note {
  std::uintptr_t callback;
  std::uint32_t result;
  std::uint32_t device_id;
  bool operator==(const Note&) const = default;
};

void PrintTo(const Note& n, std::ostream* os) {
  *os << "{" << n.callback << ", " << n.result << ", " << n.device_id << "}";
}

// What the notify function received, in order.
struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Note> notes;
  std::int32_t command_from_callback = -1;  // the code of a command sent from inside it

  static void Record(std::uintptr_t callback, std::uint32_t result, std::uint32_t id, void* user) {
    auto* self = static_cast<Received*>(user);
    std::int32_t code = -1;
    if (callback == 77) code = Send("status movie position").code;  // a command from inside
    std::lock_guard lock(self->mutex);
    if (callback == 77) self->command_from_callback = code;
    self->notes.push_back({callback, result, id});
    self->changed.notify_all();
  }
  // Waits until `count` notes are in; returns them.
  std::vector<Note> Await(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, kBound, [&] { return notes.size() >= count; });
    return notes;
  }
};

class Notify : public ::testing::Test {
 protected:
  void SetUp() override {
    mciSetNotifyFunction(&Received::Record, &received_);
    ASSERT_EQ(Send("close all").code, 0);
    ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias movie").code, 0);
    id_ = mciGetDeviceIDA("MOVIE");
    ASSERT_NE(id_, 0u);
  }
  void TearDown() override {
    EXPECT_EQ(Send("close all").code, 0);
    mciSetNotifyFunction(nullptr, nullptr);
  }
  static std::int32_t SendWith(const std::string& command, std::uintptr_t callback) {
    std::array<char, 128> reply{};
    return mciSendStringA(command.c_str(), reply.data(), reply.size(), callback);
  }
  // Sends each command with its callback (0: none); each must succeed.
  static void SendAll(std::initializer_list<std::pair<const char*, std::uintptr_t>> commands) {
    for (const auto& [command, callback] : commands) {
      ASSERT_EQ(SendWith(command, callback), 0) << command;
    }
  }

  Received received_;
  std::uint32_t id_ = 0;
};

TEST_F(Notify, IdsAreKeptPerAliasAndNeverReused) {
  EXPECT_EQ(mciGetDeviceIDA("nothing"), 0u);
  EXPECT_EQ(mciGetDeviceIDA(nullptr), 0u);
  ASSERT_EQ(Send("close movie").code, 0);
  EXPECT_EQ(mciGetDeviceIDA("movie"), 0u);
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias movie").code, 0);
  EXPECT_GT(mciGetDeviceIDA("movie"), id_);
}

TEST_F(Notify, APlayThatReachesItsEndIsSuccessful) {
  ASSERT_EQ(SendWith("play movie from 4600 notify", 11), 0);
  EXPECT_EQ(received_.Await(1), (std::vector<Note>{{11, kSuccessful, id_}}));
  ASSERT_EQ(SendWith("play movie from 1000 to 1300 notify", 12), 0);
  EXPECT_EQ(received_.Await(2).back(), (Note{12, kSuccessful, id_}));
}

TEST_F(Notify, StopANewPlayOrCloseAbortThePlay) {
  // The new play from 2000 has no notify of its own.
  SendAll({{"play movie notify", 21},
           {"stop movie", 0},
           {"play movie from 100 notify", 22},
           {"play movie from 2000", 0},
           {"play movie notify", 23},
           {"close movie", 0}});
  EXPECT_EQ(received_.Await(3),
            (std::vector<Note>{{21, kAborted, id_}, {22, kAborted, id_}, {23, kAborted, id_}}));
}

TEST_F(Notify, AnotherNotifySupersedesAPauseKeepsItPending) {
  // The status leaves the play going on.
  SendAll({{"play movie from 4400 notify", 31},
           {"status movie mode notify", 32},
           {"pause movie", 0},
           {"resume movie", 0}});
  const std::vector<Note> first = received_.Await(2);
  EXPECT_EQ(first, (std::vector<Note>{{31, kSuperseded, id_}, {32, kSuccessful, id_}}));
  SendAll({{"play movie from 4400 notify", 33}, {"pause movie", 0}, {"resume movie", 0}});
  EXPECT_EQ(received_.Await(3).back(), (Note{33, kSuccessful, id_}));
}

TEST_F(Notify, AFailedCommandSchedulesNoneAndACallbackMaySendCommands) {
  EXPECT_EQ(SendWith("seek movie to 99999 notify", 41), 282);
  EXPECT_EQ(SendWith("play movie from 99999 notify", 42), 282);
  ASSERT_EQ(SendWith("status movie mode notify", 77), 0);
  EXPECT_EQ(received_.Await(1), (std::vector<Note>{{77, kSuccessful, id_}}));
  std::lock_guard lock(received_.mutex);
  EXPECT_EQ(received_.command_from_callback, 0);
}

// Without a function, a notification with a callback is an X ClientMessage to it.
TEST(NotifyX, TheWindowGivenAsCallbackReceivesMmMciNotify) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/test-env.sh)";
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  const Atom type = XInternAtom(display, "MM_MCINOTIFY", False);
  XSync(display, False);
  mciSetNotifyFunction(nullptr, nullptr);
  ASSERT_EQ(Send("close all").code, 0);
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias xmovie").code, 0);
  std::array<char, 64> reply{};
  ASSERT_EQ(mciSendStringA("play xmovie from 4700 notify", reply.data(), reply.size(), window), 0);
  XEvent event{};
  bool got = false;
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!got && std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 100);
      continue;
    }
    XNextEvent(display, &event);
    got = event.type == ClientMessage && event.xclient.message_type == type;
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(event.xclient.format, 32);
  EXPECT_EQ(event.xclient.data.l[0], kSuccessful);
  EXPECT_EQ(static_cast<std::uint32_t>(event.xclient.data.l[1]), mciGetDeviceIDA("xmovie"));
  EXPECT_EQ(Send("close all").code, 0);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

std::atomic<int> host_errors{0};

int CountHostError(Display*, XErrorEvent*) {
  ++host_errors;
  return 0;
}

// Notifications that fail (their window has gone away) while the host makes X errors of
// its own on another thread: the host's error handler still hears every one of its
// errors, as the service never swaps the process's handler to keep its own quiet.
TEST(NotifyX, FailedNotificationsHideNoErrorFromTheHost) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/test-env.sh)";
  const Window gone =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  const XErrorHandler before = XSetErrorHandler(&CountHostError);
  mciSetNotifyFunction(nullptr, nullptr);
  ASSERT_EQ(Send("close all").code, 0);
  ASSERT_EQ(Send("open " + Quoted(MediaPath("clip320.mp4")) + " alias xmovie").code, 0);
  std::atomic<bool> stop{false};
  std::thread notifier([&] {
    while (!stop) mciSendStringA("status xmovie mode notify", nullptr, 0, gone);
  });
  constexpr int kErrors = 300;
  for (int i = 0; i < kErrors; ++i) {
    XMapWindow(display, gone);  // BadWindow, to the host's handler
    XSync(display, False);
  }
  stop = true;
  notifier.join();
  // The service's own handler for its sink windows may sit in front of the host's; it
  // hands every other error on.
  EXPECT_EQ(host_errors.load(), kErrors) << "the host missed errors of its own";
  XSetErrorHandler(before);
  EXPECT_EQ(Send("close all").code, 0);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace cinelark::testing
