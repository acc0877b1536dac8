// Table-driven dispatch: names, argument checks, optional and by-ref arguments,
// properties, and errors coming back as results with exception info.
#include "cinelark/com/dispatch_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace cinelark::com {
namespace {

using V = Variant;
constexpr ValueType kLong = ValueType::kLong;
constexpr ValueType kString = ValueType::kString;

// The method IDs run from 1 to 9, so 999 in the bad calls below belongs to no member.
enum : MemberId { kAdd = 1, kGreet, kDouble, kCheck, kFail, kCrash, kMapped, kMisuse, kFlag };
// The two property IDs lie far outside the methods' 1 to 9, so the two groups cannot collide.
constexpr MemberId kValue = 0x40030004;
constexpr MemberId kName = 0x40030005;

// Not derived from std::exception's Exception: reaches the caller through the mapper.
struct ForeignError : std::runtime_error {
  ForeignError() : std::runtime_error("library not found") {}
};

// Returning false leaves the exception to the table's own handling, as happens with the plain
// runtime_error of Crash. The "mapped:" prefix differs from the exception's own text, so a test
// can tell that the mapper's description was used.
bool MapForeign(const std::exception& e, ExceptionInfo* info) {
  if (!dynamic_cast<const ForeignError*>(&e)) return false;
  info->number = 48;
  info->description = u"mapped: library not found";
  return true;
}

// The target of the calls. Only the Value property reads or writes `value`; the other handlers
// ignore the instance and work on their arguments alone.
struct Calculator {
  std::int32_t value = 0;
  std::vector<std::string> calls;

  // The table is built on the first call and shared by all instances. Its handlers capture nothing
  // and receive the instance with each call.
  static const DispatchTable<Calculator>& Table() {
    using T = DispatchTable<Calculator>;
    static const T kTable(
        Guid(), "_Calculator",
        {
            T::Method(
                kAdd, "Add", kLong, {ByVal("a", kLong), ByVal("b", kLong)},
                [](Calculator&, Args& a) { return V::FromLong(a.GetLong(0) + a.GetLong(1)); }),
            T::Method(kGreet, "Greet", kString,
                      {ByVal("sName", kString), OptionalByVal("sGreeting", kString)},
                      [](Calculator&, Args& a) {
                        // Given(1) is false both when the argument is left off and when it is
                        // passed as Omitted, so this one test covers both ways of asking for the
                        // default.
                        std::u16string g = a.Given(1) ? a.GetString(1) : u"Hello";
                        return V::FromString(g + u" " + a.GetString(0));
                      }),
            // Doubles both by-ref arguments in place.
            T::Method(kDouble, "DoubleUp", ValueType::kVoid,
                      {ByRef("wNumber", kLong), ByRef("sText", kString)},
                      [](Calculator&, Args& a) {
                        // LongRef refers to the caller's variable when the argument was passed by
                        // reference, so 21 becomes 42 on the caller's side without a return value.
                        a.LongRef(0) *= 2;
                        // Appending a std::u16string to itself is well defined: "ab" becomes
                        // "abab".
                        a.StringRef(1) += a.StringRef(1);
                        return V();
                      }),
            // Like a CheckError: an optional by-ref Long, written when given.
            T::Method(kCheck, "Check", kLong, {OptionalByRef("lErr", kLong)},
                      [](Calculator&, Args& a) {
                        // -1 tells the test that nothing was passed. The check comes first because
                        // there is no argument to refer to in that case.
                        if (!a.Given(0)) return V::FromLong(-1);
                        // The old value is saved before the write, since the result reports what
                        // the caller passed: with 11 the call returns 11 and leaves 7 in the
                        // caller's variable.
                        const std::int32_t old = a.LongRef(0);
                        a.LongRef(0) = 7;
                        return V::FromLong(old);
                      }),
            T::Method(
                kFail, "Fail", ValueType::kVoid, {ByVal("number", kLong)},
                [](Calculator&, Args& a) -> V { throw Exception(a.GetLong(0), "it failed"); }),
            T::Method(kCrash, "Crash", ValueType::kVoid, {},
                      [](Calculator&, Args&) -> V { throw std::runtime_error("plain"); }),
            T::Method(kMapped, "Mapped", ValueType::kVoid, {},
                      [](Calculator&, Args&) -> V { throw ForeignError(); }),
            // Reads its Long parameter as a String: a table/handler mismatch.
            T::Method(kMisuse, "Misuse", kString, {ByVal("n", kLong)},
                      [](Calculator&, Args& a) { return V::FromString(a.GetString(0)); }),
            T::Method(kFlag, "Flag", kLong, {ByVal("b", ValueType::kBoolean)},
                      [](Calculator&, Args& a) { return V::FromLong(a.GetBoolean(0)); }),
            T::Property(
                kValue, "Value", kLong, [](Calculator& c, Args&) { return V::FromLong(c.value); },
                [](Calculator& c, Args& a) { c.value = a.GetLong(0); }),
            T::ReadOnlyProperty(kName, "Name", kString,
                                [](Calculator&, Args&) { return V::FromString(u"calc"); }),
        },
        MapForeign);
    return kTable;
  }
};

class DispatchTableTest : public ::testing::Test {
 protected:
  // Puts markers in both outputs, then invokes. A result_ that still reads "untouched" shows that
  // Invoke did not write it. Each call overwrites the outputs of the one before, so a test must
  // check them before it calls again.
  Result Call(MemberId id, std::vector<V> args, InvokeKind kind = InvokeKind::kMethod) {
    result_ = V::FromUtf8("untouched");
    exception_ = ExceptionInfo{99, u"stale", u"stale", 99};  // Invoke must clear it
    return Calculator::Table().Invoke(calc_, id, kind, args, &result_, &exception_);
  }

