// Member lookup and the calling helpers of dispatch.h.
#include "cinelark/com/dispatch.h"

#include <array>

namespace cinelark::com {
namespace {

// Indexed by the numeric value of ValueType, so the order here must follow the enumerators; a new
// type needs its name at the same position.
constexpr std::array<const char*, 6> kValueTypeNames{"Void",   "Long",   "Boolean",
                                                     "Double", "String", "Variant"};

// Folds only A to Z: u'Q' becomes u'q', while accented letters stay as they are and match only
// themselves.
char16_t FoldAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

const char* ValueTypeName(ValueType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kValueTypeNames.size() ? kValueTypeNames[i] : "Unknown";
}

// Compares UTF-16 units with bytes one to one, which works only for ASCII names. Without the 0x80
// test, a byte 0xE9 would wrongly equal the character U+00E9.
bool NameEquals(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto bc = static_cast<unsigned char>(b[i]);
    if (bc >= 0x80 || FoldAscii(a[i]) != FoldAscii(bc)) return false;
  }
  return true;
}

const MemberInfo* FindMember(std::span<const MemberInfo> members, MemberId id) {
  for (const MemberInfo& m : members) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// The first match in table order wins, so two names that differ only in ASCII case would hide the
// later member. The pointer leads into the caller's table and lives no longer than it.
const MemberInfo* FindMemberByName(std::span<const MemberInfo> members, std::u16string_view name) {
  for (const MemberInfo& m : members) {
    if (NameEquals(name, m.name)) return &m;
  }
  return nullptr;
}

Result GetMemberId(IDispatch* object, std::u16string_view name, MemberId* id) {
  if (!object || !id) return Result::kNullPointer;
  const std::array<std::u16string_view, 1> names{name};
  return object->GetIDsOfNames(names, std::span<MemberId>(id, 1));
}

Result CallMethod(IDispatch* object, MemberId id, std::initializer_list<Variant> args,
                  Variant* result, ExceptionInfo* exception) {
  // The span only views the initializer list, whose values last until the end of the caller's full
  // expression, so the object must not keep it after Invoke.
  if (!object) return Result::kNullPointer;
  return object->Invoke(id, InvokeKind::kMethod,
                        std::span<const Variant>(args.begin(), args.size()), result, exception);
}

Result GetProperty(IDispatch* object, MemberId id, Variant* value, ExceptionInfo* exception) {
  if (!object) return Result::kNullPointer;
  // Passes no arguments, so a property with a required index parameter has to be read through
  // Invoke directly.
  return object->Invoke(id, InvokeKind::kPropertyGet, {}, value, exception);
}

Result PutProperty(IDispatch* object, MemberId id, const Variant& value, ExceptionInfo* exception) {
  if (!object) return Result::kNullPointer;
  return object->Invoke(id, InvokeKind::kPropertyPut, std::span<const Variant>(&value, 1), nullptr,
                        exception);
}

}  // namespace cinelark::com
