// The text form of a class entry, apart from where the file lives.
//
// The file is UTF-8, one "key=value" per line; blank lines and lines starting with '#'
// are comments. Keys: progid, clsid, library, typelib.name, typelib.version (MAJOR.MINOR),
// typelib.help, interface.default, interface.events, control (yes|no). clsid and library
// are required; unknown keys are ignored so newer writers stay readable.
#pragma once

#include <string>
#include <string_view>

#include "cinelark/com/registry.h"

namespace cinelark::com::detail {

inline constexpr std::size_t kMaxEntryFileSize = 64 * 1024;
inline constexpr std::size_t kMaxEntryLineLength = 4096;

std::string FormatEntry(const ClassEntry& entry);
// `where` names the file in error texts.
Result ParseEntry(std::string_view text, const std::string& where, ClassEntry* entry);
// The entry file name for a (valid) class name: lower case + ".entry".
std::string EntryFileName(std::string_view prog_id);

}  // namespace cinelark::com::detail
