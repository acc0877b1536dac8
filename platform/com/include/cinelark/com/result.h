// Result codes of the component model.
//
// Every call of the component model that can fail returns a `Result`: zero means
// success, `kFalse` is a second success ("done, but the answer is no"), every negative
// value is a failure with its own name. The numbers are this library's own and are
// stable: they cross library boundaries as plain `int32_t` through the server exports
// (server.h), so a library built against an older header still reads correctly.
//
// `ResultName` gives the constant's name for logs and tests; `DescribeResult` a
// sentence for people. Functions that fail for a reason a caller may want to show
// (the class registry, `CreateObject`) also leave a detailed text in `LastErrorText()`
// (registry.h).
#pragma once

#include <cstdint>
#include <string>

#include "cinelark/com/api.h"

namespace cinelark::com {

enum class [[nodiscard]] Result : std::int32_t{
    kOk = 0,
    kFalse = 1,  // success with a negative answer (DllCanUnloadNow: "not now")
    kFail = -1,  // unspecified failure
    kNotImplemented = -2,
    kNoInterface = -3,      // QueryInterface: the object has no such interface
    kNullPointer = -4,      // a required pointer argument was null
    kInvalidArgument = -5,  // an argument is outside what the call accepts
    kOutOfMemory = -6,
    kClassNotRegistered = -7,     // no registry entry for the class name
    kClassNotAvailable = -8,      // the library does not serve the class ID asked for
    kNoAggregation = -9,          // CreateInstance with an outer object
    kMemberNotFound = -10,        // Invoke: unknown member ID, or wrong kind for it
    kUnknownName = -11,           // GetIDsOfNames: a name the object does not have
    kBadParameterCount = -12,     // Invoke: too few or too many arguments
    kTypeMismatch = -13,          // an argument (or Variant) of a type that does not convert
    kParameterNotFound = -14,     // Invoke: argument index past the member's parameters
    kParameterNotOptional = -15,  // Invoke: omitted argument for a required parameter
    kOverflow = -16,              // a number does not fit the target type
    kExceptionOccurred = -17,     // Invoke: the member failed; see ExceptionInfo
    kLoadFailed = -18,            // the class's library could not be loaded
    kEntryPointMissing = -19,     // the library lacks a required export
    kMalformedEntry = -20,        // a registry entry file that does not parse
    kInvalidName = -21,           // a class name that is not allowed (see registry.h)
    kWriteFailed = -22,           // a registry entry could not be written or removed
    kNoConnection = -23,          // Unadvise: unknown cookie
    kResourceNotFound = -24,      // DllGetResource: no resource with that ID
    kNotTrusted = -25,  // an entry or library that others than the user or root could change
};

constexpr bool Succeeded(Result r) noexcept { return static_cast<std::int32_t>(r) >= 0; }
constexpr bool Failed(Result r) noexcept { return static_cast<std::int32_t>(r) < 0; }
constexpr std::int32_t ToCode(Result r) noexcept { return static_cast<std::int32_t>(r); }
constexpr Result FromCode(std::int32_t code) noexcept { return static_cast<Result>(code); }

// "kTypeMismatch" and so on; "unknown result N" for a number without a name.
CINELARK_COM_API std::string ResultName(Result r);
// One sentence saying what the result means.
CINELARK_COM_API std::string DescribeResult(Result r);

}  // namespace cinelark::com
