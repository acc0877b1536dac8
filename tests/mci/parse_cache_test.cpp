// The per-thread parse cache: the same result as the parser for every text, also once a
// text has been evicted and parsed again, and results that outlive their entry.
#include "parse_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cinelark::mci {
namespace {

void ExpectSame(const ParseResult& cached, const ParseResult& parsed, const std::string& text) {
  SCOPED_TRACE(text);
  EXPECT_EQ(cached.code, parsed.code);
  EXPECT_EQ(cached.token, parsed.token);
  EXPECT_EQ(cached.row, parsed.row);
  EXPECT_EQ(cached.command.verb, parsed.command.verb);
  EXPECT_EQ(cached.command.device, parsed.command.device);
  EXPECT_EQ(cached.command.file, parsed.command.file);
  ASSERT_EQ(cached.command.args.size(), parsed.command.args.size());
  for (std::size_t i = 0; i < parsed.command.args.size(); ++i) {
    EXPECT_EQ(cached.command.args[i].item, parsed.command.args[i].item);
    EXPECT_EQ(cached.command.args[i].numbers, parsed.command.args[i].numbers);
    EXPECT_EQ(cached.command.args[i].words, parsed.command.args[i].words);
    EXPECT_EQ(cached.command.args[i].text, parsed.command.args[i].text);
  }
}

// Texts that differ in one character, in their case, in blanks, and failing ones.
const std::vector<std::string> kTexts = {
    "status movie position wait",
    "set movie time format ms",
    "set movie time format frames",
    "seek movie to 10",
    "seek movie to 20",
    "Seek Movie To 20",
    "seek  movie to 20",
    "status movie length track 1",
    "status movie length track 2",
    "play movie from 10 to 20 notify",
    "open \"a file.mp4\" alias movie",
    "status movie",
    "bogus movie",
    "",
    "play \"unclosed",
};

TEST(ParseCache, GivesTheParsersResultFirstAgainAndAfterEviction) {
  // Three rounds over more texts than the cache keeps: hits, misses and evictions.
  for (int round = 0; round < 3; ++round) {
    for (const std::string& text : kTexts) {
      ExpectSame(*ParseCached(text), Parse(text), text);
      ExpectSame(*ParseCached(text), Parse(text), text);
    }
  }
}

TEST(ParseCache, AResultOutlivesItsEntry) {
  const auto held = ParseCached("seek movie to 1234");
  for (int i = 0; i < 40; ++i) ParseCached("seek movie to " + std::to_string(i));
  ExpectSame(*held, Parse("seek movie to 1234"), "seek movie to 1234");
}

TEST(ParseCache, LongTextsAreParsedToo) {
  const std::string text = "open \"" + std::string(400, 'x') + ".mp4\" alias movie";
  ExpectSame(*ParseCached(text), Parse(text), text);
  ExpectSame(*ParseCached(text), Parse(text), text);
}

}  // namespace
}  // namespace cinelark::mci
