/*
 * Pairs a run-time error number with a readable description and carries both in an exception. A
 * thrower may supply its own text, as the service binding does to add the loader's reason;
 * otherwise the one-argument constructor looks the text up by number.
 */
#include "cinelark/runtime_error.h"

#include <array>
#include <utility>

namespace cinelark {
namespace {

constexpr std::array<std::pair<RuntimeErrorNumber, const char*>, 5> kDescriptions{{
    {RuntimeErrorNumber::kInvalidCall,
     "Invalid procedure call or argument: the text holds no NUL to cut at"},
    {RuntimeErrorNumber::kOverflow, "Overflow: the number does not fit a 32-bit Long"},
    {RuntimeErrorNumber::kTypeMismatch, "Type mismatch: the reply is not a number"},
    {RuntimeErrorNumber::kLibraryNotFound,
     "Error in loading the media service library libcinelark-mci.so.1"},
    {RuntimeErrorNumber::kEntryPointNotFound,
     "Entry point not found in the media service library libcinelark-mci.so.1"},
}};

}  // namespace

// Scans the table in order; a number without a row gets the general text below, so the lookup
// still yields a description.
std::string DescribeRuntimeError(RuntimeErrorNumber number) {
  for (const auto& [n, text] : kDescriptions) {
    if (n == number) return text;
  }
  return "Run-time error";
}

RuntimeError::RuntimeError(RuntimeErrorNumber number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

RuntimeError::RuntimeError(RuntimeErrorNumber number)
    : RuntimeError(number, DescribeRuntimeError(number)) {}

}  // namespace cinelark
