#include "processing/stationdelay.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sonde {
namespace {

// The whole 5-character code is compared, upper and lower case told apart; a
// longer text counts by its first five characters, a shorter one is padded.
TEST(StationDelay, RangeOfGateZeroByCode) {
    struct Case {
        std::string_view code;
        float km;
    };
    const Case cases[] = {
        {"BD840", -5.25f}, {"WI937", -6.0f},    {"bd840", 0.0f},    {"Wi937", 0.0f},
        {"XX000", 0.0f},   {"AA109", 0.0f},     {"BD84", 0.0f},     {" BD84", 0.0f},
        {"", 0.0f},        {"BD840   ", -5.25f}, {"WI937X", -6.0f}, {"BD84 ", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code));
        for (const std::int32_t epoch : {0, 1238306399, -1})
            EXPECT_EQ(stationdelay(c.code, epoch), c.km);
    }
}

}  // namespace
}  // namespace sonde
