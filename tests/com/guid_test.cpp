// Guid: text round trip, accepted and refused forms, comparison and hashing.
#include "cinelark/com/guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace cinelark::com {
namespace {

// Checks that Guid text parses into bytes, prints back in one canonical form and is refused when
// malformed. The constant below is already in that form, upper case with braces, so tests can
// compare it directly with ToString output.
constexpr const char* kText = "{06A4FB23-5B30-455D-ACD8-72F62E6DAACB}";

TEST(Guid, RoundTripsThroughText) {
  const std::optional<Guid> g = Guid::Parse(kText);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->ToString(), kText);
  // Bytes follow the order of the text: a first group stored little-endian would put 0x23 here
  // instead of 0x06.
  EXPECT_EQ(g->bytes[0], 0x06);
  EXPECT_EQ(g->bytes[15], 0xCB);
  EXPECT_EQ(Guid::Parse(g->ToString()), g);
}

TEST(Guid, AcceptsLowerCaseAndNoBraces) {
  EXPECT_EQ(Guid::Parse("06a4fb23-5b30-455d-acd8-72f62e6daacb"), Guid::Parse(kText));
}

class GuidRefusesTest : public ::testing::TestWithParam<const char*> {};
TEST_P(GuidRefusesTest, Refuses) { EXPECT_FALSE(Guid::Parse(GetParam())); }
INSTANTIATE_TEST_SUITE_P(
    Guid, GuidRefusesTest,
    ::testing::Values("", "{}", "06A4FB23-5B30-455D-ACD8-72F62E6DAAC",  // short
                      "{06A4FB23-5B30-455D-ACD8-72F62E6DAACB",          // one brace
                      "06A4FB23-5B30-455D-ACD8-72F62E6DAACB}",
                      "[06A4FB23-5B30-455D-ACD8-72F62E6DAACB]",  // wrong brackets
                      "06A4FB235-B30-455D-ACD8-72F62E6DAACB",    // dash moved
                      "06A4FB23-5B30-455D-ACD8-72F62E6DAACG",    // not hex
                      "06A4FB23 5B30 455D ACD8 72F62E6DAACB",
                      "{06A4FB23-5B30-455D-ACD8-72F62E6DAACB}x"));

TEST(Guid, ComparesAndHashes) {
  // Parsing and comparing must work in constant expressions, or this test does not compile. The
  // two values differ only in their last byte, 0xCB against 0xCC, so the ordering has to reach the
  // end.
  constexpr Guid kA = Guid::Parse(kText).value();
  constexpr Guid kB = Guid::Parse("{06A4FB23-5B30-455D-ACD8-72F62E6DAACC}").value();
  static_assert(kA != kB && kA < kB);
  EXPECT_TRUE(Guid().IsNull());
  EXPECT_FALSE(kA.IsNull());
  std::unordered_set<Guid> set{kA, kB, kA};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(Guid().ToString(), "{00000000-0000-0000-0000-000000000000}");
}

}  // namespace
}  // namespace cinelark::com
