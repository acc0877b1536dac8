// Class factories and the windowed-control interface.
//
// IClassFactory: what a server's DllGetClassObject hands out for a class ID.
// CreateInstance(outer, iid, out) makes a new object and returns its interface `iid`
// (one reference, owned by the caller). Aggregation is not supported: a non-null
// `outer` gives kNoAggregation. LockServer(true/false) keeps the server library counted
// as busy (DllCanUnloadNow says "not now") without any object alive; calls pair up.
//
// IWindowedControl: a control that shows itself in the host's window. GetWidget hands
// the host the control's widget as an opaque pointer that is a `QWidget*` (this library
// does not use Qt; the control and the host share one Qt in the process). The widget
// belongs to the control object: the host may reparent it into its own widgets, place
// and resize it, but never deletes it; the control deletes it when the object goes, if
// Qt has not already done so because its parent went first (the control must cope with
// both orders). The same pointer is returned for the life of the object.
//
// Threading: the host's user-interface thread (the thread Qt runs on).
#pragma once

#include "cinelark/com/api.h"
#include "cinelark/com/unknown.h"

namespace cinelark::com {

class CINELARK_COM_API IClassFactory : public IUnknown {
 public:
  static constexpr Guid kIid = Guid::Parse("{DE9E4883-1FBB-4469-BBFB-E714C8795563}").value();
  using ParentInterface = IUnknown;

  virtual Result CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
  virtual Result LockServer(bool lock) = 0;
};

class CINELARK_COM_API IWindowedControl : public IUnknown {
 public:
  static constexpr Guid kIid = Guid::Parse("{BB690966-D7BD-414A-A969-71A0472BF112}").value();
  using ParentInterface = IUnknown;

  // *widget receives the control's QWidget* (never null on kOk). No reference is taken:
  // the pointer is valid while the object is alive and the widget has not been deleted.
  virtual Result GetWidget(void** widget) = 0;
};

}  // namespace cinelark::com
