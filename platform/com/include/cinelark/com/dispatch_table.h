// DispatchTable: a dispatch interface served from a table of members.
//
// One row per member: its type information (ID, name, kind, result type, parameters)
// and a handler. The table answers GetIDsOfNames from the names and, on Invoke, finds
// the row by ID, checks the argument count, converts each argument to its parameter's
// type (Variant's rules, variant.h) and only then calls the handler, so the handler
// reads arguments that are known to be there and of the right type.
//
//   using Table = DispatchTable<Player>;
//   static const Table kTable(kIid, "_Player", {
//       Table::Method(0x60030003, "StepFrames", ValueType::kLong,
//                     {ByVal("value", ValueType::kLong)},
//                     [](Player& p, Args& a) { return Variant::FromLong(p.Step(a.GetLong(0))); }),
//       Table::Property(0x40030004, "Error", ValueType::kLong,
//                       [](Player& p, Args&) { return Variant::FromLong(p.error); },
//                       [](Player& p, Args& a) { p.error = a.GetLong(0); }),
//   });
//
// Invoke rules (results as in dispatch.h):
//   - unknown ID: kMemberNotFound.
//   - kMethod or kPropertyGet on a method calls it; kPropertyPut on a method or on a
//     read-only property: kMemberNotFound. kMethod on a property reads it.
//   - more arguments than parameters, or fewer than the required ones: kBadParameterCount.
//     A property put takes the member's parameters plus the new value, last.
//   - Omitted (or a missing trailing argument) for an optional parameter: the handler
//     sees `Given(i) == false`; for a required one: kParameterNotOptional.
//   - a by-ref parameter takes the matching by-ref Variant (LongRef for Long, StringRef
//     for String) and writes through it; any other convertible argument is copied into a
//     temporary that the handler may change (the change is then lost).
//   - an exception from the handler becomes kExceptionOccurred: `Exception` gives its
//     number and text; others go through the table's ExceptionMapper if it has one and
//     it accepts them, else number 0 and what(). Nothing escapes Invoke.
//
// Threading: the table is immutable after construction and may be shared by all
// instances (a function-local static); Invoke runs on the caller's thread.
#pragma once

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "cinelark/com/api.h"
#include "cinelark/com/dispatch.h"

namespace cinelark::com {

// The arguments of one call, checked and converted against the member's parameters.
// Index i is parameter i. Accessors called against the table's declaration (GetLong on
// a String parameter, an index past the end) throw std::logic_error, which Invoke
// reports as kExceptionOccurred: a programming error, never a crash.
class CINELARK_COM_API Args {
 public:
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  std::size_t Size() const { return values_.size(); }
  // False when an optional parameter was omitted.
  bool Given(std::size_t i) const;
  std::int32_t GetLong(std::size_t i) const;
  Boolean GetBoolean(std::size_t i) const;
  double GetDouble(std::size_t i) const;
  const std::u16string& GetString(std::size_t i) const;
  // The variable behind a by-ref parameter (the caller's, or a temporary).
  std::int32_t& LongRef(std::size_t i);
  std::u16string& StringRef(std::size_t i);
  // The converted argument as a Variant (by-ref parameters as LongRef / StringRef).
  const Variant& Value(std::size_t i) const;

  // Checks and converts `args` for `member` called as `kind`; fills ExceptionInfo's
  // `argument` on a per-argument failure. Used by DispatchTable::Invoke.
  Result Prepare(const MemberInfo& member, InvokeKind kind, std::span<const Variant> args,
                 ExceptionInfo* exception);

 private:
  const Variant& At(std::size_t i, VariantType expected) const;
  Result PrepareOne(const ParamInfo& param, const Variant* arg, std::size_t index);

