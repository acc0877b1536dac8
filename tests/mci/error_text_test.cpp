// Error texts and the copy rules of mciGetErrorStringA.
#include "error_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

namespace cinelark::mci {
namespace {

// Walks the whole table of error texts, then checks how CopyErrorText puts one of them into a
// caller's buffer. The result depends on the code alone, 1 for a known and 0 for an unknown one,
// while the capacity decides how much is written. Buffers filled with '#' make any byte written
// past the capacity visible.
TEST(ErrorTexts, EveryCodeHasItsOwnShortText) {
  std::set<std::string> seen;
  for (const ErrorText& entry : ErrorTexts()) {
    const std::string text = entry.text;
    EXPECT_FALSE(text.empty()) << entry.code;
    // With its terminator, the longest text allowed fits a buffer of 128 bytes.
    EXPECT_LE(text.size(), 127u) << entry.code;
    EXPECT_TRUE(seen.insert(text).second) << "text repeated by " << entry.code;
    EXPECT_EQ(FindErrorText(entry.code), entry.text);
  }
}

TEST(ErrorTexts, KnownCodeIsCopiedWholeAndReturnsOne) {
  std::array<char, 255> text{};
  EXPECT_EQ(CopyErrorText(err::kInvalidDeviceName, text.data(), 255), 1);
  EXPECT_STREQ(text.data(), FindErrorText(err::kInvalidDeviceName));
}

TEST(ErrorTexts, UnknownCodeGivesTheGenericTextAndReturnsZero) {
  for (const Code code : {-1, 1, 258, 283, 513, 100000}) {
    std::array<char, 255> text{};
    EXPECT_EQ(CopyErrorText(code, text.data(), 255), 0) << code;
    EXPECT_STREQ(text.data(), UnknownErrorText()) << code;
  }
}

TEST(ErrorTexts, TextIsCutToFitAndNulEnded) {
  std::array<char, 16> text;
  text.fill('#');
  EXPECT_EQ(CopyErrorText(err::kFileNotFound, text.data(), 8), 1);
  EXPECT_EQ(std::string(text.data()), std::string(FindErrorText(err::kFileNotFound), 7));
  // Capacity 8 holds seven characters and the NUL at index 7, so index 8 is the first byte that
  // must stay untouched.
  EXPECT_EQ(text[8], '#');

  text.fill('#');
  // Room for the terminator alone: the text becomes empty, yet the code still counts as known.
  EXPECT_EQ(CopyErrorText(err::kFileNotFound, text.data(), 1), 1);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(text[1], '#');
}

TEST(ErrorTexts, CapacityZeroWritesNothing) {
  std::array<char, 4> text;
  text.fill('#');
  EXPECT_EQ(CopyErrorText(err::kFileNotFound, text.data(), 0), 1);
  EXPECT_EQ(CopyErrorText(12345, text.data(), 0), 0);
  EXPECT_EQ(text, (std::array<char, 4>{'#', '#', '#', '#'}));
  EXPECT_EQ(CopyErrorText(err::kFileNotFound, nullptr, 0), 1);
  // A null buffer is accepted even with a capacity above zero; nothing can be written, and the
  // result still reports a known code.
  EXPECT_EQ(CopyErrorText(err::kFileNotFound, nullptr, 64), 1);
}

}  // namespace
}  // namespace cinelark::mci
