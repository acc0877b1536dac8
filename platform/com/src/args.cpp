// Argument checking and conversion for table-driven dispatch (dispatch_table.h).
#include <stdexcept>

#include "cinelark/com/dispatch_table.h"
#include "cinelark/com/text.h"

namespace cinelark::com {
namespace {

// Converts a by-value argument to `type`.
Result ConvertTo(ValueType type, const Variant& arg, Variant* out) {
  // When a conversion fails, the To... accessor leaves the local at its zero or empty start value
  // and `*out` is still written with that. Only the returned Result tells failure from a real 0,
  // so it must be checked before `out` is used.
  Result r = Result::kOk;
  switch (type) {
    case ValueType::kLong: {
      std::int32_t v = 0;
      r = arg.ToLong(&v);
      *out = Variant::FromLong(v);
      break;
    }
    case ValueType::kBoolean: {
      Boolean v = kFalse;
      r = arg.ToBoolean(&v);
      *out = Variant::FromBoolean(v);
      break;
    }
    case ValueType::kDouble: {
      double v = 0;
      r = arg.ToDouble(&v);
      *out = Variant::FromDouble(v);
      break;
    }
    case ValueType::kString: {
      std::u16string v;
      r = arg.ToString(&v);
      *out = Variant::FromString(std::move(v));
      break;
    }
    // Dereferencing makes the argument by-value: a LongRef to 5 arrives as Long 5, and the member
    // has no pointer through which to change the caller's variable.
    case ValueType::kVariant:
      *out = arg.Dereferenced();
      break;
    // No argument can have this type. It is reached, for example, by a property put on a member
    // whose result type is kVoid.
    case ValueType::kVoid:
      r = Result::kTypeMismatch;
      break;
  }
  return r;
}

// A by-ref parameter gets the caller's own by-ref Variant, or else a converted copy of
// the argument in `temp` (the caller's value then stays as it was).
template <class T>
Result BindByRef(const Variant& arg, T* callers, Result (Variant::*convert)(T*) const, T* temp,
                 Variant (*make_ref)(T*), Variant* out) {
  // Non-null only when the argument is by-ref of exactly the parameter's kind. With a plain Long 5
  // the code below stores 5 in `temp` and points `out` at it; if the member then writes 7, only
  // `temp` changes.
  if (callers) {
    *out = arg;
    return Result::kOk;
  }
  const Result r = (arg.*convert)(temp);
  *out = make_ref(temp);
  return r;
}

// For mistakes in the member's own code, not in the caller's arguments, which Prepare reports as a
// Result. The std::logic_error lands in the std::exception branch of DescribeCurrentException if
// that is called for it.
[[noreturn]] void Misuse(std::size_t i, const char* what) {
  throw std::logic_error("argument " + std::to_string(i) + ": " + what);
}

}  // namespace

// Checks the argument count, then fills one slot of `values_` per parameter; the readers below
// work on those slots. After a failure the slots may be only partly filled, so the member must not
// be run.
Result Args::Prepare(const MemberInfo& member, InvokeKind kind, std::span<const Variant> args,
                     ExceptionInfo* exception) {
  std::vector<ParamInfo> params(member.params.begin(), member.params.end());
  // The new value of a property is treated as one more parameter after the declared ones. With one
  // declared index parameter, the index is argument 0 and the value argument 1.
  if (kind == InvokeKind::kPropertyPut) params.push_back(ByVal("value", member.result));
  if (args.size() > params.size()) return Result::kBadParameterCount;
  // Arguments may be left off only at the end, and only where each missing parameter is optional.
  // With three parameters of which the last is optional, two arguments pass and one fails at i =
  // 1.
  for (std::size_t i = args.size(); i < params.size(); ++i) {
    if (!params[i].optional) return Result::kBadParameterCount;
  }
  // All three vectors get their full size before the loop, because by-ref slots hold the addresses
  // of elements in the two temp vectors. Resizing those later would leave the slots dangling.
  values_.assign(params.size(), Variant());
  long_temps_.assign(params.size(), 0);
  string_temps_.assign(params.size(), std::u16string());
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Result r = PrepareOne(params[i], i < args.size() ? &args[i] : nullptr, i);
    if (Failed(r)) {
      // Zero-based position of the argument that failed. A wrong argument count returns earlier
      // and sets no position.
      if (exception) exception->argument = static_cast<std::int32_t>(i);
      return r;
    }
  }
  return Result::kOk;
}