  Calculator calc_;
  V result_;
  ExceptionInfo exception_;
};

TEST_F(DispatchTableTest, TheTableIsSound) {
  // CheckMembers returns its findings as text, and an empty text means that it found none.
  EXPECT_EQ(CheckMembers(Calculator::Table().Members()), "");
}

TEST_F(DispatchTableTest, NamesAreCaseInsensitiveAndNameParameters) {
  const auto& table = Calculator::Table();
  // The first name is the member and the rest are its parameters, whose IDs are zero-based
  // positions. They are asked for in reverse order, so the expected 1 and 0 can only come from the
  // declaration, not from the order of the request.
  std::u16string_view names[] = {u"gREET", u"sgreeting", u"SNAME"};
  MemberId ids[3] = {};
  ASSERT_EQ(table.GetIDsOfNames(names, ids), Result::kOk);
  EXPECT_EQ(ids[0], kGreet);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);

  std::u16string_view unknown[] = {u"Add", u"zzz"};
  MemberId two[2] = {};
  // One unknown name fails the whole call, yet both slots are filled: the known name keeps its ID
  // and the other gets kUnknownMemberId, which tells the caller which name was wrong.
  EXPECT_EQ(table.GetIDsOfNames(unknown, two), Result::kUnknownName);
  EXPECT_EQ(two[0], kAdd);
  EXPECT_EQ(two[1], kUnknownMemberId);

  // A name must match in full; the beginning of "Add" is not enough.
  std::u16string_view missing[] = {u"Ad"};
  EXPECT_EQ(table.GetIDsOfNames(missing, std::span<MemberId>(two, 1)), Result::kUnknownName);
  // Three names need three slots, so a span of two is refused.
  EXPECT_EQ(table.GetIDsOfNames(names, std::span<MemberId>(two, 2)), Result::kInvalidArgument);
}

TEST_F(DispatchTableTest, CallsAMethodWithConvertedArguments) {
  // The Double is converted to the declared Long before the handler adds. Rounding 2.5 up would
  // give 3 and a sum of 5.
  ASSERT_EQ(Call(kAdd, {V::FromLong(2), V::FromDouble(2.5)}), Result::kOk);
  EXPECT_EQ(result_, V::FromLong(4));  // 2.5 rounds to even
  // Any nonzero number should count as True, and True read back as a Long is -1, so the 3 itself
  // does not come through.
  ASSERT_EQ(Call(kFlag, {V::FromLong(3)}), Result::kOk);
  EXPECT_EQ(result_, V::FromLong(-1));
}

// One call that must be refused, with the result and the argument position it must report.
struct BadCall {
  const char* what;
  MemberId id;
  InvokeKind kind;
  std::vector<V> args;
  Result result;
  std::int32_t argument;  // expected ExceptionInfo::argument
  friend void PrintTo(const BadCall& c, std::ostream* os) { *os << c.what; }
};

class BadCallTest : public DispatchTableTest, public ::testing::WithParamInterface<BadCall> {};

// The arguments are checked before the handler runs, so a refused call must leave both the object
// and the result as they were.
TEST_P(BadCallTest, IsAClearResultAndCallsNothing) {
  const BadCall& c = GetParam();
  // No put case below carries a 5, so a setter that ran by mistake would show in `value`.
  calc_.value = 5;
  EXPECT_EQ(Call(c.id, c.args, c.kind), c.result) << c.what;
  // Call preset this field to 99, so a stale value fails here too, even in the cases that expect
  // -1.
  EXPECT_EQ(exception_.argument, c.argument) << c.what;
  EXPECT_EQ(result_, V::FromUtf8("untouched")) << c.what;
  EXPECT_EQ(calc_.value, 5) << c.what;
}

