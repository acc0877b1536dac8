#include "parse_cache.h"

#include <array>
#include <cstdint>
#include <string>

namespace cinelark::mci {
namespace {

// Enough for a host's polling loop and a few commands between its polls; texts longer
// than kLongestKept (file names, mostly) are parsed every time and never kept.
constexpr std::size_t kEntries = 8;
constexpr std::size_t kLongestKept = 256;

struct Entry {
  std::string text;
  std::shared_ptr<const ParseResult> result;
  std::uint64_t used = 0;  // when it was last asked for; the oldest entry goes first
};

struct Entries {
  std::array<Entry, kEntries> entries;
  std::uint64_t clock = 0;
};

}  // namespace

std::shared_ptr<const ParseResult> ParseCached(std::string_view text) {
  if (text.size() > kLongestKept) return std::make_shared<const ParseResult>(Parse(text));
  thread_local Entries kept;
  Entry* oldest = &kept.entries[0];
  for (Entry& entry : kept.entries) {
    if (entry.result != nullptr && entry.text == text) {
      entry.used = ++kept.clock;
      return entry.result;
    }
    if (entry.used < oldest->used) oldest = &entry;
  }
  auto result = std::make_shared<const ParseResult>(Parse(text));
  oldest->text.assign(text);
  oldest->result = result;
  oldest->used = ++kept.clock;
  return result;
}

}  // namespace cinelark::mci
