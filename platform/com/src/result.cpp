// Names and sentences of the result codes.
#include "cinelark/com/result.h"

#include <array>

namespace cinelark::com {
namespace {

// Gives each result code a printable name and a general sentence, both read from one constant
// table. ResultName and DescribeResult look the code up through Find and fall back to a text with
// the number when it has no row, so both return something readable for any value. The sentences
// depend on the code alone; the details of a particular failure are in LastErrorText().
struct ResultText {
  Result result;
  const char* name;
  const char* text;
};

// The array's length follows from its rows, so a new code needs only a new row here. Row order
// does not affect the lookup. A code without a row still works but prints as unknown. kFalse is
// worded as a success because callers use it that way: RemoveClassEntry returns it when there was
// no entry to remove.
constexpr std::array kResults{
    ResultText{Result::kOk, "kOk", "The call succeeded."},
    ResultText{Result::kFalse, "kFalse", "The call succeeded with a negative answer."},
    ResultText{Result::kFail, "kFail", "The call failed."},
    ResultText{Result::kNotImplemented, "kNotImplemented", "The call is not implemented."},
    ResultText{Result::kNoInterface, "kNoInterface",
               "The object does not support the interface asked for."},
    ResultText{Result::kNullPointer, "kNullPointer", "A required pointer argument was null."},
    ResultText{Result::kInvalidArgument, "kInvalidArgument", "An argument is not valid."},
    ResultText{Result::kOutOfMemory, "kOutOfMemory", "Out of memory."},
    ResultText{Result::kClassNotRegistered, "kClassNotRegistered",
               "No class is registered under that name; register its library with "
               "cinelark-regsvr."},
    ResultText{Result::kClassNotAvailable, "kClassNotAvailable",
               "The library does not provide the registered class."},
    ResultText{Result::kNoAggregation, "kNoAggregation", "The class cannot be aggregated."},
    ResultText{Result::kMemberNotFound, "kMemberNotFound",
               "The object has no member with that ID for this kind of call."},
    ResultText{Result::kUnknownName, "kUnknownName", "The object has no member of that name."},
    ResultText{Result::kBadParameterCount, "kBadParameterCount",
               "Wrong number of arguments for the member."},
    ResultText{Result::kTypeMismatch, "kTypeMismatch",
               "An argument's type does not match the parameter."},
    ResultText{Result::kParameterNotFound, "kParameterNotFound",
               "The member has no such parameter."},
    ResultText{Result::kParameterNotOptional, "kParameterNotOptional",
               "A required argument was omitted."},
    ResultText{Result::kOverflow, "kOverflow", "A number is out of range for its type."},
    ResultText{Result::kExceptionOccurred, "kExceptionOccurred",
               "The member raised a run-time error."},
    ResultText{Result::kLoadFailed, "kLoadFailed", "The class's library could not be loaded."},
    ResultText{Result::kEntryPointMissing, "kEntryPointMissing",
               "The library lacks a required entry point."},
    ResultText{Result::kMalformedEntry, "kMalformedEntry", "A registry entry is malformed."},
    ResultText{Result::kInvalidName, "kInvalidName", "The class name is not allowed."},
    ResultText{Result::kWriteFailed, "kWriteFailed",
               "A registry entry could not be written or removed."},
    ResultText{Result::kNoConnection, "kNoConnection", "No such event connection."},
    ResultText{Result::kResourceNotFound, "kResourceNotFound",
               "The library has no resource with that ID."},
    ResultText{Result::kNotTrusted, "kNotTrusted",
               "A registry entry or library could be changed by others than you or root."},
};

// Compares row by row, so the codes need not be consecutive or sorted. The pointer refers to the
// constant table and stays valid; null means the code has no row.
const ResultText* Find(Result r) {
  for (const ResultText& t : kResults) {
    if (t.result == r) return &t;
  }
  return nullptr;
}

}  // namespace

std::string ResultName(Result r) {
  const ResultText* t = Find(r);
  // The fallback is a std::string, so the conditional converts the table's name to one as well and
  // the caller gets its own copy.
  return t ? t->name : "unknown result " + std::to_string(ToCode(r));
}

std::string DescribeResult(Result r) {
  const ResultText* t = Find(r);
  // Keeps the number in the sentence, so that a code this table does not list can still be
  // identified from a message.
  return t ? t->text : "Unknown result code " + std::to_string(ToCode(r)) + ".";
}

}  // namespace cinelark::com
