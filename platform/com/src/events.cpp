// Connection points, the Advise helpers and the function event sink.
#include "cinelark/com/events.h"

#include <algorithm>

namespace cinelark::com {

Result ConnectionPoint::GetInterfaceId(Guid* iid) {
  if (!iid) return Result::kNullPointer;
  *iid = iid_;
  return Result::kOk;
}

Result ConnectionPoint::Advise(IDispatch* sink, Cookie* cookie) {
  if (!sink || !cookie) return Result::kNullPointer;
  *cookie = next_cookie_++;
  if (next_cookie_ == 0) next_cookie_ = 1;  // 0 stays reserved after wrap-around
  sinks_.push_back(Connection{*cookie, ComPtr<IDispatch>::Retain(sink)});
  return Result::kOk;
}

Result ConnectionPoint::Unadvise(Cookie cookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(),
                         [cookie](const Connection& c) { return c.cookie == cookie; });
  if (cookie == 0 || it == sinks_.end()) return Result::kNoConnection;
  // Erasing releases the sink; if that runs code that touches sinks_, it must see a
  // consistent vector, so the reference is moved out first and dropped last.
  ComPtr<IDispatch> dropped = std::move(it->sink);
  sinks_.erase(it);
  return Result::kOk;
}

bool ConnectionPoint::Connected(Cookie cookie) const {
  return std::any_of(sinks_.begin(), sinks_.end(),
                     [cookie](const Connection& c) { return c.cookie == cookie; });
}

Result ConnectionPoint::Raise(MemberId event, std::span<const Variant> args) {
  // The snapshot holds its own references, so a sink unadvised (and released by the
  // point) during the loop is still alive while it is being called.
  const std::vector<Connection> snapshot = sinks_;
  // Keep the point itself alive: a handler may release the last reference to the
  // object that owns it.
  const ComPtr<ConnectionPoint> self = ComPtr<ConnectionPoint>::Retain(this);
  Result first_failure = Result::kOk;
  for (const Connection& c : snapshot) {
    if (!Connected(c.cookie)) continue;
    Result r = Result::kExceptionOccurred;
    try {
      r = c.sink->Invoke(event, InvokeKind::kMethod, args, nullptr, nullptr);
    } catch (...) {
      // A sink must not unwind into the member that raised the event.
    }
    if (Failed(r) && Succeeded(first_failure)) first_failure = r;
  }
  return first_failure;
}

void ConnectionPoint::UnadviseAll() {
  std::vector<Connection> dropped;
  dropped.swap(sinks_);
}

namespace {

Result FindPoint(IUnknown* object, const Guid& event_iid, ComPtr<IConnectionPoint>* point) {
  if (!object) return Result::kNullPointer;
  ComPtr<IConnectionPointContainer> container;
  const Result r = object->QueryInterface(IConnectionPointContainer::kIid, container.OutVoid());
  if (Failed(r)) return r;
  return container->FindConnectionPoint(event_iid, point->Out());
}

}  // namespace

Result Advise(IUnknown* object, const Guid& event_iid, IDispatch* sink, Cookie* cookie) {
  ComPtr<IConnectionPoint> point;
  const Result r = FindPoint(object, event_iid, &point);
  return Failed(r) ? r : point->Advise(sink, cookie);
}

Result Unadvise(IUnknown* object, const Guid& event_iid, Cookie cookie) {
  ComPtr<IConnectionPoint> point;
  const Result r = FindPoint(object, event_iid, &point);
  return Failed(r) ? r : point->Unadvise(cookie);
}

Result FunctionSink::GetIDsOfNames(std::span<const std::u16string_view> names,
                                   std::span<MemberId> ids) {
  if (names.empty() || ids.size() < names.size()) return Result::kInvalidArgument;
  std::fill_n(ids.begin(), names.size(), kUnknownMemberId);
  return Result::kUnknownName;
}

Result FunctionSink::Invoke(MemberId id, InvokeKind /*kind*/, std::span<const Variant> args,
                            Variant* result, ExceptionInfo* /*exception*/) {
  if (result) *result = Variant();
  if (!handler_) return Result::kOk;
  try {
    return handler_(id, args);
  } catch (...) {
    return Result::kExceptionOccurred;  // a host's handler must not unwind into the raiser
  }
}

}  // namespace cinelark::com