// The last field is the zero-based position of the argument at fault, or -1 when the call as a
// whole is wrong. Numbers convert to Long when they fit, which 1e12 does not, but strings are not
// parsed, so "2" is a type mismatch at position 1. The value of a put counts as argument 0, so a
// put without one has a bad count. A member that exists but does not support the kind of call is
// reported as not found.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, BadCallTest,
    ::testing::Values(
        BadCall{"unknown id", 999, InvokeKind::kMethod, {}, Result::kMemberNotFound, -1},
        BadCall{
            "too few", kAdd, InvokeKind::kMethod, {V::FromLong(1)}, Result::kBadParameterCount, -1},
        BadCall{"too many",
                kAdd,
                InvokeKind::kMethod,
                {V::FromLong(1), V::FromLong(2), V::FromLong(3)},
                Result::kBadParameterCount,
                -1},
        BadCall{"string for long",
                kAdd,
                InvokeKind::kMethod,
                {V::FromLong(1), V::FromUtf8("2")},
                Result::kTypeMismatch,
                1},
        BadCall{"long for string",
                kGreet,
                InvokeKind::kMethod,
                {V::FromLong(1)},
                Result::kTypeMismatch,
                0},
        BadCall{"overflowing double",
                kAdd,
                InvokeKind::kMethod,
                {V::FromDouble(1e12), V::FromLong(1)},
                Result::kOverflow,
                0},
        BadCall{"required omitted",
                kAdd,
                InvokeKind::kMethod,
                {V::Omitted(), V::FromLong(1)},
                Result::kParameterNotOptional,
                0},
        BadCall{"string for by-ref long",
                kDouble,
                InvokeKind::kMethod,
                {V::FromUtf8("x"), V::FromUtf8("y")},
                Result::kTypeMismatch,
                0},
        BadCall{"put on a method",
                kAdd,
                InvokeKind::kPropertyPut,
                {V::FromLong(1)},
                Result::kMemberNotFound,
                -1},
        BadCall{"put on read-only",
                kName,
                InvokeKind::kPropertyPut,
                {V::FromUtf8("n")},
                Result::kMemberNotFound,
                -1},
        BadCall{"put without value",
                kValue,
                InvokeKind::kPropertyPut,
                {},
                Result::kBadParameterCount,
                -1},
        BadCall{"put of wrong type",
                kValue,
                InvokeKind::kPropertyPut,
                {V::FromUtf8("9")},
                Result::kTypeMismatch,
                0},
        BadCall{"get with argument",
                kValue,
                InvokeKind::kPropertyGet,
                {V::FromLong(1)},
                Result::kBadParameterCount,
                -1}));

// A missing trailing argument and an explicit Omitted must both lead to the handler's default,
// "Hello".
TEST_F(DispatchTableTest, OptionalArgumentMayBeLeftOffOrOmitted) {
  ASSERT_EQ(Call(kGreet, {V::FromUtf8("Ann")}), Result::kOk);
  EXPECT_EQ(result_, V::FromUtf8("Hello Ann"));
  ASSERT_EQ(Call(kGreet, {V::FromUtf8("Ann"), V::Omitted()}), Result::kOk);
  EXPECT_EQ(result_, V::FromUtf8("Hello Ann"));
  ASSERT_EQ(Call(kGreet, {V::FromUtf8("Ann"), V::FromUtf8("Hi")}), Result::kOk);
  EXPECT_EQ(result_, V::FromUtf8("Hi Ann"));
}

TEST_F(DispatchTableTest, ByRefArgumentsWriteThroughToTheCaller) {
  std::int32_t number = 21;
  std::u16string text = u"ab";
  // The Variants hold pointers to the two locals, so both locals must outlive the call.
  ASSERT_EQ(Call(kDouble, {V::RefLong(&number), V::RefString(&text)}), Result::kOk);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(text, u"abab");
  // Call had set result_ to "untouched", so an empty value shows that a Void method clears the
  // result and does not merely leave it alone.
  EXPECT_TRUE(result_.IsEmpty());
}

TEST_F(DispatchTableTest, ByValueArgumentForByRefParameterWorksOnACopy) {
  const V number = V::FromLong(3);
  // A plain Long is accepted for a by-ref parameter. The handler reads 3 and returns it, and its
  // write of 7 does not reach the caller.
  ASSERT_EQ(Call(kCheck, {number}), Result::kOk);
  EXPECT_EQ(result_, V::FromLong(3));
  EXPECT_EQ(number, V::FromLong(3));

  std::int32_t err = 11;
  ASSERT_EQ(Call(kCheck, {V::RefLong(&err)}), Result::kOk);
  EXPECT_EQ(result_, V::FromLong(11));
  EXPECT_EQ(err, 7);
  ASSERT_EQ(Call(kCheck, {}), Result::kOk);
  EXPECT_EQ(result_, V::FromLong(-1));
}

