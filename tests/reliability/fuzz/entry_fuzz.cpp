// Fuzz target: the registry entry reader. Any text either parses or is refused with
// kMalformedEntry and a text naming the file; an entry that parses (and names its
// class) formats to a text that parses back to the same entry.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "last_error.h"
#include "registry_entry.h"

namespace cinelark::com {
namespace detail {
// The reader's error texts; libcinelark-com keeps its own, which this target does not
// link for the reader.
std::string g_fuzz_error;
Result Fail(Result r, std::string text) {
  g_fuzz_error = std::move(text);
  return r;
}
}  // namespace detail
namespace {

bool Same(const ClassEntry& a, const ClassEntry& b) {
  return a.prog_id == b.prog_id && a.clsid == b.clsid && a.library == b.library &&
         a.type_library == b.type_library && a.type_library_major == b.type_library_major &&
         a.type_library_minor == b.type_library_minor &&
         a.type_library_help == b.type_library_help && a.default_interface == b.default_interface &&
         a.event_interface == b.event_interface && a.is_control == b.is_control;
}

}  // namespace
}  // namespace cinelark::com

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cinelark::com;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ClassEntry entry;
  const Result r = detail::ParseEntry(text, "\"fuzz.entry\"", &entry);
  if (Failed(r)) {
    CINELARK_FUZZ_CHECK(r == Result::kMalformedEntry);
    CINELARK_FUZZ_CHECK(detail::g_fuzz_error.find("\"fuzz.entry\"") != std::string::npos);
    return 0;
  }
  CINELARK_FUZZ_CHECK(!entry.clsid.IsNull() && !entry.library.empty());
  if (entry.prog_id.empty()) return 0;  // the file name gives the class; nothing to write
  ClassEntry again;
  CINELARK_FUZZ_CHECK(Succeeded(detail::ParseEntry(detail::FormatEntry(entry), "again", &again)));
  CINELARK_FUZZ_CHECK(Same(entry, again));
  return 0;
}
