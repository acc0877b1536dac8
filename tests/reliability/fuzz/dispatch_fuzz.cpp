// Fuzz target: Variant conversion and dispatch argument conversion. Each input is a
// series of calls, member, kind and arguments of any type, on an object served by a
// dispatch table with parameters of every type and passing mode. Trapped when:
//  - Invoke throws, or succeeds although an argument does not convert to its parameter's
//    type, or a handler sees another value than the argument's own conversion;
//  - a by-ref argument does not carry the handler's write back to the caller;
//  - a conversion breaks Variant's rules (rounding, ranges, Booleans), or UTF-8 and
//    UTF-16 texts do not convert back and forth.
#include <cinelark/com/dispatch_table.h>
#include <cinelark/com/text.h>
#include <cinelark/com/variant.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using namespace cinelark::com;
using cinelark::fuzz::FuzzInput;

constexpr std::int32_t kWritten = 77;
const std::u16string kWrittenText = u"written";

// What the last handler saw.
struct Target {
  std::optional<std::int32_t> long_arg;
  std::optional<Boolean> boolean_arg;
  std::optional<double> double_arg;
  std::optional<std::u16string> string_arg;
  std::int32_t property = 0;
};

using Table = DispatchTable<Target>;

const Table& TheTable() {
  static const Table kTable(
      Guid::Parse("{9D1E4C62-55A0-4F0B-8E1D-3C2B1A0F9E8D}").value(), "_Fuzz",
      {
          Table::Method(1, "Longs", ValueType::kLong,
                        {ByVal("a", ValueType::kLong), ByVal("b", ValueType::kLong)},
                        [](Target& t, Args& a) {
                          t.long_arg = a.GetLong(0);
                          return Variant::FromLong(a.GetLong(1));
                        }),
          Table::Method(2, "Mixed", ValueType::kString,
                        {ByVal("flag", ValueType::kBoolean), ByVal("x", ValueType::kDouble),
                         ByVal("s", ValueType::kString)},
                        [](Target& t, Args& a) {
                          t.boolean_arg = a.GetBoolean(0);
                          t.double_arg = a.GetDouble(1);
                          t.string_arg = a.GetString(2);
                          return Variant::FromString(a.GetString(2));
                        }),
          Table::Method(3, "Refs", ValueType::kVoid,
                        {ByRef("n", ValueType::kLong), ByRef("s", ValueType::kString)},
                        [](Target& t, Args& a) {
                          t.long_arg = a.LongRef(0);
                          t.string_arg = a.StringRef(1);
                          a.LongRef(0) = kWritten;
                          a.StringRef(1) = kWrittenText;
                          return Variant();
                        }),
          Table::Method(4, "Optional", ValueType::kVariant,
                        {ByVal("n", ValueType::kLong), OptionalByVal("v", ValueType::kVariant),
                         OptionalByRef("s", ValueType::kString)},
                        [](Target& t, Args& a) {
                          t.long_arg = a.GetLong(0);
                          if (a.Given(2)) a.StringRef(2) = kWrittenText;
                          return a.Given(1) ? a.Value(1) : Variant();
                        }),
          Table::Property(
              0x40000001, "Value", ValueType::kLong,
              [](Target& t, Args&) { return Variant::FromLong(t.property); },
              [](Target& t, Args& a) { t.property = a.GetLong(a.Size() - 1); }),
          Table::ReadOnlyProperty(0x40000002, "Name", ValueType::kString,
                                  [](Target&, Args&) { return Variant::FromUtf8("fuzz"); }),
      });
  return kTable;
}

constexpr MemberId kIds[] = {1, 2, 3, 4, 0x40000001, 0x40000002, 99};

// The caller's variables behind by-ref arguments; reserved so pointers stay put.
struct Caller {
  Caller() {
    longs.reserve(8);
    strings.reserve(8);
  }
  std::vector<std::int32_t> longs;
  std::vector<std::u16string> strings;
};

Variant MakeVariant(FuzzInput& in, Caller& caller) {
  switch (in.Byte() % 9) {
    case 0:
      return Variant();
    case 1:
      return Variant::Omitted();
    case 2:
      return Variant::FromLong(in.Raw<std::int32_t>());
    case 3:
      return Variant::FromBoolean(in.Raw<std::int16_t>());
    case 4:
      return Variant::FromDouble(in.Raw<double>());
    case 5:
      return Variant::FromUtf8(in.Text());
    case 6: {
      const std::string bytes = in.Text();
      return Variant::FromString(
          std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2));
    }
    case 7:
      caller.longs.push_back(in.Raw<std::int32_t>());
      return Variant::RefLong(&caller.longs.back());
    default:
      caller.strings.push_back(Utf8ToUtf16(in.Text()));
      return Variant::RefString(&caller.strings.back());
  }
}

