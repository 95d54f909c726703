/*
 * Tests lentrimnull and trimnull, which treat NUL as a blank only for trimming, and the parity
 * checks isodd and iseven. Trailing blanks and NULs are dropped. Inner NULs come back as blanks,
 * while tabs and carriage returns count as text.
 */
#include "records/misc_utils.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace sonde {
namespace {

using namespace std::string_view_literals;

// For example, "xy\0zw\0\0" loses its two trailing NULs, giving length 5, and its inner NUL
// becomes a blank: "xy zw".
TEST(MiscUtils, NulBytesCountAsBlanksOnlyForTrimming) {
    struct Case {
        std::string_view text;
        std::int32_t length;
        std::string_view trimmed;
    };
    const std::array cases{
        Case{"xy\0zw\0\0"sv, 5, "xy zw"sv},
        Case{"\0\0\0\0"sv, 0, ""sv},
        Case{""sv, 0, ""sv},
        Case{"    "sv, 0, ""sv},
        Case{"  ab  "sv, 4, "  ab"sv},      // leading blanks stay
        Case{"ab\t"sv, 3, "ab\t"sv},        // a tab is no blank
        Case{"ab\r \0"sv, 3, "ab\r"sv},
        Case{"\0a"sv, 2, " a"sv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(lentrimnull(c.text), c.length);
        EXPECT_EQ(trimnull(c.text), c.trimmed);
    }
}

TEST(MiscUtils, ParityFollowsTheLowestBit) {
    for (std::int32_t odd : {1, 3, 5, 7, -3, -1, 2147483647}) {
        EXPECT_TRUE(isodd(odd)) << odd;
        EXPECT_FALSE(iseven(odd)) << odd;
    }
    // The lowest int32 value is even, so parity must not depend on negating or taking an absolute
    // value.
    for (std::int32_t even : {0, 2, -4, -2147483647 - 1}) {
        EXPECT_FALSE(isodd(even)) << even;
        EXPECT_TRUE(iseven(even)) << even;
    }
}

}  // namespace
}  // namespace sonde
