// DecodeAt on well-formed and malformed sequences: the code point, how many bytes
// belong to the sequence, and whether it is well formed; and the two encoders.
#include "cinelark/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace cinelark::utf8 {
namespace {

// One input with the three results expected from decoding at its start. `length` is how far a
// caller moves on, so it matters for malformed input as well.
struct DecodeCase {
  const char* name;
  // A view carries its own length, which lets a case contain a zero byte.
  std::string_view bytes;
  char32_t code;
  std::size_t length;
  bool valid;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesCodeLengthAndValidity) {
  const DecodeCase& c = GetParam();
  const Sequence s = DecodeAt(c.bytes, 0);
  EXPECT_EQ(s.code, c.code);
  EXPECT_EQ(s.length, c.length);
  EXPECT_EQ(s.valid, c.valid);
}

// A broken sequence covers its lead and the continuation bytes that follow: E2 82 before "A" has
// length 2, and E2 before "A" has length 1, so the "A" is still decoded next. Complete but
// forbidden forms are taken whole: ED A0 80 would be the surrogate U+D800 and has length 3.
// Literals are split before "A" because a hex escape would otherwise take it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeTest,
    ::testing::Values(DecodeCase{"Ascii", "A", U'A', 1, true},
                      DecodeCase{"Nul", std::string_view("\0x", 2), 0, 1, true},
                      DecodeCase{"TwoBytes", "\xC3\xA9", 0xE9, 2, true},
                      DecodeCase{"ThreeBytes", "\xE2\x82\xAC", 0x20AC, 3, true},
                      DecodeCase{"FourBytes", "\xF0\x9F\x8E\xAC", 0x1F3AC, 4, true},
                      DecodeCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
                      DecodeCase{"StrayContinuation",
                                 "\x80"
                                 "A",
                                 kReplacement, 1, false},
                      DecodeCase{"ByteThatLeadsNothing",
                                 "\xFF"
                                 "A",
                                 kReplacement, 1, false},
                      DecodeCase{"CutOffAtTheEnd", "\xE2\x82", kReplacement, 2, false},
                      DecodeCase{"CutOffByAnotherLead",
                                 "\xE2\x82"
                                 "A",
                                 kReplacement, 2, false},
                      DecodeCase{"LeadAlone",
                                 "\xE2"
                                 "A",
                                 kReplacement, 1, false},
                      DecodeCase{"Overlong", "\xC0\x80", kReplacement, 2, false},
                      DecodeCase{"OverlongThree", "\xE0\x80\xAF", kReplacement, 3, false},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", kReplacement, 3, false},
                      DecodeCase{"PastTheLast", "\xF4\x90\x80\x80", kReplacement, 4, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Offset 1 is the lead byte C3, and offset 2 falls inside the same character, where decoding must
// not look back for the lead.
TEST(Decode, StartsWhereItIsTold) {
  const std::string_view text = "a\xC3\xA9";
  EXPECT_EQ(DecodeAt(text, 1).code, 0xE9u);
  EXPECT_EQ(DecodeAt(text, 2).valid, false) << "the continuation byte alone";
}

TEST(Encode, RoundTripsEveryLengthAsUtf8AndUtf16) {
  // One code point for each UTF-8 length, from one byte to four.
  for (const char32_t code : {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F3AC}}) {
    // A fresh string each round, since the encoder appends; the decoded length can then be
    // compared with the whole size.
    std::string bytes;
    AppendUtf8(bytes, code);
    const Sequence back = DecodeAt(bytes, 0);
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.code, code);
    EXPECT_EQ(back.length, bytes.size());
  }
  std::u16string units;
  // Above U+FFFF a surrogate pair is needed: 1F3AC less 10000 is F3AC, which splits into D83C and
  // DFAC.
  AppendUtf16(units, 0x1F3AC);
  EXPECT_EQ(units, u"\U0001F3AC");
  // Without clearing, the single unit 20AC would follow the pair.
  units.clear();
  AppendUtf16(units, 0x20AC);
  EXPECT_EQ(units, u"\u20AC");
}

}  // namespace
}  // namespace cinelark::utf8
