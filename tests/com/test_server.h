// What the test server library serves, shared by the library and the tests.
#pragma once

#include "cinelark/com/guid.h"

namespace cinelark::com::test_server {

inline constexpr const char* kProgId = "Cinelark.TestServer";
// Served normally.
inline constexpr Guid kClsid = Guid::Parse("{7C25A4C2-8496-4CAB-8BE8-E392C431A7F3}").value();
// DllGetClassObject hands out a factory whose CreateInstance fails with kOutOfMemory.
inline constexpr Guid kFailingClsid = Guid::Parse("{F2B79D52-01C0-4DAC-B1B3-F48F80D91E7F}").value();
// Not served: DllGetClassObject answers kClassNotAvailable.
inline constexpr Guid kUnknownClsid = Guid::Parse("{0D7E1F4A-3B2C-4E5D-8F90-A1B2C3D4E5F6}").value();
inline constexpr Guid kDefaultIid = Guid::Parse("{5A1C9E77-2D3B-4F60-9C11-0A2B3C4D5E6F}").value();
inline constexpr Guid kEventIid = Guid::Parse("{6B2DAF88-3E4C-4071-8D22-1B3C4D5E6F70}").value();

inline constexpr std::int32_t kAdd = 1;            // Add(a Long, b Long) -> Long
inline constexpr std::int32_t kFire = 2;           // Fire() raises kRenamed, returns Name
inline constexpr std::int32_t kRaise = 3;          // Raise(number Long): run-time error
inline constexpr std::int32_t kName = 0x40000001;  // property Name: String
inline constexpr std::int32_t kRenamed = 7;        // event Renamed(byref name String)

inline constexpr std::int32_t kResourceId = 30000;
inline constexpr const char kResourceText[] = "toolbox picture";

}  // namespace cinelark::com::test_server
