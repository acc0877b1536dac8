// The Cinelark component model: one include for hosts and servers.
//
// Pieces, each with its own manual at its top:
//   result.h          Result codes
//   guid.h            Guid
//   unknown.h         IUnknown, ComPtr, Object (reference counting), MakeObject
//   text.h            UTF-8 <-> UTF-16
//   variant.h         Variant (Long, Boolean, Double, String, by-ref Long and String)
//   dispatch.h        IDispatch, member IDs, ExceptionInfo, type information, call helpers
//   dispatch_table.h  DispatchTable: a dispatch interface served from a member table
//   events.h          connection points and event sinks
//   control.h         IClassFactory, IWindowedControl (the control's QWidget)
//   server.h          the server library's exports and helpers to implement them
//   registry.h        the class registry and CreateObject
//   typelib.h         type library text
//
// A host's life with a control:
//   ComPtr<IDispatch> player = CreateObject("Cinelark.cVideoPlayer", &r);
//   auto control = player.As<IWindowedControl>();  void* w; control->GetWidget(&w);
//   Advise(player.Get(), kEventIid, sink.Get(), &cookie);
//   CallMethod(player.Get(), id, {Variant::FromUtf8(file), Variant::FromBool(false)}, &res, &ex);
//   ... Unadvise(player.Get(), kEventIid, cookie); player.Reset();
#pragma once

#include "cinelark/com/control.h"
#include "cinelark/com/dispatch.h"
#include "cinelark/com/dispatch_table.h"
#include "cinelark/com/events.h"
#include "cinelark/com/guid.h"
#include "cinelark/com/registry.h"
#include "cinelark/com/result.h"
#include "cinelark/com/server.h"
#include "cinelark/com/text.h"
#include "cinelark/com/typelib.h"
#include "cinelark/com/unknown.h"
#include "cinelark/com/variant.h"