Result Args::PrepareOne(const ParamInfo& param, const Variant* arg, std::size_t i) {
  // A null `arg` stands for an argument left off the end and is handled like an explicit Omitted.
  if (!arg || arg->IsOmitted()) {
    if (!param.optional) return Result::kParameterNotOptional;
    values_[i] = Variant::Omitted();
    return Result::kOk;
  }
  if (param.by_ref && param.type == ValueType::kLong) {
    return BindByRef(*arg, arg->LongRefPointer(), &Variant::ToLong, &long_temps_[i],
                     &Variant::RefLong, &values_[i]);
  }
  if (param.by_ref && param.type == ValueType::kString) {
    return BindByRef(*arg, arg->StringRefPointer(), &Variant::ToString, &string_temps_[i],
                     &Variant::RefString, &values_[i]);
  }
  // Stored unconverted: a LongRef still points at the caller's variable, while a plain Long stays
  // a copy.
  if (param.by_ref && param.type == ValueType::kVariant) {
    values_[i] = *arg;
    return Result::kOk;
  }
  return ConvertTo(param.type, *arg, &values_[i]);
}

const Variant& Args::Value(std::size_t i) const {
  if (i >= values_.size()) Misuse(i, "no such parameter");
  return values_[i];
}

// Does not throw for an index past the end, unlike Value, so a member can test an optional
// parameter before reading it.
bool Args::Given(std::size_t i) const { return i < values_.size() && !values_[i].IsOmitted(); }

const Variant& Args::At(std::size_t i, VariantType expected) const {
  const Variant& v = Value(i);
  if (v.Type() != expected) Misuse(i, "read as a type the table does not declare");
  return v;
}

// The readers convert as Variant does, so they also serve kVariant parameters; a read
// that does not convert (an omitted argument, a String read as a Long) is a misuse.
std::int32_t Args::GetLong(std::size_t i) const {
  std::int32_t v = 0;
  if (Failed(Value(i).ToLong(&v))) Misuse(i, "not a Long");
  return v;
}

Boolean Args::GetBoolean(std::size_t i) const {
  Boolean v = kFalse;
  if (Failed(Value(i).ToBoolean(&v))) Misuse(i, "not a Boolean");
  return v;
}

double Args::GetDouble(std::size_t i) const {
  double v = 0;
  if (Failed(Value(i).ToDouble(&v))) Misuse(i, "not a Double");
  return v;
}

// Returns a reference without converting, either to text held in `values_` or to the target of a
// StringRef. An Empty in a kVariant parameter is therefore a misuse here; for a kString parameter
// Prepare has already made it "".
const std::u16string& Args::GetString(std::size_t i) const {
  const std::u16string* s = Value(i).StringValuePointer();
  if (!s) Misuse(i, "not a String");
  return *s;
}

std::int32_t& Args::LongRef(std::size_t i) {
  // At has checked the kind, and RefLong turns a null target into Empty, so the pointer is not
  // null here. StringRef relies on the same rule.
  std::int32_t* p = At(i, VariantType::kLongRef).LongRefPointer();
  return *p;
}

std::u16string& Args::StringRef(std::size_t i) {
  std::u16string* p = At(i, VariantType::kStringRef).StringRefPointer();
  return *p;
}

// Call only from inside a catch block: the bare `throw` rethrows the exception being handled, and
// with none active it ends the program through std::terminate.
void DescribeCurrentException(ExceptionMapper mapper, ExceptionInfo* info) {
  ExceptionInfo ignored;
  if (!info) info = &ignored;
  try {
    throw;
  } catch (const Exception& e) {
    info->number = e.Number();
    info->description = Utf8ToUtf16(e.what());
  } catch (const std::exception& e) {
    // The mapper may be null. When it returns true, `info` stays as the mapper filled it;
    // otherwise the number is 0 and the text comes from what().
    if (mapper && mapper(e, info)) return;
    info->number = 0;
    info->description = Utf8ToUtf16(e.what());
  } catch (...) {
    info->number = 0;
    info->description = u"The member failed with an unknown error.";
  }
}

}  // namespace cinelark::com
