// Writes the fuzz target's seed corpus into the folder given as argv[1]: one file per
// item of every verb's table (the command that uses the item, between an open and a close
// of a device), and a few files for the quoting rules; and, with argv[2], a libFuzzer
// dictionary of every verb, phrase and value word. Run at build time, so the seeds always
// follow the grammar.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "grammar.h"

namespace {

namespace fs = std::filesystem;
using namespace cinelark::mci;

std::string ItemText(const Row& row) {
  std::string text(row.phrase);
  for (const Slot& slot : SlotsOf(row.shape)) text += " " + SampleValue(slot);
  return text;
}

std::string CommandFor(const VerbTable& verb, const Row& row) {
  const bool open = verb.verb == Verb::kOpen;
  return std::string(verb.name) + (open ? " \"clip.mp4\" " : " movie ") + ItemText(row);
}

void Write(const fs::path& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
}

constexpr const char* kOpen = "open \"clip.mp4\" type mpegvideo alias movie\n";
constexpr const char* kQuoting[] = {
    "open \"a \"\"quoted\"\" name.mp4\" alias movie\n",
    "open \"no closing quote.mp4 alias movie\n",
    "open \"glued\"alias movie\n",
    "  PLAY\tMovie   FROM 0  \n",
    "close all\nset all video off\nstatus all mode\nset cdaudio door open\n",
    "\n\n",
};

}  // namespace

// One dictionary entry per line, in libFuzzer's quoted form.
void WriteDictionary(const fs::path& file) {
  std::ofstream out(file);
  const auto entry = [&out](std::string_view word) { out << '"' << word << "\"\n"; };
  for (const VerbTable& verb : VerbTables()) {
    entry(verb.name);
    for (const Row& row : verb.rows) {
      entry(row.phrase);
      for (const Slot& slot : SlotsOf(row.shape)) {
        if (!slot.words) continue;
        for (const Spelling& s : slot.words->spellings) entry(s.text);
      }
    }
  }
  for (const Row& row : CommonRows(Verb::kPlay)) entry(row.phrase);
  for (const char* name : {"movie", "all", "cdaudio", "mpegvideo", "\\\"", " "}) entry(name);
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make_seed_corpus DIR [DICTIONARY]\n";
    return 2;
  }
  if (argc == 3) WriteDictionary(argv[2]);
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  int n = 0;
  for (const VerbTable& verb : VerbTables()) {
    for (const Row& row : verb.rows) {
      Write(dir, "item-" + std::to_string(n++), kOpen + CommandFor(verb, row) + "\nclose movie\n");
    }
    for (const Row& row : CommonRows(verb.verb)) {
      Write(dir, "item-" + std::to_string(n++), kOpen + CommandFor(verb, row) + "\n");
    }
  }
  for (const char* text : kQuoting) Write(dir, "quoting-" + std::to_string(n++), text);
  return 0;
}
