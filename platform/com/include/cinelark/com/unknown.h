// The base of every interface: identity, interface lookup and reference counting.
//
// Lifecycle. An object lives as long as someone holds a reference. Each pointer that an
// interface call hands out (QueryInterface, CreateInstance, CreateObject, ...) carries
// one reference that the receiver owns and gives back with Release(); AddRef() takes one
// more. The object deletes itself when the count drops to zero. `ComPtr<T>` does this
// bookkeeping: prefer it to raw AddRef/Release.
//
// Interfaces. An interface is an abstract class derived (singly) from IUnknown with a
// `static constexpr Guid kIid` and `using ParentInterface = <its base>;`. QueryInterface
// answers every interface the object implements, and every base of those; asked for
// IUnknown it always returns the same pointer, so two pointers name the same object
// exactly when their IUnknown pointers are equal.
//
// Threading. Reference counts are atomic, so references may be taken and dropped on any
// thread. Everything else about an object is single-threaded: call an object only on
// the thread that created it (for controls, the host's user-interface thread).
//
// Errors. QueryInterface returns kNoInterface (and sets *out to null) for an interface
// the object lacks, kNullPointer for a null `out`.
//
// Implementing. Derive from `Object<I1, I2, ...>` and create with `MakeObject<T>(...)`;
// Object supplies QueryInterface over the listed interfaces and the counting.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "cinelark/com/api.h"
#include "cinelark/com/guid.h"
#include "cinelark/com/result.h"

namespace cinelark::com {

class CINELARK_COM_API IUnknown {
 public:
  static constexpr Guid kIid = Guid::Parse("{06A4FB23-5B30-455D-ACD8-72F62E6DAACB}").value();
  using ParentInterface = void;

  // On success *out holds a new reference to the interface `iid`; on failure null.
  virtual Result QueryInterface(const Guid& iid, void** out) = 0;
  // Both return the new count, for diagnostics only.
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  // Objects are destroyed by Release(), never by delete through an interface.
  virtual ~IUnknown() = default;
};

// An owning pointer to an interface: holds one reference, releases it on destruction.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(ComPtr<U> other) : p_(other.Detach()) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  // Takes over a reference the caller already owns (for example from an out-parameter).
  static ComPtr Adopt(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  // Takes a new reference of its own.
  static ComPtr Retain(T* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Gives up the reference without releasing it; the caller owns it now.
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // For out-parameters: drops the current reference and returns the slot to fill.
  void** OutVoid() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }
  T** Out() {
    Reset();
    return &p_;
  }

  // QueryInterface for U::kIid; null when the object lacks it.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> r;
    if (p_) (void)p_->QueryInterface(U::kIid, r.OutVoid());
    return r;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

namespace unknown_detail {
template <class I>
constexpr bool Implements(const Guid& iid) {
  if (iid == I::kIid) return true;
  if constexpr (!std::is_void_v<typename I::ParentInterface>) {
    return Implements<typename I::ParentInterface>(iid);
  } else {
    return false;
  }
}
}  // namespace unknown_detail

// Implements IUnknown for a class that implements `Interfaces...` (the first one also
// serves IUnknown). The count starts at 1, owned by whoever called MakeObject.
template <class First, class... Rest>
class Object : public First, public Rest... {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Result QueryInterface(const Guid& iid, void** out) override {
    if (!out) return Result::kNullPointer;
    *out = nullptr;
    if (iid == IUnknown::kIid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (!Find<First, Rest...>(iid, out)) {
      return QueryOtherInterface(iid, out);
    }
    AddRef();
    return Result::kOk;
  }
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  Object() = default;
  ~Object() override = default;

  // Hook for interfaces that are not C++ bases (for example an interface ID that is
  // answered with the object's IDispatch). On success set *out, AddRef, return kOk.
  virtual Result QueryOtherInterface(const Guid& /*iid*/, void** /*out*/) {
    return Result::kNoInterface;
  }

 private:
  template <class I, class... More>
  bool Find(const Guid& iid, void** out) {
    if (unknown_detail::Implements<I>(iid)) {
      *out = static_cast<I*>(this);
      return true;
    }
    if constexpr (sizeof...(More) > 0) {
      return Find<More...>(iid, out);
    } else {
      return false;
    }
  }

  std::atomic<std::uint32_t> count_{1};
};

// Creates a T (derived from Object<...>) and hands back its first reference.
template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

// True when both pointers name the same object (their IUnknown pointers are equal).
CINELARK_COM_API bool SameObject(IUnknown* a, IUnknown* b);

}  // namespace cinelark::com
