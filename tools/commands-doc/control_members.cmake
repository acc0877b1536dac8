# cmake -DIDS=video_player_ids.h -DDOC=docs/control.md -P control_members.cmake
# Fails when a member ID of the control's header is missing from the reference, or is
# given there with another value.
file(READ ${IDS} header)
file(READ ${DOC} doc)
string(REGEX MATCHALL "inline constexpr std::int32_t [A-Za-z]+ = 0x[0-9A-F]+" rows "${header}")
set(missing "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE ".*int32_t ([A-Za-z]+) = (0x[0-9A-F]+)" "\\1" name "${row}")
  string(REGEX REPLACE ".*int32_t ([A-Za-z]+) = (0x[0-9A-F]+)" "\\2" id "${row}")
  # One row per member, "| `Name` | ID |", or a pair "| `A` / `B` | IDA / IDB |".
  if(NOT doc MATCHES "\\| `${name}` \\| ${id} \\|"
     AND NOT doc MATCHES "\\| `${name}` / `[A-Za-z]+` \\| ${id} / "
     AND NOT doc MATCHES "\\| `[A-Za-z]+` / `${name}` \\| 0x[0-9A-F]+ / ${id} \\|")
    list(APPEND missing "${name} (${id})")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "docs/control.md lacks or misstates: ${missing}")
endif()
