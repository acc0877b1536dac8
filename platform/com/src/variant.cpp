// Variant: construction, conversion rules (see variant.h) and debug text.
#include "cinelark/com/variant.h"

#include <array>
#include <cmath>
#include <ostream>

#include "cinelark/com/text.h"

namespace cinelark::com {
namespace {

// Holds one value of several kinds in value_ and converts it on request. The index of the active
// alternative serves as the type, so the enumerators, the alternatives and this table must keep
// one order. The conversions first call Dereferenced, which replaces a reference by the value it
// points to now, and then switch on the plain type. They write the out parameter only when they
// return kOk.
constexpr std::array<const char*, 8> kTypeNames{"Empty",  "Omitted", "Long",    "Boolean",
                                                "Double", "String",  "LongRef", "StringRef"};

// Nearest integer, ties to even, whatever the floating-point rounding mode is.
double RoundHalfEven(double x) {
  const double floor = std::floor(x);
  const double diff = x - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  // An exact tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is
  // the odd -3, gives -2.
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

Result DoubleToLong(double x, std::int32_t* out) {
  // NaN compares false with both limits below, so it would pass the range check and reach a cast
  // that is undefined for it.
  if (std::isnan(x)) return Result::kOverflow;
  const double r = RoundHalfEven(x);
  // The check comes after rounding because rounding can cross a limit: 2147483647.4 fits, while
  // 2147483647.5 becomes 2147483648 and overflows. Infinities stay infinite and fail here too.
  if (r < -2147483648.0 || r > 2147483647.0) return Result::kOverflow;
  *out = static_cast<std::int32_t>(r);
  return Result::kOk;
}

}  // namespace

const char* VariantTypeName(VariantType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kTypeNames.size() ? kTypeNames[i] : "Unknown";
}

Variant Variant::Omitted() { return Variant(OmittedTag{}); }
Variant Variant::FromLong(std::int32_t value) { return Variant(value); }
Variant Variant::FromBoolean(Boolean value) {
  // Any nonzero value becomes kTrue, so later readers of the stored value meet just two values.
  return Variant(BooleanValue{value != 0 ? kTrue : kFalse});
}
Variant Variant::FromBool(bool value) { return FromBoolean(value ? kTrue : kFalse); }
Variant Variant::FromDouble(double value) { return Variant(value); }
Variant Variant::FromString(std::u16string value) { return Variant(std::move(value)); }
Variant Variant::FromUtf8(std::string_view utf8) { return FromString(Utf8ToUtf16(utf8)); }
Variant Variant::RefLong(std::int32_t* target) {
  // A null target gives an Empty Variant, so Dereferenced never follows a null pointer. The target
  // is not owned and must outlive the Variant and its copies.
  return target ? Variant(Storage(target)) : Variant();
}
Variant Variant::RefString(std::u16string* target) {
  return target ? Variant(Storage(target)) : Variant();
}

VariantType Variant::Type() const { return static_cast<VariantType>(value_.index()); }

bool Variant::IsByRef() const {
  return Type() == VariantType::kLongRef || Type() == VariantType::kStringRef;
}

std::int32_t* Variant::LongRefPointer() const {
  // get_if gives the address of the stored pointer, or null when another alternative is active;
  // hence the second step to reach the target.
  auto* p = std::get_if<std::int32_t*>(&value_);
  return p ? *p : nullptr;
}

std::u16string* Variant::StringRefPointer() const {
  auto* p = std::get_if<std::u16string*>(&value_);
  return p ? *p : nullptr;
}

// Gives access to the text without copying it, whether held here or referred to. Null means the
// Variant is no string; the pointer lasts only as long as the text it points to.
const std::u16string* Variant::StringValuePointer() const {
  if (const std::u16string* ref = StringRefPointer()) return ref;
  return std::get_if<std::u16string>(&value_);
}

Variant Variant::Dereferenced() const {
  // Takes a snapshot: a later change of the target does not show in the returned Variant.
  if (const std::int32_t* p = LongRefPointer()) return FromLong(*p);
  if (const std::u16string* s = StringRefPointer()) return FromString(*s);
  return *this;
}

Result Variant::ToLong(std::int32_t* out) const {
  const Variant v = Dereferenced();
  switch (v.Type()) {
    case VariantType::kEmpty:
      *out = 0;
      return Result::kOk;
    case VariantType::kLong:
      *out = std::get<std::int32_t>(v.value_);
      return Result::kOk;
    case VariantType::kBoolean:
      *out = std::get<BooleanValue>(v.value_).value;
      return Result::kOk;
    case VariantType::kDouble:
      // Rounds and checks the range, so 2.5 gives 2 and 3e9 gives kOverflow.
      return DoubleToLong(std::get<double>(v.value_), out);
    // Omitted and strings end here: text is not parsed, so even "12" is a type mismatch.
    default:
      return Result::kTypeMismatch;
  }
}

Result Variant::ToBoolean(Boolean* out) const {
  const Variant v = Dereferenced();
  switch (v.Type()) {
    case VariantType::kEmpty:
      *out = kFalse;
      return Result::kOk;
    case VariantType::kBoolean:
      *out = std::get<BooleanValue>(v.value_).value;
      return Result::kOk;
    case VariantType::kLong:
      *out = std::get<std::int32_t>(v.value_) != 0 ? kTrue : kFalse;
      return Result::kOk;
    // No rounding comes first: 0.25 gives kTrue although ToLong makes it 0. NaN differs from zero
    // and gives kTrue as well.
    case VariantType::kDouble:
      *out = std::get<double>(v.value_) != 0.0 ? kTrue : kFalse;
      return Result::kOk;
    default:
      return Result::kTypeMismatch;
  }
}

Result Variant::ToDouble(double* out) const {
  const Variant v = Dereferenced();
  switch (v.Type()) {
    case VariantType::kEmpty:
      *out = 0.0;
      return Result::kOk;
    case VariantType::kDouble:
      *out = std::get<double>(v.value_);
      return Result::kOk;
    // A double represents each 32-bit integer exactly, so nothing is lost.
    case VariantType::kLong:
      *out = std::get<std::int32_t>(v.value_);
      return Result::kOk;
    case VariantType::kBoolean:
      *out = std::get<BooleanValue>(v.value_).value;
      return Result::kOk;
    default:
      return Result::kTypeMismatch;
  }
}

Result Variant::ToString(std::u16string* out) const {
  const Variant v = Dereferenced();
  switch (v.Type()) {
    case VariantType::kEmpty:
      out->clear();
      return Result::kOk;
    case VariantType::kString:
      *out = std::get<std::u16string>(v.value_);
      return Result::kOk;
    // Numbers and Booleans are not formatted as text; a Long 5 is a type mismatch and *out keeps
    // its old text.
    default:
      return Result::kTypeMismatch;
  }
}

std::string Variant::DebugString() const {
  std::string text = VariantTypeName(Type());
  // Must read the type before the reference is resolved: a reference to 5 prints as "LongRef ->
  // 5", a plain value as "Long 5".
  if (IsByRef()) text += " ->";
  const Variant v = Dereferenced();
  switch (v.Type()) {
    case VariantType::kLong:
      return text + " " + std::to_string(std::get<std::int32_t>(v.value_));
    case VariantType::kBoolean:
      return text + (std::get<BooleanValue>(v.value_).value ? " True" : " False");
    case VariantType::kDouble:
      return text + " " + std::to_string(std::get<double>(v.value_));
    case VariantType::kString:
      return text + " \"" + Utf16ToUtf8(std::get<std::u16string>(v.value_)) + "\"";
    // Empty and Omitted carry no value, so the type name is the whole text.
    default:
      return text;
  }
}

// GoogleTest looks for a function of this name and signature beside the type when it prints a
// value.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.DebugString(); }

}  // namespace cinelark::com