// Variant's own rules for one value.
void CheckConversions(const Variant& v) {
  std::int32_t n = 0;
  double d = 0;
  Boolean b = 0;
  std::u16string s;
  const bool as_long = Succeeded(v.ToLong(&n));
  const bool as_double = Succeeded(v.ToDouble(&d));
  const bool as_boolean = Succeeded(v.ToBoolean(&b));
  if (as_boolean) CINELARK_FUZZ_CHECK(b == kTrue || b == kFalse);
  if (v.Type() == VariantType::kOmitted) {
    CINELARK_FUZZ_CHECK(!as_long && !as_double && !as_boolean && Failed(v.ToString(&s)));
  }
  if (v.Type() == VariantType::kDouble) {
    CINELARK_FUZZ_CHECK(as_double);
    const double rounded = std::nearbyint(d);  // the default mode rounds ties to even
    const bool fits = std::isfinite(d) && rounded >= std::numeric_limits<std::int32_t>::min() &&
                      rounded <= std::numeric_limits<std::int32_t>::max();
    CINELARK_FUZZ_CHECK(as_long == fits);
    if (fits) CINELARK_FUZZ_CHECK(n == static_cast<std::int32_t>(rounded));
    if (as_boolean) CINELARK_FUZZ_CHECK(b == (d != 0 ? kTrue : kFalse));
  }
  if (v.Type() == VariantType::kLong || v.Type() == VariantType::kLongRef) {
    CINELARK_FUZZ_CHECK(as_long && as_double && as_boolean);
    CINELARK_FUZZ_CHECK(d == n && b == (n != 0 ? kTrue : kFalse));
  }
  if (v.Type() == VariantType::kString || v.Type() == VariantType::kStringRef) {
    CINELARK_FUZZ_CHECK(Succeeded(v.ToString(&s)) && !as_long && !as_double);
    const std::string utf8 = Utf16ToUtf8(s);
    CINELARK_FUZZ_CHECK(Utf16ToUtf8(Utf8ToUtf16(utf8)) == utf8);
  }
}

// The argument as the handler must see it for a parameter of `type`, or nothing when
// it does not convert.
template <class T>
std::optional<T> Converted(const Variant& v, Result (Variant::*to)(T*) const) {
  T value{};
  if (Failed((v.*to)(&value))) return std::nullopt;
  return value;
}

void CheckCall(FuzzInput& in) {
  Caller caller;
  const MemberId id = kIds[in.Byte() % std::size(kIds)];
  const auto kind = static_cast<InvokeKind>(in.Byte() % 3);
  std::vector<Variant> args(in.Byte() % 5);
  for (Variant& v : args) {
    v = MakeVariant(in, caller);
    CheckConversions(v);
  }
  // Read before the call: a handler writes through by-ref arguments.
  const std::optional<std::int32_t> first_long =
      args.empty() ? std::nullopt : Converted(args[0], &Variant::ToLong);
  Target target;
  Variant result;
  ExceptionInfo exception;
  Result r = Result::kFail;
  try {
    r = TheTable().Invoke(target, id, kind, args, &result, &exception);
  } catch (...) {
    std::fputs("fuzz check failed: Invoke let an exception out\n", stderr);
    std::abort();
  }
  if (Failed(r)) return;
  CINELARK_FUZZ_CHECK(r == Result::kOk);
  if (target.long_arg) CINELARK_FUZZ_CHECK(first_long == target.long_arg);
  if (id == 2) {
    CINELARK_FUZZ_CHECK(Converted(args[0], &Variant::ToBoolean) == target.boolean_arg);
    const auto x = Converted(args[1], &Variant::ToDouble);
    CINELARK_FUZZ_CHECK(
        x && target.double_arg &&
        (*x == *target.double_arg || (std::isnan(*x) && std::isnan(*target.double_arg))));
    CINELARK_FUZZ_CHECK(Converted(args[2], &Variant::ToString) == target.string_arg);
  }
  if (id == 3) {
    if (args[0].Type() == VariantType::kLongRef) {
      CINELARK_FUZZ_CHECK(*args[0].LongRefPointer() == kWritten);
    }
    if (args[1].Type() == VariantType::kStringRef) {
      CINELARK_FUZZ_CHECK(*args[1].StringRefPointer() == kWrittenText);
    }
  }
  if (id == 4 && args.size() == 3 && args[2].Type() == VariantType::kStringRef) {
    CINELARK_FUZZ_CHECK(*args[2].StringRefPointer() == kWrittenText);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  for (int calls = 0; calls < 16 && !in.Empty(); ++calls) CheckCall(in);
  return 0;
}
