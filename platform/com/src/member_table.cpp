// Name lookup and the sanity check of member tables.
#include <set>
#include <string>

#include "cinelark/com/dispatch_table.h"
#include "cinelark/com/text.h"

namespace cinelark::com {
namespace {

// Turns a member name and its parameter names into IDs, and looks for mistakes in a member table.
// LookUpNames resolves the first name to a member and hands the rest to ParamPosition, which
// searches that member's parameters alone. CheckMembers runs CheckParams on each row and returns
// one line of text per problem, so an empty string means nothing was found.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A parameter's ID is its zero-based place in the row, so reordering a member's parameters changes
// the IDs.
MemberId ParamPosition(const MemberInfo& member, std::u16string_view name) {
  for (std::size_t i = 0; i < member.params.Size(); ++i) {
    if (NameEquals(name, member.params[i].name)) return static_cast<MemberId>(i);
  }
  return kUnknownMemberId;
}

void CheckParams(const MemberInfo& m, std::string& problems) {
  const std::string who = std::string(m.name) + ": ";
  if (m.params.Overflowed()) problems += who + "more parameters than a table row holds\n";
  bool optional_seen = false;
  for (const ParamInfo& p : m.params) {
    if (optional_seen && !p.optional) problems += who + "required parameter after optional\n";
    // Stays true once set, so each required parameter behind an optional one is reported.
    optional_seen = optional_seen || p.optional;
    if (p.type == ValueType::kVoid) problems += who + "parameter of type Void\n";
  }
  if (m.kind != MemberKind::kMethod && m.result == ValueType::kVoid) {
    problems += who + "property of type Void\n";
  }
}

}  // namespace

Result LookUpNames(std::span<const MemberInfo> members, std::span<const std::u16string_view> names,
                   std::span<MemberId> ids) {
  if (names.empty() || ids.size() < names.size()) return Result::kInvalidArgument;
  const MemberInfo* member = FindMemberByName(members, names[0]);
  ids[0] = member ? member->id : kUnknownMemberId;
  bool all_known = member != nullptr;
  for (std::size_t i = 1; i < names.size(); ++i) {
    // Without a member there is nothing to search, but the slot is still filled, so the caller can
    // read all of ids after kUnknownName.
    ids[i] = member ? ParamPosition(*member, names[i]) : kUnknownMemberId;
    all_known = all_known && ids[i] != kUnknownMemberId;
  }
  return all_known ? Result::kOk : Result::kUnknownName;
}

std::string CheckMembers(std::span<const MemberInfo> members) {
  std::string problems;
  std::set<MemberId> ids;
  std::set<std::string> names;
  for (const MemberInfo& m : members) {
    if (!ids.insert(m.id).second) {
      problems += std::string(m.name) + ": member ID used twice\n";
    }
    // Compared in lower case: "Play" and "play" count as the same name.
    if (!names.insert(Lower(m.name)).second) {
      problems += std::string(m.name) + ": name used twice\n";
    }
    CheckParams(m, problems);
  }
  return problems;
}

}  // namespace cinelark::com
