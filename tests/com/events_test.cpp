// Connection points: advise, raise in order, by-ref changes seen by the raiser,
// unadvise from inside a handler, and sink references.
#include "cinelark/com/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cinelark::com {
namespace {

// Parsed while compiling, so a malformed GUID text stops the build.
constexpr Guid kEvents = Guid::Parse("{6B2DAF88-3E4C-4071-8D22-1B3C4D5E6F70}").value();
constexpr MemberId kOpenMedia = 2;

// GoogleTest builds a new fixture for each test, so point_ starts without sinks and log_ starts
// empty.
class ConnectionPointTest : public ::testing::Test {
 protected:
  // A sink that logs "<tag>:<event>" and then runs `extra`.
  ComPtr<IDispatch> Sink(const std::string& tag,
                         const std::function<void(std::span<const Variant>)>& extra = {}) {
    // `tag` and `extra` are copied because the sink outlives this call. `this` is held as a plain
    // pointer, so the sink must not be raised once the fixture is gone.
    return MakeObject<FunctionSink>([this, tag, extra](MemberId id, std::span<const Variant> args) {
      log_.push_back(tag + ":" + std::to_string(id));
      if (extra) extra(args);
      return Result::kOk;
    });
  }
  Cookie Connect(const ComPtr<IDispatch>& sink) {
    Cookie cookie = 0;
    EXPECT_EQ(point_->Advise(sink.Get(), &cookie), Result::kOk);
    // 0 is no valid cookie: Advise must not hand it out, and Unadvise(0) answers kNoConnection.
    EXPECT_NE(cookie, 0u);
    return cookie;
  }

