// The two time formatters, exactly as they must print.
#include <gtest/gtest.h>

#include "cinelark/command_channel.h"
#include "scripted_service.h"

namespace cinelark {
namespace {

// Checks two time formatters against tables of counts and expected texts, turning each UTF-16
// result into ASCII before the comparison. The same case type serves both, but its count means
// seconds in the first table and milliseconds in the second.
struct TimeCase {
  std::int32_t count;
  const char* text;
  friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.count; }
};

class SecondsAsTimeStringTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SecondsAsTimeStringTest, Prints) {
  EXPECT_EQ(testing::A(SecondsAsTimeString(GetParam().count)), GetParam().text);
}

// Negative counts pin down an uneven split: hours round down, minutes come from what is then left
// over, and seconds keep the sign. For -61 that is hour -1, 3539 seconds left over and so 58
// minutes, and second -1.
INSTANTIATE_TEST_SUITE_P(Table, SecondsAsTimeStringTest,
                         ::testing::Values(TimeCase{0, "0:00:00"}, TimeCase{59, "0:00:59"},
                                           TimeCase{60, "0:01:00"}, TimeCase{3599, "0:59:59"},
                                           TimeCase{3600, "1:00:00"}, TimeCase{7325, "2:02:05"},
                                           TimeCase{86399, "23:59:59"}, TimeCase{86400, "24:00:00"},
                                           TimeCase{360000, "100:00:00"},
                                           TimeCase{2147483647, "596523:14:07"},
                                           TimeCase{-1, "-1:59:-01"}, TimeCase{-3600, "-1:00:00"},
                                           TimeCase{-61, "-1:58:-01"},
                                           TimeCase{-2147483647 - 1, "-596524:45:-08"}));

class MSAsTimeStringTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(MSAsTimeStringTest, Prints) {
  EXPECT_EQ(testing::A(MSAsTimeString(GetParam().count)), GetParam().text);
}

// Halves round to the even second: 500 gives 0, 1500 and 2500 both give 2. Rounding comes before
// the split, so 59500 carries into 1:00. From one hour on, minutes are not padded (1:0:00), and
// negative counts print as zero.
INSTANTIATE_TEST_SUITE_P(
    Table, MSAsTimeStringTest,
    ::testing::Values(TimeCase{0, "0:00"}, TimeCase{499, "0:00"}, TimeCase{500, "0:00"},
                      TimeCase{501, "0:01"}, TimeCase{1500, "0:02"}, TimeCase{2500, "0:02"},
                      TimeCase{9500, "0:10"}, TimeCase{59499, "0:59"}, TimeCase{59500, "1:00"},
                      TimeCase{59999, "1:00"}, TimeCase{65000, "1:05"}, TimeCase{605000, "10:05"},
                      TimeCase{3599000, "59:59"}, TimeCase{3600000, "1:0:00"},
                      TimeCase{3723000, "1:2:03"}, TimeCase{4205000, "1:10:05"},
                      TimeCase{2147483647, "596:31:24"}, TimeCase{-5000, "0:00"},
                      TimeCase{-1, "0:00"}, TimeCase{-2147483647 - 1, "0:00"}));

}  // namespace
}  // namespace cinelark