TEST_F(DispatchTableTest, PropertiesGetAndPut) {
  // A put converts its value as a method call converts an argument: 8.5 lies halfway and rounds to
  // the even 8.
  ASSERT_EQ(Call(kValue, {V::FromDouble(8.5)}, InvokeKind::kPropertyPut), Result::kOk);
  EXPECT_EQ(calc_.value, 8);
  ASSERT_EQ(Call(kValue, {}, InvokeKind::kPropertyGet), Result::kOk);
  EXPECT_EQ(result_, V::FromLong(8));
  ASSERT_EQ(Call(kValue, {}, InvokeKind::kMethod), Result::kOk);  // a read, as hosts do
  EXPECT_EQ(result_, V::FromLong(8));
  ASSERT_EQ(Call(kName, {}, InvokeKind::kPropertyGet), Result::kOk);
  EXPECT_EQ(result_, V::FromUtf8("calc"));
}

struct ErrorCase {
  const char* what;
  MemberId id;
  std::vector<V> args;
  std::int32_t number;
  // An empty text means that the exact wording is not compared; the test then only requires that
  // there is some description.
  std::u16string description;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }
};

class HandlerErrorTest : public DispatchTableTest,
                         public ::testing::WithParamInterface<ErrorCase> {};

// What a handler throws must not leave Invoke as a C++ exception. It comes back as one result code
// with the details in the exception info, and the result stays unwritten.
TEST_P(HandlerErrorTest, ComesBackAsExceptionInfo) {
  const ErrorCase& c = GetParam();
  ASSERT_EQ(Call(c.id, c.args), Result::kExceptionOccurred) << c.what;
  EXPECT_EQ(exception_.number, c.number) << c.what;
  if (!c.description.empty()) {
    EXPECT_EQ(exception_.description, c.description) << c.what;
  }
  EXPECT_FALSE(exception_.description.empty()) << c.what;
  EXPECT_EQ(result_, V::FromUtf8("untouched")) << c.what;
}

// The table's own Exception keeps its number, the mapper supplies 48, and any other standard
// exception gets 0 with its own text. Misuse passes the argument check, because the Long it
// receives is what the table declares, and fails only when the handler reads it as a String.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, HandlerErrorTest,
    ::testing::Values(ErrorCase{"run-time error 5", kFail, {V::FromLong(5)}, 5, u"it failed"},
                      ErrorCase{"run-time error 453", kFail, {V::FromLong(453)}, 453, u"it failed"},
                      ErrorCase{"mapped error", kMapped, {}, 48, u"mapped: library not found"},
                      ErrorCase{"plain exception", kCrash, {}, 0, u"plain"},
                      ErrorCase{
                          "handler misreads an argument", kMisuse, {V::FromLong(1)}, 0, u""}));

TEST_F(DispatchTableTest, NullResultAndExceptionPointersAreFine) {
  const auto& table = Calculator::Table();
  // One Long serves both calls: it is the number that Fail throws, and it is one argument too few
  // for Add. So a thrown and a refused call both run with nowhere to write their details.
  const V args[] = {V::FromLong(453)};
  EXPECT_EQ(table.Invoke(calc_, kFail, InvokeKind::kMethod, args, nullptr, nullptr),
            Result::kExceptionOccurred);
  EXPECT_EQ(table.Invoke(calc_, kAdd, InvokeKind::kMethod, args, nullptr, nullptr),
            Result::kBadParameterCount);
}

TEST(CheckMembers, FindsTableMistakes) {
  // The first two rows share ID 1 and a name that differs only in case, the third puts a required
  // parameter after an optional one, and the last is a property without a value type. All four
  // findings must appear in one text, so the check cannot stop at the first.
  const MemberInfo members[] = {
      {1, "One", MemberKind::kMethod, ValueType::kVoid, {}},
      {1, "one", MemberKind::kMethod, ValueType::kVoid, {}},
      {2,
       "Two",
       MemberKind::kMethod,
       ValueType::kVoid,
       {OptionalByVal("a", kLong), ByVal("b", kLong)}},
      {3, "Prop", MemberKind::kProperty, ValueType::kVoid, {}},
  };
  const std::string problems = CheckMembers(members);
  EXPECT_NE(problems.find("member ID used twice"), std::string::npos) << problems;
  EXPECT_NE(problems.find("name used twice"), std::string::npos) << problems;
  EXPECT_NE(problems.find("required parameter after optional"), std::string::npos) << problems;
  EXPECT_NE(problems.find("property of type Void"), std::string::npos) << problems;
}

}  // namespace
}  // namespace cinelark::com