  ComPtr<ConnectionPoint> point_ = MakeObject<ConnectionPoint>(kEvents);
  std::vector<std::string> log_;
};

TEST_F(ConnectionPointTest, RaisesToEverySinkInAdviseOrder) {
  // The sink is a temporary here, so after this statement only the connection point keeps it
  // alive.
  Connect(Sink("a"));
  const Cookie b = Connect(Sink("b"));
  EXPECT_EQ(point_->Raise(3, {}), Result::kOk);
  EXPECT_EQ(point_->Unadvise(b), Result::kOk);
  EXPECT_EQ(point_->Raise(4, {}), Result::kOk);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:3", "b:3", "a:4"}));
  Guid iid;
  ASSERT_EQ(point_->GetInterfaceId(&iid), Result::kOk);
  EXPECT_EQ(iid, kEvents);
}

TEST_F(ConnectionPointTest, HandlerChangesTheRaisersVariableByRef) {
  Connect(Sink("rename",
               [](std::span<const Variant> args) { *args[0].StringRefPointer() = u"other.mpg"; }));
  std::u16string filename = u"\"movie.mpg\"";
  // The Variant points at `filename`, so the handler's assignment is visible to the raiser as soon
  // as Raise returns.
  const Variant arg = Variant::RefString(&filename);
  EXPECT_EQ(point_->Raise(kOpenMedia, {&arg, 1}), Result::kOk);
  EXPECT_EQ(filename, u"other.mpg");
}

TEST_F(ConnectionPointTest, SinkMayUnadviseItselfAndOthersDuringAnEvent) {
  // The sinks capture these by reference because each sink is made before its cookie is known.
  // Both are set by the time the first event is raised.
  Cookie self = 0, later = 0;
  self = Connect(Sink("first", [&](std::span<const Variant>) {
    // This drops the point's reference to the sink that is running, so Raise needs one of its own
    // to keep the sink alive until it returns.
    EXPECT_EQ(point_->Unadvise(self), Result::kOk);
    EXPECT_EQ(point_->Unadvise(later), Result::kOk);
  }));
  later = Connect(Sink("later"));
  // Raise must check that a sink is still connected right before calling it; going through a plain
  // copy of the list would also log "later:1".
  EXPECT_EQ(point_->Raise(1, {}), Result::kOk);
  EXPECT_EQ(point_->Raise(2, {}), Result::kOk);
  EXPECT_EQ(log_, (std::vector<std::string>{"first:1"}));  // "later" was dropped in time
  EXPECT_EQ(point_->SinkCount(), 0u);
}

TEST_F(ConnectionPointTest, SinkAdvisedDuringAnEventHearsTheNextOne) {
  ComPtr<IDispatch> newcomer = Sink("new");
  // Keeps the second event from advising the newcomer again.
  bool added = false;
  Connect(Sink("old", [&](std::span<const Variant>) {
    if (added) return;
    added = true;
    Cookie c = 0;
    EXPECT_EQ(point_->Advise(newcomer.Get(), &c), Result::kOk);
  }));
  (void)point_->Raise(1, {});
  (void)point_->Raise(2, {});
  // "new:1" is absent, so an event goes only to sinks that were connected when it was raised.
  EXPECT_EQ(log_, (std::vector<std::string>{"old:1", "old:2", "new:2"}));
}

TEST_F(ConnectionPointTest, HoldsEachSinkUntilUnadvised) {
  bool destroyed = false;
  // Reports its own destruction through the flag, which makes the release of the last reference
  // visible.
  struct Tracked final : Object<IDispatch> {
    explicit Tracked(bool* d) : destroyed(d) {}
    ~Tracked() override { *destroyed = true; }
    Result GetIDsOfNames(std::span<const std::u16string_view>, std::span<MemberId>) override {
      return Result::kUnknownName;
    }
    Result Invoke(MemberId, InvokeKind, std::span<const Variant>, Variant*,
                  ExceptionInfo*) override {
      return Result::kOk;
    }
    bool* destroyed;
  };
  ComPtr<Tracked> sink = MakeObject<Tracked>(&destroyed);
  Cookie cookie = 0;
  ASSERT_EQ(point_->Advise(sink.Get(), &cookie), Result::kOk);
  // This gives up the test's own reference, so from here only the point's reference keeps the flag
  // false.
  sink.Reset();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(point_->Unadvise(cookie), Result::kOk);
  EXPECT_TRUE(destroyed);
}

TEST_F(ConnectionPointTest, BadCallsAreResults) {
  Cookie cookie = 0;
  EXPECT_EQ(point_->Advise(nullptr, &cookie), Result::kNullPointer);
  EXPECT_EQ(point_->Advise(Sink("x").Get(), nullptr), Result::kNullPointer);
  EXPECT_EQ(point_->Unadvise(0), Result::kNoConnection);
  EXPECT_EQ(point_->Unadvise(12345), Result::kNoConnection);
  const Cookie c = Connect(Sink("x"));
  EXPECT_EQ(point_->Unadvise(c), Result::kOk);
  // A cookie is used up by its first Unadvise.
  EXPECT_EQ(point_->Unadvise(c), Result::kNoConnection);
}

TEST_F(ConnectionPointTest, FailingOrThrowingSinkDoesNotStopTheOthers) {
  ComPtr<IDispatch> failing =
      MakeObject<FunctionSink>([](MemberId, std::span<const Variant>) { return Result::kFail; });
  ComPtr<IDispatch> throwing = MakeObject<FunctionSink>(
      [](MemberId, std::span<const Variant>) -> Result { throw std::runtime_error("oops"); });
  // A sink of its own making whose Invoke throws: it must not unwind into the raiser.
  struct Thrower final : Object<IDispatch> {
    Result GetIDsOfNames(std::span<const std::u16string_view>, std::span<MemberId>) override {
      return Result::kUnknownName;
    }
    Result Invoke(MemberId, InvokeKind, std::span<const Variant>, Variant*,
                  ExceptionInfo*) override {
      throw std::runtime_error("sink bug");
    }
  };
  Connect(failing);
  Connect(throwing);
  Connect(MakeObject<Thrower>());
  Connect(Sink("ok"));
  // Raise goes on after each failure and still returns kFail, although the last sink succeeded.
  EXPECT_EQ(point_->Raise(1, {}), Result::kFail);
  EXPECT_EQ(log_, (std::vector<std::string>{"ok:1"}));
}

// An object with one connection point, reached through the Advise helpers.
class Raiser final : public Object<IConnectionPointContainer> {
 public:
  // The caller receives a reference of its own: the temporary ComPtr adds one, and Detach passes
  // it on without releasing it. Clearing the output first leaves null behind when the ID is
  // unknown.
  Result FindConnectionPoint(const Guid& iid, IConnectionPoint** point) override {
    *point = nullptr;
    if (iid != kEvents) return Result::kNoInterface;
    *point = ComPtr<IConnectionPoint>(events).Detach();
    return Result::kOk;
  }
  ComPtr<ConnectionPoint> events = MakeObject<ConnectionPoint>(kEvents);
};

TEST_F(ConnectionPointTest, AdviseHelpersFindThePointOfTheObject) {
  ComPtr<Raiser> raiser = MakeObject<Raiser>();
  ComPtr<IDispatch> sink = Sink("s");
  Cookie cookie = 0;
  ASSERT_EQ(Advise(raiser.Get(), kEvents, sink.Get(), &cookie), Result::kOk);
  (void)raiser->events->Raise(5, {});
  EXPECT_EQ(log_, (std::vector<std::string>{"s:5"}));
  // The raiser has no point for this ID, and in the next call the sink is no connection point
  // container; both give kNoInterface.
  EXPECT_EQ(Advise(raiser.Get(), IDispatch::kIid, sink.Get(), &cookie), Result::kNoInterface);
  EXPECT_EQ(Advise(sink.Get(), kEvents, sink.Get(), &cookie), Result::kNoInterface);
  // The two failed calls were given the same cookie variable, so this succeeds only if they left
  // its value alone.
  EXPECT_EQ(Unadvise(raiser.Get(), kEvents, cookie), Result::kOk);
  EXPECT_EQ(raiser->events->SinkCount(), 0u);
}

}  // namespace
}  // namespace cinelark::com
