// Conversion between UTF-16 and the service's character set.
#include "ansi_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace cinelark {
namespace {

TEST(AnsiTextTest, CLocaleUsesUtf8) {
  // The locale belongs to the whole process, so it is set here to keep the result independent of
  // the environment. Even the plain C locale is expected to give UTF-8.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(AnsiCharacterSet(), "UTF-8");
  // The three characters take two, three and four bytes, and the last is a surrogate pair on the
  // UTF-16 side.
  EXPECT_EQ(ToAnsi(u"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(FromAnsi("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\u00e9\u20ac\U0001F600");
}

TEST(AnsiTextTest, NulsStayWhereTheyAre) {
  // The length of 5 is given so that the NUL at the end counts as text too.
  const std::u16string text(u"ab\0c\0", 5);
  EXPECT_EQ(ToAnsi(text), std::string("ab\0c\0", 5));
  EXPECT_EQ(FromAnsi(std::string("ab\0c\0", 5)), text);
}

// The fields are plain C strings, so a case cannot contain a NUL.
struct BadUtf8 {
  const char* bytes;
  const char16_t* text;
  friend void PrintTo(const BadUtf8& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.bytes));
  }
};

class InvalidUtf8Test : public ::testing::TestWithParam<BadUtf8> {};

TEST_P(InvalidUtf8Test, BecomesReplacementCharacters) {
  EXPECT_EQ(DecodeFrom("UTF-8", GetParam().bytes), GetParam().text);
}

// Here each undecodable byte gives its own U+FFFD: C0 AF yields two and ED A0 80 three.
// Utf8ToUtf16 differs, giving one for the whole sequence.
INSTANTIATE_TEST_SUITE_P(Bytes, InvalidUtf8Test,
                         ::testing::Values(BadUtf8{"a\xFF"
                                                   "b",
                                                   u"a\uFFFDb"},
                                           BadUtf8{"\xC3", u"\uFFFD"},
                                           BadUtf8{"\xC0\xAF", u"\uFFFD\uFFFD"},
                                           BadUtf8{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                                           BadUtf8{"\xE2\x82"
                                                   "x",
                                                   u"\uFFFD\uFFFDx"}));

// The lone surrogate costs one question mark and its neighbours survive. Utf16ToUtf8 would write
// U+FFFD instead.
TEST(AnsiTextTest, LoneSurrogateIsSentAsQuestionMark) {
  const std::u16string text{u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_EQ(EncodeFor("UTF-8", text), "a?b");
}

TEST(AnsiTextTest, SingleByteSetConvertsAndReplacesWhatItCannotHold) {
  // The accented letter exists in this set as the byte E9; the euro sign does not and becomes a
  // single question mark.
  EXPECT_EQ(EncodeFor("ISO-8859-1", u"caf\u00e9 \u20ac!"), "caf\xE9 ?!");
  EXPECT_EQ(DecodeFrom("ISO-8859-1", "caf\xE9"), u"caf\u00e9");
  EXPECT_EQ(EncodeFor("ISO-8859-1", std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST(AnsiTextTest, BytesInvalidInTheSetBecomeReplacementCharacters) {
  // ASCII ends at 7F, so the byte 80 is replaced while the letters around it are kept.
  EXPECT_EQ(DecodeFrom("ASCII", "a\x80z"), u"a\uFFFDz");
}

}  // namespace
}  // namespace cinelark
