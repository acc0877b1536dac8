// Run-time errors of the control.
//
// Media commands report failure as return codes. A few faults are not codes but leave a
// member at once and reach its caller as the failure of the call: a text to be cut at a
// NUL that holds none (5), a number outside the Long range (6), a reply that is not a
// number (13), the media service library missing (48) or one of its entry points missing
// (453). Each is a `RuntimeError` carrying the number and a description; the dispatch
// layer turns it into an error result with the same number.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace cinelark {

enum class RuntimeErrorNumber : std::int32_t {
  kInvalidCall = 5,
  kOverflow = 6,
  kTypeMismatch = 13,
  kLibraryNotFound = 48,
  kEntryPointNotFound = 453,
};

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(RuntimeErrorNumber number, const std::string& description);
  // The standard description of `number`.
  explicit RuntimeError(RuntimeErrorNumber number);

  RuntimeErrorNumber Number() const noexcept { return number_; }
  std::int32_t Code() const noexcept { return static_cast<std::int32_t>(number_); }

 private:
  RuntimeErrorNumber number_;
};

// The standard description of a run-time error number.
std::string DescribeRuntimeError(RuntimeErrorNumber number);

}  // namespace cinelark
