// Placeholder bodies so that users of the headers link while the library is written.
#include "cinelark/com.h"

namespace cinelark::com {

// Gives fixed answers to calls on the library: text helpers and lookups return empty text, false
// or null, and the conversion, dispatch, registry and loading calls return kNotImplemented without
// touching their out parameters, so callers must test the Result before reading one. The Variant
// factories do store what they are given, with FromBool going through FromBoolean and FromUtf8
// through Utf8ToUtf16 and FromString. FunctionSink::Invoke is live too and runs its handler. No
// call here has to come before another.
std::string ResultName(Result r) { return std::to_string(ToCode(r)); }
// Gives the same decimal text as ResultName, so both show the number ToCode returns and no words.
std::string DescribeResult(Result r) { return ResultName(r); }
std::string Guid::ToString() const { return {}; }
// Compares the two addresses as given and asks neither object anything; two nulls count as the
// same.
bool SameObject(IUnknown* a, IUnknown* b) { return a == b; }
std::u16string Utf8ToUtf16(std::string_view) { return {}; }
std::string Utf16ToUtf8(std::u16string_view) { return {}; }
const char* VariantTypeName(VariantType) { return ""; }
Variant Variant::Omitted() { return Variant(OmittedTag{}); }
Variant Variant::FromLong(std::int32_t v) { return Variant(v); }
// Keeps v as it comes. FromBool narrows its input to kTrue or kFalse before calling this.
Variant Variant::FromBoolean(Boolean v) { return Variant(BooleanValue{v}); }
Variant Variant::FromBool(bool v) { return FromBoolean(v ? kTrue : kFalse); }
Variant Variant::FromDouble(double v) { return Variant(v); }
Variant Variant::FromString(std::u16string v) { return Variant(std::move(v)); }
// Utf8ToUtf16 above returns empty text for any input, so the Variant made here holds an empty
// string whatever v contains.
Variant Variant::FromUtf8(std::string_view v) { return FromString(Utf8ToUtf16(v)); }
// Holds the caller's address and not a copy of the number, so the target has to outlive any use of
// it through the Variant.
Variant Variant::RefLong(std::int32_t* t) { return Variant(t); }
Variant Variant::RefString(std::u16string* t) { return Variant(t); }
// The cast works only while the enumerators of VariantType stand in the same order as the
// alternatives of value_.
VariantType Variant::type() const { return static_cast<VariantType>(value_.index()); }
bool Variant::IsByRef() const { return false; }
// The out parameter is unnamed and never written: a caller's variable keeps its earlier value
// after this and the three conversions below.
Result Variant::ToLong(std::int32_t*) const { return Result::kNotImplemented; }
Result Variant::ToBoolean(Boolean*) const { return Result::kNotImplemented; }
Result Variant::ToDouble(double*) const { return Result::kNotImplemented; }
Result Variant::ToString(std::u16string*) const { return Result::kNotImplemented; }
std::int32_t* Variant::LongRefPointer() const { return nullptr; }
std::u16string* Variant::StringRefPointer() const { return nullptr; }
// Returns a plain copy, so a Variant that holds a pointer still holds it afterwards.
Variant Variant::Dereferenced() const { return *this; }
std::string Variant::DebugString() const { return {}; }
void PrintTo(const Variant&, std::ostream*) {}
const char* ValueTypeName(ValueType) { return ""; }
const MemberInfo* FindMember(std::span<const MemberInfo>, MemberId) { return nullptr; }
const MemberInfo* FindMemberByName(std::span<const MemberInfo>, std::u16string_view) {
  return nullptr;
}
bool NameEquals(std::u16string_view, std::string_view) { return false; }
Result GetMemberId(IDispatch*, std::u16string_view, MemberId*) { return Result::kNotImplemented; }
Result CallMethod(IDispatch*, MemberId, std::initializer_list<Variant>, Variant*, ExceptionInfo*) {
  return Result::kNotImplemented;
}
Result GetProperty(IDispatch*, MemberId, Variant*, ExceptionInfo*) {
  return Result::kNotImplemented;
}
Result PutProperty(IDispatch*, MemberId, const Variant&, ExceptionInfo*) {
  return Result::kNotImplemented;
}
bool Args::Given(std::size_t) const { return false; }
std::int32_t Args::GetLong(std::size_t) const { return 0; }
Boolean Args::GetBoolean(std::size_t) const { return 0; }
double Args::GetDouble(std::size_t) const { return 0; }
// The index is ignored: each position gives the first temporary. at() checks the bounds, so an
// empty container throws std::out_of_range and no dangling reference is returned.
const std::u16string& Args::GetString(std::size_t) const { return string_temps_.at(0); }
// Since the position is ignored, a write made through LongRef(1) is also seen through LongRef(0).
std::int32_t& Args::LongRef(std::size_t) { return long_temps_.at(0); }
std::u16string& Args::StringRef(std::size_t) { return string_temps_.at(0); }
// Unlike the typed getters, this one uses its index, and an i past the end throws from at().
const Variant& Args::Value(std::size_t i) const { return values_.at(i); }
Result Args::Prepare(const MemberInfo&, InvokeKind, std::span<const Variant>, ExceptionInfo*) {
  return Result::kNotImplemented;
}
// Writes nothing, so the ExceptionInfo keeps what the caller put in it.
void DescribeCurrentException(ExceptionMapper, ExceptionInfo*) {}
Result LookUpNames(std::span<const MemberInfo>, std::span<const std::u16string_view>,
                   std::span<MemberId>) {
  return Result::kNotImplemented;
}
std::string CheckMembers(std::span<const MemberInfo>) { return {}; }
Result ConnectionPoint::GetInterfaceId(Guid*) { return Result::kNotImplemented; }
Result ConnectionPoint::Advise(IDispatch*, Cookie*) { return Result::kNotImplemented; }
Result ConnectionPoint::Unadvise(Cookie) { return Result::kNotImplemented; }
Result ConnectionPoint::Raise(MemberId, std::span<const Variant>) { return Result::kNotImplemented; }
void ConnectionPoint::UnadviseAll() {}
Result Advise(IUnknown*, const Guid&, IDispatch*, Cookie*) { return Result::kNotImplemented; }
Result Unadvise(IUnknown*, const Guid&, Cookie) { return Result::kNotImplemented; }
Result FunctionSink::GetIDsOfNames(std::span<const std::u16string_view>, std::span<MemberId>) {
  // Answers that the names are unknown, not that the call is unimplemented, and leaves the ids
  // unwritten. Events reach the sink through Invoke, by id.
  return Result::kUnknownName;
}
Result FunctionSink::Invoke(MemberId id, InvokeKind, std::span<const Variant> args, Variant*,
                            ExceptionInfo*) {
  // The handler sees only the id and the arguments. The invoke kind is dropped, the result and
  // exception records stay as they were, and the handler's Result goes back to the caller
  // unchanged.
  return handler_(id, args);
}
Result FunctionClassFactory::CreateInstance(IUnknown*, const Guid&, void**) {
  return Result::kNotImplemented;
}
Result FunctionClassFactory::LockServer(bool) { return Result::kNotImplemented; }
std::string LibraryPathOf(const void*) { return {}; }
std::string FormatTypeLibrary(const TypeLibraryInfo&) { return {}; }
std::string LastErrorText() { return {}; }
Result ValidateProgId(std::string_view) { return Result::kNotImplemented; }
std::filesystem::path UserRegistryDir() { return {}; }
std::vector<std::filesystem::path> RegistrySearchDirs() { return {}; }
Result WriteClassEntry(const ClassEntry&) { return Result::kNotImplemented; }
Result RemoveClassEntry(std::string_view) { return Result::kNotImplemented; }
Result FindClassEntry(std::string_view, ClassEntry*) { return Result::kNotImplemented; }
Result ReadClassEntryFile(const std::filesystem::path&, ClassEntry*) {
  return Result::kNotImplemented;
}
Result CreateObject(std::string_view, IDispatch**) { return Result::kNotImplemented; }
// The null pointer alone signals failure, so r may be null when the caller does not need the code.
ComPtr<IDispatch> CreateObject(std::string_view, Result* r) {
  if (r) *r = Result::kNotImplemented;
  return nullptr;
}
Result LoadServerLibrary(const std::string&, void**) { return Result::kNotImplemented; }
Result GetClassResource(std::string_view, std::int32_t, const void**, std::size_t*) {
  return Result::kNotImplemented;
}

}  // namespace cinelark::com
