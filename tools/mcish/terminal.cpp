#include "terminal.h"

#include <editline/readline.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grammar.h"

namespace cinelark::mcish {
namespace {

constexpr const char* kPrompt = "mcish> ";

struct FreeLine {
  void operator()(char* text) const { std::free(text); }
};

// Tab completion, from the command table: the first word among the verbs, the third and
// later among the words of the keywords of the line's verb; the device name (the second
// word) and anything else the table does not know complete as file names.
std::vector<std::string> g_candidates;
std::size_t g_next = 0;

std::vector<std::string> CandidatesAfter(std::string_view before) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < before.size();) {
    const std::size_t start = before.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(before.find_first_of(" \t", start), before.size());
    words.push_back(before.substr(start, end - start));
    at = end;
  }
  std::vector<std::string> candidates;
  if (words.empty()) {
    for (const mci::VerbTable& table : mci::VerbTables()) candidates.emplace_back(table.name);
    return candidates;
  }
  const mci::VerbTable* table = mci::FindVerb(words[0]);
  if (table == nullptr || words.size() < 2) return candidates;
  for (std::span<const mci::Row> rows : {table->rows, mci::CommonRows(table->verb)}) {
    for (const mci::Row& row : rows) {
      for (std::size_t at = 0; at < row.phrase.size();) {
        const std::size_t end = std::min(row.phrase.find(' ', at), row.phrase.size());
        std::string word(row.phrase.substr(at, end - at));
        if (std::find(candidates.begin(), candidates.end(), word) == candidates.end()) {
          candidates.push_back(std::move(word));
        }
        at = end + 1;
      }
    }
  }
  return candidates;
}

char* NextCandidate(const char* text, int state) {
  if (state == 0) g_next = 0;
  const std::string_view prefix(text);
  while (g_next < g_candidates.size()) {
    const std::string& candidate = g_candidates[g_next++];
    if (candidate.starts_with(prefix)) return strdup(candidate.c_str());  // editline frees it
  }
  return nullptr;
}

char** Complete(const char* text, int start, int /*end*/) {
  g_candidates = CandidatesAfter(std::string_view(rl_line_buffer, static_cast<std::size_t>(start)));
  if (g_candidates.empty()) return nullptr;  // file names
  return rl_completion_matches(text, NextCandidate);
}

void StartEditing() {
  static const bool kStarted = [] {
    rl_readline_name = "mcish";
    rl_attempted_completion_function = Complete;
    using_history();
    return true;
  }();
  (void)kStarted;
}

}  // namespace

bool ReadTerminalLine(std::string& line) {
  StartEditing();
  const std::unique_ptr<char, FreeLine> text(readline(kPrompt));
  if (!text) {
    std::fputc('\n', stdout);  // the shell's own prompt then starts on a line of its own
    return false;
  }
  line = text.get();
  // Blank lines and a repeat of the line before stay out of the history.
  static std::string previous;
  if (line.find_first_not_of(" \t") != std::string::npos && line != previous) {
    add_history(text.get());
    previous = line;
  }
  return true;
}

}  // namespace cinelark::mcish
