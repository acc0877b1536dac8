// Variant: the value type of dispatch calls and events.
//
// A Variant holds one of:
//   Empty      no value (a fresh Variant; the result of a member that returns nothing)
//   Omitted    an optional argument that the caller did not give
//   Long       int32_t
//   Boolean    int16_t, True = -1, False = 0 (`kTrue`, `kFalse`)
//   Double     double
//   String     UTF-16 text, std::u16string
//   LongRef    int32_t*         by-reference Long: the callee reads and writes the
//   StringRef  std::u16string*  caller's own variable through the pointer
//
// Ownership. By-value contents are owned by the Variant and copied with it. A by-ref
// Variant only points: the caller keeps the variable alive for the whole call, and the
// callee must not keep the pointer after the call returns.
//
// Reading. `Type()` tells the kind. The `To...` accessors convert where a host language
// would, and return kTypeMismatch (or kOverflow) instead of guessing:
//   ToLong:    Long; Boolean (-1 / 0); Double rounded to the nearest, ties to even
//              (kOverflow outside the int32 range, and for NaN); Empty -> 0.
//   ToBoolean: Boolean; Long or Double, non-zero -> True; Empty -> False.
//   ToDouble:  Double; Long; Boolean (-1.0 / 0.0); Empty -> 0.0.
//   ToString:  String; Empty -> "".  Numbers do not turn into text.
// By-ref Variants read through the pointer (a LongRef reads like a Long). Omitted
// converts to nothing: every To... gives kTypeMismatch. On failure `*out` is unchanged.
// `LongRefPointer()` / `StringRefPointer()` give the pointer of a by-ref Variant, null
// for any other kind.
//
// Threading: a plain value; no sharing, no locks.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

#include "cinelark/com/api.h"
#include "cinelark/com/result.h"

namespace cinelark::com {

using Boolean = std::int16_t;
inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;

enum class VariantType : std::uint8_t {
  kEmpty,
  kOmitted,
  kLong,
  kBoolean,
  kDouble,
  kString,
  kLongRef,
  kStringRef,
};

// "Empty", "Omitted", "Long", ... for messages.
CINELARK_COM_API const char* VariantTypeName(VariantType type);

class CINELARK_COM_API Variant {
 public:
  Variant() = default;  // Empty

  static Variant Omitted();
  static Variant FromLong(std::int32_t value);
  static Variant FromBoolean(Boolean value);  // any non-zero is stored as True (-1)
  static Variant FromBool(bool value);
  static Variant FromDouble(double value);
  static Variant FromString(std::u16string value);
  static Variant FromUtf8(std::string_view utf8);
  // `target` must stay valid for as long as the Variant is used; null gives Empty.
  static Variant RefLong(std::int32_t* target);
  static Variant RefString(std::u16string* target);

  VariantType Type() const;
  bool IsEmpty() const { return Type() == VariantType::kEmpty; }
  bool IsOmitted() const { return Type() == VariantType::kOmitted; }
  bool IsByRef() const;

  Result ToLong(std::int32_t* out) const;
  Result ToBoolean(Boolean* out) const;
  Result ToDouble(double* out) const;
  Result ToString(std::u16string* out) const;

  std::int32_t* LongRefPointer() const;
  std::u16string* StringRefPointer() const;
  // The text of a String, or the target of a StringRef, without a copy; else null.
  const std::u16string* StringValuePointer() const;

  // A by-value copy: by-ref kinds become the value they point at.
  Variant Dereferenced() const;

  // Same kind and same value; by-ref Variants compare by pointer.
  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

  // For messages and test output: "Long 5", "String \"abc\"", "LongRef -> 5", ...
  std::string DebugString() const;

 private:
  struct EmptyTag {
    bool operator==(const EmptyTag&) const = default;
  };
  struct OmittedTag {
    bool operator==(const OmittedTag&) const = default;
  };
  struct BooleanValue {
    Boolean value;
    bool operator==(const BooleanValue&) const = default;
  };
  using Storage = std::variant<EmptyTag, OmittedTag, std::int32_t, BooleanValue, double,
                               std::u16string, std::int32_t*, std::u16string*>;
  explicit Variant(Storage value) : value_(std::move(value)) {}

  Storage value_;
};

// For GoogleTest and logs.
CINELARK_COM_API void PrintTo(const Variant& v, std::ostream* os);

}  // namespace cinelark::com
