// Type library text (format in typelib.h).
#include "cinelark/com/typelib.h"

#include <cstdio>

namespace cinelark::com {
namespace {

// Writes a type library as text: a header line with name, version and quoted help text, then a
// line per interface, each followed by its member lines. FormatTypeLibrary walks the tables in
// their given order and AppendMember builds a member line from KindWord and HexId, so reordering a
// table reorders the text.
const char* KindWord(MemberKind kind) {
  switch (kind) {
    case MemberKind::kMethod:
      return "method";
    case MemberKind::kProperty:
      return "property";
    case MemberKind::kReadOnlyProperty:
      return "readonly";
  }
  return "method";
}

// The cast makes a negative id print as its 32-bit pattern: -4 becomes 0xFFFFFFFC. That takes ten
// characters and the NUL, which fits the buffer.
std::string HexId(MemberId id) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(id));
  return buffer;
}

void AppendMember(std::string& out, const MemberInfo& m) {
  out += KindWord(m.kind);
  out += ' ' + HexId(m.id) + ' ' + std::string(m.name) + ' ' + ValueTypeName(m.result);
  for (const ParamInfo& p : m.params) {
    // The leading blank separates parameters; the flags come before the type, as in "optional
    // byref TYPE:name".
    out += ' ';
    if (p.optional) out += "optional ";
    if (p.by_ref) out += "byref ";
    out += ValueTypeName(p.type);
    out += ':' + std::string(p.name);
  }
  out += '\n';
}

}  // namespace

std::string FormatTypeLibrary(const TypeLibraryInfo& library) {
  std::string out =
      "library " + std::string(library.name) + ' ' + std::to_string(library.major_version) + '.' +
      std::to_string(library.minor_version) + " \"" + std::string(library.help_text) + "\"\n";
  for (const InterfaceInfo& i : library.interfaces) {
    out += "interface " + i.iid.ToString() + ' ' + std::string(i.name) + '\n';
    for (const MemberInfo& m : i.members) AppendMember(out, m);
  }
  return out;
}

}  // namespace cinelark::com
