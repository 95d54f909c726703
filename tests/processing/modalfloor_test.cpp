/*
 * Checks modalfloor, which scans a window of gates in a power profile for its extremes, counts the
 * values into whole-dB bins from -20 to 160 and walks from the most populated bin to a noise
 * level. The estimate helper calls it with printing off and gathers its five outputs into a
 * floor_result. printed_lines calls it with printing on and captures the table it writes to a
 * stream. The cases fix how values round into bins, which bin wins a tie for the mode, the
 * threshold and direction of the walk, the clamping of the window and the text of the printout.
 */
#include "processing/modalfloor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/output_capture.hpp"

namespace sonde {
namespace {

struct floor_result {
    float min_value, max_value, noise_level;
    std::int32_t min_gate, max_gate;
};

// A gate number that modalfloor is never expected to write, so a test that finds it in min_gate or
// max_gate knows no gate was chosen.
constexpr std::int32_t untouched_gate = -7;

floor_result estimate(const std::vector<float>& ascan, float fraction, std::int32_t first = 1,
                      std::int32_t last = -1) {
    // A negative last stands for the whole profile, so most tests pass only the values and the
    // fraction.
    if (last < 0) last = static_cast<std::int32_t>(ascan.size());
    const auto size = static_cast<std::int32_t>(ascan.size());
    const std::int32_t print = 0;
    const float label = 0.0f;
    // The values start at zero and the gates at the marker, so any output that modalfloor leaves
    // alone shows up in the result.
    floor_result r{0, 0, 0, untouched_gate, untouched_gate};
    modalfloor(first, last, size, fraction, print, label, ascan.data(), r.min_value, r.min_gate,
               r.max_value, r.max_gate, r.noise_level);
    return r;
}

// `count` copies of `value`, appended.
void add(std::vector<float>& ascan, float value, int count) {
    ascan.insert(ascan.end(), static_cast<std::size_t>(count), value);
}

float noise(const std::vector<float>& ascan, float fraction) {
    return estimate(ascan, fraction).noise_level;
}

TEST(ModalFloor, EmptyWindowKeepsGatesAndGivesZeroLevel) {
    const std::vector<float> ascan{5.0f, 6.0f, 7.0f};
    // First gate 3 and last gate 2 give an empty window, and the extremes come back as the
    // search's starting values of 1e30 and -1e30.
    const floor_result r = estimate(ascan, 0.5f, 3, 2);
    EXPECT_EQ(r.min_value, 1.0e30f);
    EXPECT_EQ(r.max_value, -1.0e30f);
    EXPECT_EQ(r.min_gate, untouched_gate);
    EXPECT_EQ(r.max_gate, untouched_gate);
    EXPECT_EQ(r.noise_level, 0.0f);
}

TEST(ModalFloor, TenEqualValuesAndTheFraction) {
    // Gates 3 to 12 of 12 hold 7.4 dB; gates 1 and 2 lie outside the window.
    std::vector<float> ascan{100.0f, -10.0f};
    add(ascan, 7.4f, 10);
    const struct {
        float fraction, level;
    } cases[] = {{1.0f, 7.0f}, {0.5f, 8.0f}, {-0.5f, 6.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        const floor_result r = estimate(ascan, c.fraction, 3, 12);
        EXPECT_EQ(r.min_value, 7.4f);
        EXPECT_EQ(r.max_value, 7.4f);
        // Among equal values both extremes keep the first gate of the window.
        EXPECT_EQ(r.min_gate, 3);
        EXPECT_EQ(r.max_gate, 3);
        EXPECT_EQ(r.noise_level, c.level);
    }
}

TEST(ModalFloor, BinsRoundHalvesAwayFromZeroAndStopAtTheEnds) {
    const struct {
        float value, level;
    } cases[] = {
        {2.5f, 3.0f},     {-2.5f, -3.0f},   {2.49f, 2.0f},     {200.0f, 160.0f},
        {-35.0f, -20.0f}, {159.5f, 160.0f}, {-20.5f, -20.0f},  {160.4f, 160.0f},
        {1.0e30f, 160.0f}, {-3.0e38f, -20.0f},
        {std::numeric_limits<float>::infinity(), 160.0f},
        {-std::numeric_limits<float>::infinity(), -20.0f},
    };
    // Each value alone with fraction 1 is its own mode, so the level is its bin: 2.5 rounds to 3,
    // -2.5 to -3, 2.49 to 2, and anything above 160 or below -20, infinities included, lands in
    // the end bin.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(noise({c.value}, 1.0f), c.level);
    }
}

TEST(ModalFloor, ExtremesKeepTheirFirstGateAndNaNIsNeverOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Gates count from 1. The first 1 is gate 3 and the first 9 is gate 4, later equal values do
    // not move them, and the NaNs at gates 1 and 7 are skipped.
    const floor_result r = estimate({nan, 5.0f, 1.0f, 9.0f, 1.0f, 9.0f, nan}, 1.0f);
    EXPECT_EQ(r.min_value, 1.0f);
    EXPECT_EQ(r.min_gate, 3);
    EXPECT_EQ(r.max_value, 9.0f);
    EXPECT_EQ(r.max_gate, 4);

    // Values beyond the end bins still count as extremes.
    const floor_result ends = estimate({-35.0f, 200.0f}, 1.0f);
    EXPECT_EQ(ends.min_value, -35.0f);
    EXPECT_EQ(ends.max_value, 200.0f);

    // Only NaN values: no extreme, and no bin is filled.
    const floor_result none = estimate({nan, nan}, 1.0f);
    EXPECT_EQ(none.min_gate, untouched_gate);
    EXPECT_EQ(none.max_gate, untouched_gate);
    EXPECT_EQ(none.noise_level, 0.0f);
    // NaN values are left out of the histogram: three at NaN do not outvote
    // two at 40 dB.
    EXPECT_EQ(noise({nan, nan, nan, 40.0f, 40.0f, 12.0f}, 1.0f), 40.0f);
}

TEST(ModalFloor, WindowIsLimitedToTheProfile) {
    // A window reaching past both ends of the profile reads gates 1 to 3 only.
    const floor_result r = estimate({4.0f, 2.0f, 4.0f}, 1.0f, -5, 100);
    EXPECT_EQ(r.min_gate, 2);
    // Gates 1 and 3 both hold 4, so the maximum keeps gate 1, and bin 4 with its two values is the
    // mode.
    EXPECT_EQ(r.max_gate, 1);
    EXPECT_EQ(r.noise_level, 4.0f);
}

TEST(ModalFloor, LowestOfEquallyPopulatedBinsIsTheMode) {
    std::vector<float> ascan;
    add(ascan, 12.2f, 5);  // bin 12 comes first in gate order
    add(ascan, 11.0f, 3);
    add(ascan, 9.8f, 5);  // bin 10
    add(ascan, 30.0f, 1);
    // Bins 12 and 10 both hold five values; the lower bin wins although bin 12 is filled first.
    EXPECT_EQ(noise(ascan, 1.0f), 10.0f);
}

TEST(ModalFloor, WalkStopsOnTheFirstBinAtOrBelowTheThreshold) {
    // Counts 8, 5, 4 in bins 10, 11, 12 and 6 in bin 3.
    std::vector<float> ascan;
    add(ascan, 10.0f, 8);
    add(ascan, 11.0f, 5);
    add(ascan, 12.0f, 4);
    add(ascan, 3.0f, 6);
    EXPECT_EQ(noise(ascan, 0.5f), 12.0f);   // threshold 4
    EXPECT_EQ(noise(ascan, -0.5f), 9.0f);   // bin 9 is empty
    EXPECT_EQ(noise(ascan, 0.75f), 11.0f);  // threshold 6
    EXPECT_EQ(noise(ascan, 2.0f), 10.0f);   // magnitude limited to 1
    EXPECT_EQ(noise(ascan, -3.0f), 10.0f);
    // A NaN fraction gives the same level as fraction 1 here: the walk stops on mode bin 10
    // itself.
    EXPECT_EQ(noise(ascan, std::numeric_limits<float>::quiet_NaN()), 10.0f);
}

TEST(ModalFloor, ThresholdRoundsHalvesUp) {
    // 3 x 0.5 = 1.5 gives 2: the walk stops on bin 11 with its count of 2.
    std::vector<float> three_two_one;
    add(three_two_one, 10.0f, 3);
    add(three_two_one, 11.0f, 2);
    add(three_two_one, 12.0f, 1);
    EXPECT_EQ(noise(three_two_one, 0.5f), 11.0f);
    // 5 x 0.5 = 2.5 gives 3: the walk stops on bin 11 with its count of 3.
    std::vector<float> five_three_one;
    add(five_three_one, 10.0f, 5);
    add(five_three_one, 11.0f, 3);
    add(five_three_one, 12.0f, 1);
    EXPECT_EQ(noise(five_three_one, 0.5f), 11.0f);
}

TEST(ModalFloor, ZeroFractionWalksToTheFirstEmptyBinBySignBit) {
    std::vector<float> middle;
    add(middle, 10.0f, 3);
    add(middle, 11.0f, 1);
    add(middle, 12.0f, 2);
    add(middle, 9.0f, 1);
    add(middle, 8.0f, 2);
    // +0.0 walks up from mode bin 10 past bins 11 and 12 to empty bin 13; -0.0 walks down past
    // bins 9 and 8 to empty bin 7.
    EXPECT_EQ(noise(middle, 0.0f), 13.0f);
    EXPECT_EQ(noise(middle, -0.0f), 7.0f);

    // Full bins up to an end: the walk stops on the end bin.
    std::vector<float> top{158.0f, 159.0f, 159.0f, 160.0f};
    EXPECT_EQ(noise(top, 0.0f), 160.0f);
    std::vector<float> bottom{-18.0f, -19.0f, -19.0f, -20.0f};
    EXPECT_EQ(noise(bottom, -0.0f), -20.0f);
}

TEST(ModalFloor, TopEndBinCannotBeLeft) {
    // All four values fall into bin 160, which is therefore the mode, and every fraction, whatever
    // its sign, leaves the level there.
    const std::vector<float> ascan{159.5f, 170.0f, 1.0e6f, 160.0f};
    for (float fraction : {1.0f, 0.5f, -0.5f, 0.0f, -0.0f}) {
        SCOPED_TRACE(fraction);
        EXPECT_EQ(noise(ascan, fraction), 160.0f);
    }
}

TEST(ModalFloor, PeakCountOfOneKeepsTheModalLevel) {
    // Each value fills its own bin once, so the mode is the lowest, 7. Then 0.5 times a count of 1
    // rounds up to 1, and bin 7 itself meets that threshold.
    EXPECT_EQ(noise({30.0f, 7.0f, 50.0f}, 0.5f), 7.0f);
}

// The printout, line by line; an unfinished last line is marked.
std::vector<std::string> printed_lines(const std::vector<float>& ascan, float label) {
    const std::int32_t first = 1, last = static_cast<std::int32_t>(ascan.size());
    const std::int32_t print = 1;
    const float fraction = 1.0f;
    float min_value, max_value, level;
    std::int32_t min_gate = 0, max_gate = 0;
    return fixture::lines_written([&](std::FILE* out) {
        // The profile size serves as both last gate and size, so the window is the whole profile.
        modalfloor(first, last, last, fraction, print, label, ascan.data(), min_value, min_gate, max_value,
                   max_gate, level, out);
    });
}

TEST(ModalFloor, PrintoutListsEveryBin) {
    std::vector<float> ascan;
    add(ascan, 7.4f, 10);
    add(ascan, -2.5f, 2);
    const std::vector<std::string> lines = printed_lines(ascan, 2500.0f);
    // A heading line, then one line per bin from -20 to 160 (181 lines), then a final empty entry:
    // 183 in all.
    ASSERT_EQ(lines.size(), 183u);
    EXPECT_EQ(lines[0], "#   Freq     Bin     Val   Count");
    EXPECT_EQ(lines[1], " 2500.00     -20   -20.0       0");
    // Entry 1 + k shows bin -20 + k: the two -2.5 values count in bin -3 and the ten 7.4 values in
    // bin 7.
    EXPECT_EQ(lines[1 + 17], " 2500.00      -3    -3.0       2");
    EXPECT_EQ(lines[1 + 20], " 2500.00       0     0.0       0");
    EXPECT_EQ(lines[1 + 27], " 2500.00       7     7.0      10");
    EXPECT_EQ(lines[181], " 2500.00     160   160.0       0");
    EXPECT_EQ(lines[182], "");
}

TEST(ModalFloor, PrintoutOfAnEmptyWindowAndOddLabels) {
    const std::vector<std::string> empty = printed_lines({}, 12.345f);
    ASSERT_EQ(empty.size(), 183u);
    // With no values, every count field, from column 24 on, shows 0.
    for (std::size_t i = 1; i <= 181; ++i) EXPECT_EQ(empty[i].substr(24), "       0");
    EXPECT_EQ(empty[1].substr(0, 8), "   12.35");  // 12.345f lies above 12.345

    const struct {
        float label;
        const char* field;
    } cases[] = {
        {-0.001f, "   -0.00"},
        {99999.99f, "99999.99"},
        {123456.0f, "********"},
        {std::numeric_limits<float>::quiet_NaN(), "     NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "    -Inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The label fills the first eight columns of each bin line with two decimals, and turns to
        // stars when it does not fit.
        EXPECT_EQ(printed_lines({1.0f}, c.label)[1].substr(0, 8), c.field);
    }
}

}  // namespace
}  // namespace sonde
