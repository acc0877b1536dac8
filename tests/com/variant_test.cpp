// Variant: kinds, conversions with their failures, and by-reference values.
#include "cinelark/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace cinelark::com {
namespace {

struct LongCase {
  const char* what;
  Variant input;
  Result result;
  std::int32_t value;  // when the conversion succeeds
  friend void PrintTo(const LongCase& c, std::ostream* os) { *os << c.what; }
};

class ToLongTest : public ::testing::TestWithParam<LongCase> {};

// The output starts at 12345, a value no case expects, so a conversion that fails but still writes
// is caught.
TEST_P(ToLongTest, ConvertsOrRefuses) {
  const LongCase& c = GetParam();
  std::int32_t out = 12345;
  EXPECT_EQ(c.input.ToLong(&out), c.result) << c.what;
  EXPECT_EQ(out, Succeeded(c.result) ? c.value : 12345) << c.what << ": failure leaves *out";
}

// The reference case stores this variable's address when the suite is set up and reads it when the
// test runs, so it needs static storage.
std::int32_t g_long_target = -77;

// Doubles round to the nearest whole number, ties to the even one, and the range is checked after
// rounding. So 2147483647.4 fits, while 2147483647.5 goes to 2147483648 and overflows. At the
// other end -2147483648.5 goes to the even -2147483648 and still fits. Text is refused even when
// it holds digits, and an omitted argument is refused where an empty one gives 0.
INSTANTIATE_TEST_SUITE_P(
    Variant, ToLongTest,
    ::testing::Values(LongCase{"long", Variant::FromLong(-5), Result::kOk, -5},
                      LongCase{"true", Variant::FromBool(true), Result::kOk, -1},
                      LongCase{"false", Variant::FromBool(false), Result::kOk, 0},
                      LongCase{"empty", Variant(), Result::kOk, 0},
                      LongCase{"2.5 to even", Variant::FromDouble(2.5), Result::kOk, 2},
                      LongCase{"3.5 to even", Variant::FromDouble(3.5), Result::kOk, 4},
                      LongCase{"-2.5 to even", Variant::FromDouble(-2.5), Result::kOk, -2},
                      LongCase{"2.4999", Variant::FromDouble(2.4999), Result::kOk, 2},
                      LongCase{"-0.6", Variant::FromDouble(-0.6), Result::kOk, -1},
                      LongCase{"max", Variant::FromDouble(2147483647.4), Result::kOk, 2147483647},
                      LongCase{"past max", Variant::FromDouble(2147483647.5), Result::kOverflow, 0},
                      LongCase{"min, tie to even", Variant::FromDouble(-2147483648.5), Result::kOk,
                               std::numeric_limits<std::int32_t>::min()},
                      LongCase{"past min", Variant::FromDouble(-2147483649.5), Result::kOverflow,
                               0},
                      LongCase{"nan", Variant::FromDouble(std::nan("")), Result::kOverflow, 0},
                      LongCase{"infinity", Variant::FromDouble(HUGE_VAL), Result::kOverflow, 0},
                      LongCase{"string", Variant::FromUtf8("12"), Result::kTypeMismatch, 0},
                      LongCase{"omitted", Variant::Omitted(), Result::kTypeMismatch, 0},
                      LongCase{"long ref", Variant::RefLong(&g_long_target), Result::kOk, -77}));

// Any nonzero number counts as true and reads back as kTrue, whatever its size: 1 and 7 give the
// same result. Text is not interpreted, not even "True".
TEST(Variant, BooleanIsStoredAsMinusOneOrZero) {
  Boolean b = 0;
  ASSERT_EQ(Variant::FromBoolean(1).ToBoolean(&b), Result::kOk);
  EXPECT_EQ(b, kTrue);
  ASSERT_EQ(Variant::FromLong(7).ToBoolean(&b), Result::kOk);
  EXPECT_EQ(b, kTrue);
  ASSERT_EQ(Variant::FromDouble(0.0).ToBoolean(&b), Result::kOk);
  EXPECT_EQ(b, kFalse);
  EXPECT_EQ(Variant::FromUtf8("True").ToBoolean(&b), Result::kTypeMismatch);
  // A Boolean made from 5 equals one made from true, so the odd input value cannot be told apart
  // later.
  EXPECT_EQ(Variant::FromBoolean(5), Variant::FromBool(true));
}

TEST(Variant, DoubleAndStringConversions) {
  double d = 0;
  // True is -1 as a number, so it becomes -1.0 and not 1.0.
  ASSERT_EQ(Variant::FromBool(true).ToDouble(&d), Result::kOk);
  EXPECT_EQ(d, -1.0);
  ASSERT_EQ(Variant::FromLong(3).ToDouble(&d), Result::kOk);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(Variant::FromUtf8("1.5").ToDouble(&d), Result::kTypeMismatch);

  // The start value shows that a refused conversion leaves the caller's string alone. Numbers are
  // not formatted as text here.
  std::u16string s = u"unchanged";
  EXPECT_EQ(Variant::FromLong(5).ToString(&s), Result::kTypeMismatch);
  EXPECT_EQ(s, u"unchanged");
  // An empty Variant does convert, to an empty string, and overwrites what s held.
  ASSERT_EQ(Variant().ToString(&s), Result::kOk);
  EXPECT_EQ(s, u"");
  ASSERT_EQ(Variant::FromUtf8("h\xC3\xA9").ToString(&s), Result::kOk);
  EXPECT_EQ(s, u"h\u00E9");
}

TEST(Variant, ByRefPointsAtTheCallersVariable) {
  std::int32_t number = 1;
  std::u16string text = u"a";
  const Variant long_ref = Variant::RefLong(&number);
  const Variant string_ref = Variant::RefString(&text);
  // A reference has a kind of its own, kLongRef rather than kLong, so code that switches on the
  // type must handle both.
  EXPECT_EQ(long_ref.Type(), VariantType::kLongRef);
  EXPECT_TRUE(string_ref.IsByRef());

  *long_ref.LongRefPointer() = 42;
  // Writing through the accessor changes the caller's variable in place, even though the Variant
  // itself is const.
  string_ref.StringRefPointer()->append(u"b");
  EXPECT_EQ(number, 42);
  EXPECT_EQ(text, u"ab");

  // Reading goes through the pointer, and a copy of the Variant still points there.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is checked.
  const Variant copy = long_ref;
  // The variable changes after the copy was made. Reading 9 through the copy proves that it holds
  // the address and not the value 42 of that moment.
  number = 9;
  std::int32_t out = 0;
  ASSERT_EQ(copy.ToLong(&out), Result::kOk);
  EXPECT_EQ(out, 9);
  // Dereferencing gives a plain value of the referenced kind, equal to a Long built from 9.
  EXPECT_EQ(copy.Dereferenced(), Variant::FromLong(9));
  EXPECT_EQ(string_ref.Dereferenced(), Variant::FromString(u"ab"));
}

// An accessor for another kind answers null, so callers can test the pointer instead of checking
// the type first.
TEST(Variant, WrongKindAccessorsGiveNullNotACrash) {
  const Variant value = Variant::FromLong(1);
  EXPECT_EQ(value.LongRefPointer(), nullptr);
  EXPECT_EQ(value.StringRefPointer(), nullptr);
  EXPECT_EQ(value.StringValuePointer(), nullptr);
  // A reference to nothing becomes an empty Variant, so one that reports a reference kind has a
  // target.
  EXPECT_TRUE(Variant::RefLong(nullptr).IsEmpty());
  EXPECT_TRUE(Variant::RefString(nullptr).IsEmpty());
}

TEST(Variant, KindsAndDebugText) {
  EXPECT_EQ(Variant().Type(), VariantType::kEmpty);
  EXPECT_EQ(Variant::Omitted().Type(), VariantType::kOmitted);
  EXPECT_EQ(Variant::FromDouble(1).Type(), VariantType::kDouble);
  EXPECT_EQ(Variant::FromLong(-3).DebugString(), "Long -3");
  EXPECT_EQ(Variant::FromUtf8("x").DebugString(), "String \"x\"");
  EXPECT_STREQ(VariantTypeName(VariantType::kStringRef), "StringRef");
  // True converts to -1, so these two differ in value as well as in kind.
  EXPECT_NE(Variant::FromLong(1), Variant::FromBool(true));
}

}  // namespace
}  // namespace cinelark::com
