// Type library text: the description of a server's interfaces that it carries as its
// kTypeLibraryResource (server.h).
//
// The text is UTF-8, one item per line:
//   library NAME MAJOR.MINOR "HELP TEXT"
//   interface {IID} NAME
//   method|property|readonly ID NAME RESULT-TYPE [PARAM ...]
// where ID is "0x" and eight hex digits and each PARAM is
// [optional ][byref ]TYPE:NAME. An interface's members follow its line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cinelark/com/api.h"
#include "cinelark/com/dispatch.h"

namespace cinelark::com {

struct TypeLibraryInfo {
  std::string_view name;
  std::uint16_t major_version = 1;
  std::uint16_t minor_version = 0;
  std::string_view help_text;
  std::span<const InterfaceInfo> interfaces;
};

CINELARK_COM_API std::string FormatTypeLibrary(const TypeLibraryInfo& library);

}  // namespace cinelark::com