  std::vector<Variant> values_;
  // Temporaries for by-value arguments given to by-ref parameters. Sized once in
  // Prepare before any pointer into them is taken, so they never move.
  std::vector<std::int32_t> long_temps_;
  std::vector<std::u16string> string_temps_;
};

// Fills ExceptionInfo from an exception: `Exception`, then the mapper, then what().
// Returns true when the mapper or `Exception` supplied a number.
using ExceptionMapper = bool (*)(const std::exception& error, ExceptionInfo* info);
CINELARK_COM_API void DescribeCurrentException(ExceptionMapper mapper, ExceptionInfo* info);

// Serves GetIDsOfNames from a member list (see IDispatch::GetIDsOfNames).
CINELARK_COM_API Result LookUpNames(std::span<const MemberInfo> members,
                                    std::span<const std::u16string_view> names,
                                    std::span<MemberId> ids);

// Problems of a member list, one line each: duplicate IDs or names, too many
// parameters, a required parameter after an optional one. Empty when sound.
CINELARK_COM_API std::string CheckMembers(std::span<const MemberInfo> members);

template <class T>
class DispatchTable {
 public:
  using Call = Variant (*)(T& self, Args& args);
  using Put = void (*)(T& self, Args& args);
  struct Row {
    MemberInfo info;
    Call call = nullptr;  // method, or property get
    Put put = nullptr;    // property put; the new value is the last argument
  };

  static Row Method(MemberId id, std::string_view name, ValueType result, ParamList params,
                    Call call) {
    return Row{MemberInfo{id, name, MemberKind::kMethod, result, params}, call, nullptr};
  }
  static Row Property(MemberId id, std::string_view name, ValueType type, Call get, Put put) {
    return Row{MemberInfo{id, name, MemberKind::kProperty, type, {}}, get, put};
  }
  static Row ReadOnlyProperty(MemberId id, std::string_view name, ValueType type, Call get) {
    return Row{MemberInfo{id, name, MemberKind::kReadOnlyProperty, type, {}}, get, nullptr};
  }

  DispatchTable(const Guid& iid, std::string_view name, std::initializer_list<Row> rows,
                ExceptionMapper mapper = nullptr)
      : rows_(rows), mapper_(mapper) {
    members_.reserve(rows_.size());
    for (const Row& r : rows_) members_.push_back(r.info);
    info_ = InterfaceInfo{iid, name, members_};
  }
  DispatchTable(const DispatchTable&) = delete;
  DispatchTable& operator=(const DispatchTable&) = delete;

  const InterfaceInfo& Info() const { return info_; }
  std::span<const MemberInfo> Members() const { return members_; }

  Result GetIDsOfNames(std::span<const std::u16string_view> names, std::span<MemberId> ids) const {
    return LookUpNames(members_, names, ids);
  }

  Result Invoke(T& self, MemberId id, InvokeKind kind, std::span<const Variant> args,
                Variant* result, ExceptionInfo* exception) const {
    if (exception) *exception = ExceptionInfo();
    const Row* row = FindRow(id);
    if (!row) return Result::kMemberNotFound;
    const bool put = kind == InvokeKind::kPropertyPut;
    if ((put && !row->put) || (!put && !row->call)) return Result::kMemberNotFound;
    try {
      Args prepared;
      const Result checked = prepared.Prepare(row->info, kind, args, exception);
      if (Failed(checked)) return checked;
      if (put) {
        row->put(self, prepared);
        if (result) *result = Variant();
      } else {
        Variant value = row->call(self, prepared);
        if (result) *result = std::move(value);
      }
      return Result::kOk;
    } catch (...) {
      DescribeCurrentException(mapper_, exception);
      return Result::kExceptionOccurred;
    }
  }

 private:
  const Row* FindRow(MemberId id) const {
    for (const Row& r : rows_) {
      if (r.info.id == id) return &r;
    }
    return nullptr;
  }

  std::vector<Row> rows_;
  std::vector<MemberInfo> members_;
  InterfaceInfo info_;
  ExceptionMapper mapper_;
};

// An object whose IDispatch is served by `Derived::Table()`, a function returning a
// `const DispatchTable<Derived>&`. `Interfaces` lists what the object implements; the
// first must be IDispatch or an interface derived from it.
template <class Derived, class First, class... Rest>
class DispatchObject : public Object<First, Rest...> {
 public:
  Result GetIDsOfNames(std::span<const std::u16string_view> names,
                       std::span<MemberId> ids) override {
    return Derived::Table().GetIDsOfNames(names, ids);
  }
  Result Invoke(MemberId id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                ExceptionInfo* exception) override {
    return Derived::Table().Invoke(static_cast<Derived&>(*this), id, kind, args, result, exception);
  }
};

}  // namespace cinelark::com
