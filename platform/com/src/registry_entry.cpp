// Formatting and parsing of class entry text (registry_entry.h).
#include "registry_entry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "last_error.h"

namespace cinelark::com::detail {
namespace {

using Apply = bool (*)(std::string_view value, ClassEntry& entry);

// Converts a class entry to "key=value" text and back. FormatEntry writes every key in a fixed
// order; ParseEntry splits the text into lines, finds each key in kKeys and lets that row's
// function check the value and store it. The small parsers return plain true or false, and
// ParseEntry turns a false into an error with the line number. They may leave a field half set on
// failure, because they fill a local entry that is copied out only when the whole text is good.
bool ParseGuid(std::string_view value, Guid& out) {
  const std::optional<Guid> g = Guid::Parse(value);
  if (!g) return false;
  out = *g;
  return true;
}

// The whole text must be one number from 0 to 65535. "70000" is short enough but from_chars
// reports it out of range, "12x" stops before the end, and "000001" is refused for its length.
bool ParseUint16(std::string_view text, std::uint16_t& out) {
  if (text.empty() || text.size() > 5) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseVersion(std::string_view value, ClassEntry& e) {
  // Splits at the first dot: "2.15" gives 2 and 15, while "1.2.3" leaves "2.3" for the minor
  // number, which fails at its dot.
  const std::size_t dot = value.find('.');
  if (dot == std::string_view::npos) return false;
  return ParseUint16(value.substr(0, dot), e.type_library_major) &&
         ParseUint16(value.substr(dot + 1), e.type_library_minor);
}

bool ParseControl(std::string_view value, ClassEntry& e) {
  if (value != "yes" && value != "no") return false;
  e.is_control = value == "yes";
  return true;
}

// One known key: whether an entry must have it, and the function that checks and stores its value.
struct KeyRule {
  std::string_view key;
  bool required;
  Apply apply;
};

// ParseEntry reports the first missing required key in table order, so an entry lacking both clsid
// and library is told about clsid.
constexpr std::array kKeys{
    KeyRule{"progid", false,
            [](std::string_view v, ClassEntry& e) {
              e.prog_id = v;
              return Succeeded(ValidateProgId(v));
            }},
    KeyRule{"clsid", true,
            [](std::string_view v, ClassEntry& e) {
              // A null class ID is refused even when its text parses; the interface IDs below have
              // no such test.
              return ParseGuid(v, e.clsid) && !e.clsid.IsNull();
            }},
    KeyRule{"library", true,
            [](std::string_view v, ClassEntry& e) {
              e.library = v;
              return !v.empty();
            }},
    KeyRule{"typelib.name", false,
            [](std::string_view v, ClassEntry& e) {
              e.type_library = v;
              return true;
            }},
    KeyRule{"typelib.version", false, ParseVersion},
    KeyRule{"typelib.help", false,
            [](std::string_view v, ClassEntry& e) {
              e.type_library_help = v;
              return true;
            }},
    KeyRule{"interface.default", false,
            [](std::string_view v, ClassEntry& e) { return ParseGuid(v, e.default_interface); }},
    KeyRule{"interface.events", false,
            [](std::string_view v, ClassEntry& e) { return ParseGuid(v, e.event_interface); }},
    KeyRule{"control", false, ParseControl},
};

// Tabs are refused as well, since 0x09 is below 0x20.
bool HasControlChar(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

Result LineError(const std::string& where, std::size_t line, const std::string& why) {
  return Fail(Result::kMalformedEntry,
              "malformed registry entry " + where + " line " + std::to_string(line) + ": " + why);
}

}  // namespace

std::string EntryFileName(std::string_view prog_id) {
  std::string name(prog_id);
  // Folds ASCII letters only, whatever the locale, so that reading, writing and removing a class
  // arrive at the same file name.
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return name + ".entry";
}

// Writes the values as they are; the caller must have ruled out newlines, as WriteClassEntry does.
// An empty prog_id or library gives text that ParseEntry refuses.
std::string FormatEntry(const ClassEntry& e) {
  std::string text = "# Cinelark class entry, written by the class's DllRegisterServer.\n";
  text += "progid=" + e.prog_id + "\n";
  text += "clsid=" + e.clsid.ToString() + "\n";
  text += "library=" + e.library + "\n";
  text += "typelib.name=" + e.type_library + "\n";
  text += "typelib.version=" + std::to_string(e.type_library_major) + "." +
          std::to_string(e.type_library_minor) + "\n";
  text += "typelib.help=" + e.type_library_help + "\n";
  text += "interface.default=" + e.default_interface.ToString() + "\n";
  text += "interface.events=" + e.event_interface.ToString() + "\n";
  text += std::string("control=") + (e.is_control ? "yes" : "no") + "\n";
  return text;
}

Result ParseEntry(std::string_view text, const std::string& where, ClassEntry* entry) {
  if (text.size() > kMaxEntryFileSize) {
    return Fail(Result::kMalformedEntry, "registry entry " + where + " is too large");
  }
  ClassEntry e;
  // Holds views of the keys in kKeys, which last for the whole program.
  std::set<std::string_view> seen;
  std::size_t line_no = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a newline makes find() return npos, which min() turns into the end of
    // the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_no;
    // Must come before the control character test, or each line of a file with CRLF endings would
    // be refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxEntryLineLength) return LineError(where, line_no, "line too long");
    if (HasControlChar(line)) return LineError(where, line_no, "control character");
    if (line.empty() || line.front() == '#') continue;
    // Only the first '=' separates, so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return LineError(where, line_no, "no '=' in the line");
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    const auto rule =
        std::find_if(kKeys.begin(), kKeys.end(), [key](const KeyRule& r) { return r.key == key; });
    if (rule == kKeys.end()) continue;  // a key of a newer writer
    if (!seen.insert(rule->key).second) return LineError(where, line_no, "key given twice");
    if (!rule->apply(value, e)) {
      return LineError(where, line_no, "bad value for " + std::string(key));
    }
  }
  // Runs after the last line because keys may come in any order.
  for (const KeyRule& r : kKeys) {
    if (r.required && !seen.count(r.key)) {
      return Fail(Result::kMalformedEntry,
                  "malformed registry entry " + where + ": no " + std::string(r.key));
    }
  }
  *entry = std::move(e);
  return Result::kOk;
}

}  // namespace cinelark::com::detail
