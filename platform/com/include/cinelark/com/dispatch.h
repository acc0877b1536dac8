// Dispatch: calling an object's members by ID, and describing them.
//
// A dispatch object has members (methods and properties), each with a member ID
// (`MemberId`, a signed 32-bit number fixed by the object's interface) and a name.
// Hosts look IDs up by name once (GetIDsOfNames, case-insensitive) and then call by ID.
//
// Invoke(id, kind, args, result, exception):
//   kind    kMethod, kPropertyGet or kPropertyPut.
//   args    the arguments in parameter order (first parameter first); for a property
//           put the new value is the last (usually only) argument. Trailing optional
//           arguments may be left off or passed as Variant::Omitted().
//   result  receives the return value (Empty for none); may be null.
//   exception  receives the error number and description when the member fails with
//           a run-time error; may be null.
// Results: kOk; kMemberNotFound (unknown ID, or a kind the member does not support);
// kBadParameterCount; kTypeMismatch or kOverflow (an argument that does not convert to
// its parameter's type; `exception->argument` names it); kParameterNotOptional;
// kExceptionOccurred (the member raised an error: `exception->number`, e.g. 5, 6, 13, 48
// or 453, and `exception->description`). Whatever the arguments, Invoke returns a
// result and never crashes or throws.
//
// By-reference parameters. A caller passes Variant::RefLong(&x) / RefString(&s) to let
// the callee write to x or s; the write is visible when Invoke (or the event) returns.
// A by-value argument for a by-ref parameter is accepted and copied into a temporary,
// so the callee's write is then lost, as host languages do with expressions.
//
// Type information. `MemberInfo` describes one member (ID, name, kind, result type,
// parameters); `InterfaceInfo` lists an interface's members. Objects built on
// `DispatchTable` (dispatch_table.h) serve GetIDsOfNames and the argument checks of
// Invoke from that information.
//
// Threading: call on the object's own thread (see unknown.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cinelark/com/api.h"
#include "cinelark/com/unknown.h"
#include "cinelark/com/variant.h"

namespace cinelark::com {

using MemberId = std::int32_t;
// What GetIDsOfNames reports for a name it does not know.
inline constexpr MemberId kUnknownMemberId = -1;

enum class InvokeKind : std::uint8_t { kMethod, kPropertyGet, kPropertyPut };

// Error details that Invoke fills on failure.
struct ExceptionInfo {
  std::int32_t number = 0;     // the run-time error number (kExceptionOccurred), else 0
  std::u16string source;       // who raised it, e.g. the class name; may be empty
  std::u16string description;  // a sentence saying what went wrong
  std::int32_t argument = -1;  // index of the offending argument, or -1
};

// Thrown by a member handler to leave with a run-time error number; DispatchTable turns
// it into kExceptionOccurred with `number` and `what()` as the description.
class CINELARK_COM_API Exception : public std::runtime_error {
 public:
  Exception(std::int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  std::int32_t Number() const noexcept { return number_; }

 private:
  std::int32_t number_;
};

class CINELARK_COM_API IDispatch : public IUnknown {
 public:
  static constexpr Guid kIid = Guid::Parse("{A2E40C43-A910-4120-B3B3-479C365535D1}").value();
  using ParentInterface = IUnknown;

  // names[0] is a member name, names[1..] optional names of its parameters; ids[i]
  // receives the member ID, then each parameter's position (0-based). `ids` must have
  // at least names.Size() slots (kInvalidArgument otherwise). Unknown names get
  // kUnknownMemberId and make the call return kUnknownName; the others are still filled.
  virtual Result GetIDsOfNames(std::span<const std::u16string_view> names,
                               std::span<MemberId> ids) = 0;

  virtual Result Invoke(MemberId id, InvokeKind kind, std::span<const Variant> args,
                        Variant* result, ExceptionInfo* exception) = 0;
};

// ---- Type information -------------------------------------------------------------

enum class ValueType : std::uint8_t { kVoid, kLong, kBoolean, kDouble, kString, kVariant };

CINELARK_COM_API const char* ValueTypeName(ValueType type);

enum class MemberKind : std::uint8_t {
  kMethod,
  kProperty,          // read and write
  kReadOnlyProperty,  // read only
};

struct ParamInfo {
  std::string_view name;
  ValueType type = ValueType::kVariant;
  bool by_ref = false;
  bool optional = false;
};

constexpr ParamInfo ByVal(std::string_view name, ValueType type) {
  return {name, type, false, false};
}
constexpr ParamInfo ByRef(std::string_view name, ValueType type) {
  return {name, type, true, false};
}
constexpr ParamInfo OptionalByVal(std::string_view name, ValueType type) {
  return {name, type, false, true};
}
constexpr ParamInfo OptionalByRef(std::string_view name, ValueType type) {
  return {name, type, true, true};
}

// A member's parameters, held inline so a member table can be a static array.
class ParamList {
 public:
  static constexpr std::size_t kCapacity = 8;
  constexpr ParamList() = default;
  // More than kCapacity parameters is a programming error: the extra ones are dropped
  // and `Overflowed()` is true (the tests of a table check it).
  constexpr ParamList(std::initializer_list<ParamInfo> params) {
    for (const ParamInfo& p : params) {
      if (count_ == kCapacity) {
        overflowed_ = true;
        break;
      }
      items_[count_++] = p;
    }
  }
  constexpr std::size_t Size() const { return count_; }
  constexpr bool Empty() const { return count_ == 0; }
  constexpr bool Overflowed() const { return overflowed_; }
  constexpr const ParamInfo& operator[](std::size_t i) const { return items_[i]; }
  constexpr const ParamInfo* begin() const { return items_; }
  constexpr const ParamInfo* end() const { return items_ + count_; }

 private:
  ParamInfo items_[kCapacity]{};
  std::size_t count_ = 0;
  bool overflowed_ = false;
};

struct MemberInfo {
  MemberId id = kUnknownMemberId;
  std::string_view name;
  MemberKind kind = MemberKind::kMethod;
  ValueType result = ValueType::kVoid;  // for a property: the property's type
  ParamList params;
};

struct InterfaceInfo {
  Guid iid;
  std::string_view name;
  std::span<const MemberInfo> members;
};

// The member with `id`, or null.
CINELARK_COM_API const MemberInfo* FindMember(std::span<const MemberInfo> members, MemberId id);
// The member named `name` (ASCII case-insensitive), or null.
CINELARK_COM_API const MemberInfo* FindMemberByName(std::span<const MemberInfo> members,
                                                    std::u16string_view name);
// ASCII case-insensitive comparison of a UTF-16 name with an ASCII name.
CINELARK_COM_API bool NameEquals(std::u16string_view a, std::string_view b);

// ---- Calling helpers for hosts ----------------------------------------------------

// The member ID of one name.
CINELARK_COM_API Result GetMemberId(IDispatch* object, std::u16string_view name, MemberId* id);
CINELARK_COM_API Result CallMethod(IDispatch* object, MemberId id,
                                   std::initializer_list<Variant> args, Variant* result = nullptr,
                                   ExceptionInfo* exception = nullptr);
CINELARK_COM_API Result GetProperty(IDispatch* object, MemberId id, Variant* value,
                                    ExceptionInfo* exception = nullptr);
CINELARK_COM_API Result PutProperty(IDispatch* object, MemberId id, const Variant& value,
                                    ExceptionInfo* exception = nullptr);

}  // namespace cinelark::com
