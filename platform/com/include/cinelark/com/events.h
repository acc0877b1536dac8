// Events through connection points.
//
// An object that raises events implements IConnectionPointContainer. For each event
// interface (identified by its IID) it has one IConnectionPoint. A host connects an
// event sink, an IDispatch of its own, with Advise and gets a cookie back; Unadvise with
// that cookie disconnects it. The object raises event `id` by calling each sink's
// Invoke(id, kMethod, args, nullptr, nullptr) synchronously, in the order the sinks were
// advised; by-ref arguments let a handler change the raiser's variable.
//
// Ownership. The connection point holds a reference to each connected sink until it is
// unadvised or the point is destroyed. A sink that holds a reference to the object makes
// a cycle: hosts Unadvise before they let go of the object.
//
// Re-entrancy. During Raise a handler may Advise or Unadvise any sink, itself included,
// or call back into the object: Raise works on a snapshot taken when it starts, skips a
// sink that was unadvised meanwhile, and keeps each sink alive while it is being called.
// A sink advised during Raise first hears the next event.
//
// Threading: the object's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "cinelark/com/api.h"
#include "cinelark/com/dispatch.h"
#include "cinelark/com/unknown.h"

namespace cinelark::com {

using Cookie = std::uint32_t;  // 0 is never a valid cookie

class CINELARK_COM_API IConnectionPoint : public IUnknown {
 public:
  static constexpr Guid kIid = Guid::Parse("{2C4449FA-52D1-4F99-A378-30109913501D}").value();
  using ParentInterface = IUnknown;

  // The event interface this point serves.
  virtual Result GetInterfaceId(Guid* iid) = 0;
  // kNullPointer for a null sink or cookie pointer.
  virtual Result Advise(IDispatch* sink, Cookie* cookie) = 0;
  // kNoConnection for an unknown (or already unadvised) cookie.
  virtual Result Unadvise(Cookie cookie) = 0;
};

class CINELARK_COM_API IConnectionPointContainer : public IUnknown {
 public:
  static constexpr Guid kIid = Guid::Parse("{221FC015-A4CE-4F39-8C92-DDF85AD10EB5}").value();
  using ParentInterface = IUnknown;

  // kNoInterface (and null) when the object raises no events of interface `iid`.
  virtual Result FindConnectionPoint(const Guid& iid, IConnectionPoint** point) = 0;
};

// A ready connection point. The raising object owns one per event interface (as a
// ComPtr) and calls Raise.
class CINELARK_COM_API ConnectionPoint final : public Object<IConnectionPoint> {
 public:
  explicit ConnectionPoint(const Guid& event_iid) : iid_(event_iid) {}

  Result GetInterfaceId(Guid* iid) override;
  Result Advise(IDispatch* sink, Cookie* cookie) override;
  Result Unadvise(Cookie cookie) override;

  // Calls every connected sink (see the re-entrancy rules above). Sink results are not
  // the raiser's concern; the first failing result is returned for diagnostics.
  Result Raise(MemberId event, std::span<const Variant> args);
  std::size_t SinkCount() const { return sinks_.size(); }
  // Drops every sink (for an object that is going away).
  void UnadviseAll();

 private:
  struct Connection {
    Cookie cookie;
    ComPtr<IDispatch> sink;
  };
  bool Connected(Cookie cookie) const;

  Guid iid_;
  std::vector<Connection> sinks_;
  Cookie next_cookie_ = 1;
};

// Connects `sink` to the object's connection point for `event_iid`.
CINELARK_COM_API Result Advise(IUnknown* object, const Guid& event_iid, IDispatch* sink,
                               Cookie* cookie);
CINELARK_COM_API Result Unadvise(IUnknown* object, const Guid& event_iid, Cookie cookie);

// An event sink that hands every event to a function: for hosts and tests.
// GetIDsOfNames answers kUnknownName; Invoke returns what the function returns.
class CINELARK_COM_API FunctionSink final : public Object<IDispatch> {
 public:
  using Handler = std::function<Result(MemberId event, std::span<const Variant> args)>;
  explicit FunctionSink(Handler handler) : handler_(std::move(handler)) {}

  Result GetIDsOfNames(std::span<const std::u16string_view> names,
                       std::span<MemberId> ids) override;
  Result Invoke(MemberId id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                ExceptionInfo* exception) override;

 private:
  Handler handler_;
};

}  // namespace cinelark::com
