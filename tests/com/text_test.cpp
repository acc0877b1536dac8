// UTF-8 <-> UTF-16: valid text round trips, malformed input becomes U+FFFD.
#include "cinelark/com/text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace cinelark::com {
namespace {

// The texts are string objects, not plain pointers, so that a case can hold a NUL. PrintTo makes a
// failure show the case's name in place of its raw bytes.
struct TextCase {
  const char* what;
  std::string utf8;
  std::u16string utf16;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }
};

class RoundTripTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RoundTripTest, BothWays) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.what;
  EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.what;
}

// U+1F3AC takes four bytes in UTF-8 and the pair D83C DFAC in UTF-16. The NUL case gives its
// length of 3, since a bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Text, RoundTripTest,
    ::testing::Values(TextCase{"empty", "", u""}, TextCase{"ascii", "movie.mpg", u"movie.mpg"},
                      TextCase{"two bytes", "caf\xC3\xA9", u"caf\u00E9"},
                      TextCase{"three bytes", "\xE2\x82\xAC", u"\u20AC"},
                      TextCase{"surrogate pair", "\xF0\x9F\x8E\xAC", u"\U0001F3AC"},
                      TextCase{"embedded nul", std::string("a\0b", 3),
                               std::u16string(u"a\0b", 3)}));

// Checked in one direction only: U+FFFD encodes as EF BF BD, so the original bytes cannot come
// back.
class MalformedUtf8Test : public ::testing::TestWithParam<TextCase> {};

TEST_P(MalformedUtf8Test, BecomesReplacement) {
  EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16) << GetParam().what;
}

// A whole malformed sequence gives one U+FFFD, even the four bytes past U+10FFFF. Decoding resumes
// at the next valid character, so the x after a lone E2 is kept.
INSTANTIATE_TEST_SUITE_P(Text, MalformedUtf8Test,
                         ::testing::Values(TextCase{"stray continuation", "a\x80z", u"a\uFFFDz"},
                                           TextCase{"cut off at end", "a\xE2\x82", u"a\uFFFD"},
                                           TextCase{"cut off before ascii", "\xE2x", u"\uFFFDx"},
                                           TextCase{"overlong slash", "\xC0\xAF", u"\uFFFD"},
                                           TextCase{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
                                           TextCase{"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
                                           TextCase{"invalid lead", "\xFF", u"\uFFFD"}));

TEST(Text, LoneSurrogatesBecomeReplacement) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
  // one.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'\xDC00', u'a'}),
            "\xEF\xBF\xBD"
            "a");
  // A high surrogate followed by an ordinary character must not swallow it: the b comes out after
  // the replacement.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'\xD83C', u'b'}),
            "\xEF\xBF\xBD"
            "b");
}

}  // namespace
}  // namespace cinelark::com
