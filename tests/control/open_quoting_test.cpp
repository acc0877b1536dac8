// File names reach the service exactly as asked, whatever they hold: each open command
// that OpenMovieWindow sends (into the surface and into a window of its own) is read
// back with the service's own tokenizer and parser.
#include <gtest/gtest.h>

#include "ansi_text.h"
#include "cinelark/video_player_ids.h"
#include "members_fixture.h"
#include "parser.h"
#include "tokenizer.h"

namespace cinelark::testing {
namespace {

// Opens a table of awkward file names through OpenMovieWindow and checks that each comes back as
// one quoted token with its bytes unchanged. A name goes through once for each window kind, and
// the command is taken from the scripted service's record, which the whole process shares and
// which is therefore reset before each open. Failures print a case by its label, not by the name.
struct NameCase {
  const char* what;
  std::u16string name;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }
};

std::vector<std::string> Texts(const std::vector<mci::Token>& tokens) {
  std::vector<std::string> texts;
  for (const mci::Token& t : tokens) texts.push_back(t.text);
  return texts;
}

class OpenQuotingTest : public MembersTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OpenQuotingTest, TheServiceReceivesTheNameAsAsked) {
  const std::u16string& name = GetParam().name;
  const std::string bytes = ToAnsi(name);
  // A name that the character set cannot hold would already differ before the open, and the
  // comparisons with bytes below would say nothing about quoting.
  ASSERT_EQ(FromAnsi(bytes), name) << "the test's character set cannot hold the name";
  site_.handle = 4321;
  const struct {
    std::int16_t new_window;
    std::vector<std::string> words;  // after the name
  } windows[] = {
      {0, {"type", "mpegvideo", "alias", "movie", "parent", "4321", "style", "child"}},
      {-1, {"type", "mpegvideo", "alias", "movie"}},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.new_window);
    Scripted::Reset();
    site_.events.clear();
    ASSERT_EQ(members_.OpenMovieWindow(name, w.new_window), 0);
    const std::vector<std::string> commands = Scripted::Commands();
    // The open must be the second of exactly two commands; with another count, index 1 could pick
    // the wrong text.
    ASSERT_EQ(commands.size(), 2u);
    const std::string& open = commands[1];

    std::vector<mci::Token> tokens;
    ASSERT_EQ(mci::Tokenize(open, tokens), 0) << open;
    // If a quote inside the name ended the token early, the rest, such as alias evil, would become
    // words of their own and the lists would differ.
    std::vector<std::string> expected{"open", bytes};
    expected.insert(expected.end(), w.words.begin(), w.words.end());
    EXPECT_EQ(Texts(tokens), expected) << open;
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_TRUE(tokens[1].quoted);
    const mci::ParseResult parsed = mci::Parse(open);
    EXPECT_EQ(parsed.code, 0) << open;
    EXPECT_EQ(parsed.command.device, bytes);

    // A name that holds a quote is judged by its tokens and parsed device, which leaves its
    // escaped spelling open; other names have one exact spelling, down to the blank after child.
    if (name.find(u'"') == std::u16string::npos) {  // as it always was, byte for byte
      const std::string tail = w.new_window == 0
                                   ? " type mpegvideo alias movie parent 4321 style child "
                                   : " type mpegvideo alias movie";
      EXPECT_EQ(open, "open \"" + bytes + "\"" + tail);
    }
    // Inner quotes stay single here: one"q.mp4 reads back as "one"q.mp4".
    EXPECT_EQ(members_.Filename(), u"\"" + name + u"\"");
    EXPECT_EQ(site_.events, std::vector<std::int32_t>{event_id::OpenMedia});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenQuotingTest,
    ::testing::Values(NameCase{"blanks", u"/media/my clip  two.mp4"},
                      NameCase{"leading and trailing blanks", u"  clip.mp4 "},
                      NameCase{"one quote", u"one\"q.mp4"}, NameCase{"two quotes", u"two\"\"q.mp4"},
                      NameCase{"a quote at each end", u"\"clip.mp4\""},
                      NameCase{"only a quote", u"\""},
                      NameCase{"quote then keywords", u"x.mp4\" alias evil type waveaudio"},
                      NameCase{"keywords", u"a alias b type c wait notify parent 1 style x.mp4"},
                      NameCase{"quoted keywords", u"x\" wait notify \"y.mp4"},
                      NameCase{"semicolons", u"a;b; close all;.mp4"},
                      NameCase{"non-ASCII", u"/m\u00e9dia/\u00dcber \u52d5\u753b \u00e6.mp4"}));

}  // namespace
}  // namespace cinelark::testing
