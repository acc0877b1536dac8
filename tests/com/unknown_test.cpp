// Object and ComPtr: interface lookup through the interface chain, identity, counting.
#include "cinelark/com/unknown.h"

#include <gtest/gtest.h>

#include "cinelark/com/control.h"
#include "cinelark/com/dispatch.h"

namespace cinelark::com {
namespace {

// A stand-in for a control's dual interface, derived from IDispatch.
class IPlayer : public IDispatch {
 public:
  // Player lists only IPlayer, so a query for IDispatch succeeds by following ParentInterface.
  // Without that alias the lookup would have no step up to the parent.
  static constexpr Guid kIid = Guid::Parse("{11111111-2222-3333-4444-555555555555}").value();
  using ParentInterface = IDispatch;
  virtual int Answer() = 0;
};

class Player final : public Object<IPlayer, IWindowedControl> {
 public:
  // The flag is written by the destructor, so it must outlive the object. The tests declare it
  // before the pointer, and locals are destroyed in reverse order.
  explicit Player(bool* destroyed) : destroyed_(destroyed) {}
  ~Player() override { *destroyed_ = true; }
  int Answer() override { return 42; }
  Result GetIDsOfNames(std::span<const std::u16string_view>, std::span<MemberId>) override {
    return Result::kUnknownName;
  }
  Result Invoke(MemberId, InvokeKind, std::span<const Variant>, Variant*, ExceptionInfo*) override {
    return Result::kMemberNotFound;
  }
  Result GetWidget(void** widget) override {
    *widget = this;
    return Result::kOk;
  }

 private:
  bool* destroyed_;
};

TEST(Object, AnswersItsInterfacesAndTheirParents) {
  bool destroyed = false;
  ComPtr<Player> player = MakeObject<Player>(&destroyed);
  EXPECT_EQ(player.As<IPlayer>()->Answer(), 42);
  EXPECT_TRUE(player.As<IDispatch>());
  EXPECT_TRUE(player.As<IWindowedControl>());
  EXPECT_FALSE(player.As<IClassFactory>());
  // Pointers to two interfaces of one object can have different addresses, so identity is asked of
  // SameObject and not of a plain comparison.
  EXPECT_TRUE(SameObject(player.As<IDispatch>().Get(), player.As<IWindowedControl>().Get()));
}

TEST(Object, RefusesUnknownInterfacesCleanly) {
  bool destroyed = false;
  ComPtr<Player> player = MakeObject<Player>(&destroyed);
  // A non-null start value makes it visible that a refused query clears the output.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(player->QueryInterface(IClassFactory::kIid, &out), Result::kNoInterface);
  EXPECT_EQ(out, nullptr);
  // The null output is reported even though the object does support IDispatch.
  EXPECT_EQ(player->QueryInterface(IDispatch::kIid, nullptr), Result::kNullPointer);
}

TEST(Object, LivesUntilTheLastReferenceGoes) {
  bool destroyed = false;
  ComPtr<Player> player = MakeObject<Player>(&destroyed);
  ComPtr<IWindowedControl> control = player.As<IWindowedControl>();
  // The object was created through player, but control holds a reference of its own and keeps it
  // alive. Only when copy lets go below does the count reach zero.
  player.Reset();
  EXPECT_FALSE(destroyed);
  ComPtr<IWindowedControl> copy = control;
  control.Reset();
  EXPECT_FALSE(destroyed);
  copy = nullptr;
  EXPECT_TRUE(destroyed);
}

TEST(ComPtr, AdoptRetainAndDetachBalanceTheCount) {
  bool destroyed = false;
  // Detach leaves the count at 1 with no smart pointer owning it, so the test must give that
  // reference back itself.
  Player* raw = MakeObject<Player>(&destroyed).Detach();
  {
    ComPtr<Player> retained = ComPtr<Player>::Retain(raw);  // count 2
    // Both calls return the new count. The scope then ends and retained takes it from 2 to 1.
    EXPECT_EQ(raw->AddRef(), 3u);
    EXPECT_EQ(raw->Release(), 2u);
  }
  EXPECT_FALSE(destroyed);
  // The temporary is destroyed at the end of this statement, which takes the count from 1 to 0.
  ComPtr<Player>::Adopt(raw);  // takes over the last reference and drops it
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace cinelark::com
