/*
 * Tests dpdt, which turns the pulse-to-pulse phase change of I/Q samples into a Doppler mean and
 * variance for one frequency column of an ionogram record. Each test builds a block of pulse slots
 * with make_block from a phase law, runs dpdt on one column and reads the results back through the
 * 1-based mean and variance helpers. One record serves the whole suite, so tests that check for
 * untouched cells first fill them with the sentinel. Expected values are in Hz, at 1e6 / (pri x 2
 * pi) per radian with pri set to 10000 by SetUp.
 */
#include "processing/dpdt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "records/ionogram_storage.hpp"

namespace sonde {
namespace {

// Hz per radian for a pulse repetition interval of 10000 us: 1e6 / (1e4 x 2 pi).
constexpr float hz_per_radian = 15.915494f;
// Fill value for cells a test expects dpdt not to write, so any write shows up as a changed value.
constexpr float sentinel = -777.0f;

// Samples of unit amplitude whose phases follow phase(pulse, receiver)
// (both counted from 1) at every gate.
template <class Phase>
std::unique_ptr<pri[]> make_block(int pulses, int rx_chan, int gate_count, Phase phase) {
    // Every slot gets the same receiver and gate counts, and every gate repeats the same phases,
    // so a result checked at one gate should hold at all of them.
    auto slots = std::make_unique<pri[]>(static_cast<std::size_t>(pulses));
    for (int p = 0; p < pulses; ++p) {
        slots[p].rx_chan = rx_chan;
        slots[p].gate_count = gate_count;
        for (int g = 0; g < gate_count; ++g) {
            for (int r = 0; r < rx_chan; ++r) {
                // The phase law gets 1-based pulse and receiver numbers, so in the lambdas below p
                // == 1 is the first pulse and r == 8 the eighth receiver.
                const double phi = phase(p + 1, r + 1);
                slots[p].iq[g][r] = {static_cast<float>(std::cos(phi)),
                                     static_cast<float>(std::sin(phi))};
            }
        }
    }
    return slots;
}

// Keeps the record as a raw pointer for the suite: SetUpTestSuite releases it from its handle, and
// TearDownTestSuite wraps it in a handle again only to free it.
class Dpdt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { record_ = make_ionogram().release(); }
    static void TearDownTestSuite() { ionogram_handle(record_).reset(); }

    // Sets, before every test, the interval that hz_per_radian and plain_estimate assume.
    void SetUp() override { record_->sct.timing.pri = 10000.0f; }

    // Writes value at every gate of 1-based column kfrq in both arrays, so a later check can tell
    // written cells from untouched ones.
    static void fill_column(int kfrq, float value) {
        for (int g = 0; g < max_range_gates; ++g) {
            record_->doppler_mean[kfrq - 1][g] = value;
            record_->doppler_variance[kfrq - 1][g] = value;
        }
    }
    // Both readers take 1-based column and gate numbers.
    static float mean(int kfrq, int gate) { return record_->doppler_mean[kfrq - 1][gate - 1]; }
    static float variance(int kfrq, int gate) {
        return record_->doppler_variance[kfrq - 1][gate - 1];
    }

    static ionogram* record_;
};
ionogram* Dpdt::record_ = nullptr;

TEST_F(Dpdt, ConstantStepOnAllReceivers) {
    // Receivers start at different phases and turn 0.1 rad per pulse, which
    // crosses the -pi/pi seam for some of them.
    auto slots = make_block(10, 8, 3, [](int p, int r) { return 2.5 + 0.3 * r + 0.1 * (p - 1); });
    // A step of 0.1 rad is 0.1 x 15.915494 = 1.5915494 Hz, and equal steps on all eight receivers
    // give a variance of 0.
    dpdt(10, 0xFF, 4, slots.get(), *record_);
    for (int g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_NEAR(mean(4, g), 1.5915494f, 1e-4f);
        EXPECT_NEAR(variance(4, g), 0.0f, 1e-6f);
    }
}

TEST_F(Dpdt, NoStepGivesZeros) {
    struct Case {
        const char* what;
        int pulses, rx_chan, mask;
    };
    // Each case leaves no step to count: a single pulse has no predecessor, an empty mask selects
    // no receiver, and 0xF0 names only receivers 5-8, which a 4-receiver block lacks.
    const Case cases[] = {
        {"one pulse", 1, 8, 0xFF},
        {"empty mask", 5, 8, 0},
        {"mask only above rx_chan", 5, 4, 0xF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto slots = make_block(c.pulses, c.rx_chan, 4, [](int p, int r) { return 0.2 * p * r; });
        // Presetting the sentinel shows that dpdt still writes zeros to the gates when it has no
        // step to average.
        fill_column(9, sentinel);
        dpdt(c.pulses, c.mask, 9, slots.get(), *record_);
        for (int g = 1; g <= 4; ++g) {
            EXPECT_EQ(mean(9, g), 0.0f);
            EXPECT_EQ(variance(9, g), 0.0f);
        }
    }
}

TEST_F(Dpdt, OnlySelectedReceiversCount) {
    // Receiver 2 alone, two pulses: one value, so the variance is exactly 0.
    auto slots = make_block(2, 3, 1, [](int p, int r) { return r == 2 ? 0.3 * p : -1.0 * p; });
    dpdt(2, 0b010, 1, slots.get(), *record_);
    EXPECT_NEAR(mean(1, 1), 0.3f * hz_per_radian, 1e-4f);
    EXPECT_EQ(variance(1, 1), 0.0f);
}

TEST_F(Dpdt, StepsBeyondHalfTurnWrap) {
    struct Case {
        double from, to;  // phases of pulses 1 and 2
        float step;       // radians after unwrapping
    };
    // Phases 0 and pi come out of atan2 exactly (samples (1,0) and (-1,0)),
    // so those steps are exactly +-3.1415927 and stay.
    const double pi = 3.14159265358979;
    // A raw step of 3.5 rad is above pi and loses 2 pi, giving -2.7831855 rad; -3.5 gains 2 pi the
    // same way.
    const Case cases[] = {
        {-1.75, 1.75, 3.5f - 6.2831855f},
        {1.75, -1.75, -3.5f + 6.2831855f},
        {0.0, pi, 3.1415927f},
        {pi, 0.0, -3.1415927f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to - c.from);
        auto slots = make_block(2, 1, 1, [&](int p, int) { return p == 1 ? c.from : c.to; });
        // Mask 1 selects the single receiver, and results go to column 2.
        dpdt(2, 1, 2, slots.get(), *record_);
        EXPECT_NEAR(mean(2, 1), c.step * hz_per_radian, 1e-4f);
    }
}

TEST_F(Dpdt, AtMost128Values) {
    // Every step is 0.1 rad but those into the last pulse: 1.0 rad on
    // receivers 1-7 and 0.5 rad on receiver 8.
    // 17 pulses: all 128 steps, 120 x 0.1 + 7 x 1.0 + 0.5: mean 39/256,
    //   variance (120 (39/256-0.1)^2 + 7 (1-39/256)^2 + (0.5-39/256)^2) / 127
    //   = 14027/325120.
    // 18 pulses: 136 steps; the first 127 (all 0.1) and the last (0.5):
    //   mean 13.2/128 = 0.103125, variance (127 x 0.003125^2 + 0.396875^2) /
    //   127 = 0.00125.
    struct Case {
        int pulses;
        double mean, variance;  // in radians and radians squared
    };
    const Case cases[] = {{17, 39.0 / 256, 14027.0 / 325120}, {18, 0.103125, 0.00125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pulses);
        const int last = c.pulses;
        // Phases stay between -2.9 and 0.3 rad, so no step here crosses the seam and none is
        // unwrapped.
        auto slots = make_block(c.pulses, 8, 2, [last](int p, int r) {
            const double start = -3.0 + 0.1 * r + 0.1 * (p - 1);
            // start - 0.1 is the phase of the previous pulse, so the steps into the last pulse are
            // exactly 1.0 or 0.5 rad.
            return p < last ? start : start - 0.1 + (r == 8 ? 0.5 : 1.0);
        });
        dpdt(c.pulses, 0xFF, 3, slots.get(), *record_);
        const double h = hz_per_radian;
        for (int g = 1; g <= 2; ++g) {
            EXPECT_NEAR(mean(3, g), c.mean * h, 1e-4);
            // The variance scales with the square of the Hz conversion.
            EXPECT_NEAR(variance(3, g), c.variance * h * h, 1e-4);
        }
    }
}

// The estimate computed the plain way: every phase of the block first, then
// every step in order into a count that stops at 128.
void plain_estimate(int pulses, int rx_mask, const pri* slots, int g, float& m, float& v) {
    const int rx_chan = slots[0].rx_chan;
    // The same conversion as hz_per_radian, in float, for a pri of 10000.
    const float step = 1.0e6f / (10000.0f * 6.2831855f);
    // Reads the receiver count from the first slot only and stores phases at a stride of 8 per
    // pulse, whatever that count is.
    std::vector<float> phase(static_cast<std::size_t>(pulses * 8));
    for (int p = 0; p < pulses; ++p) {
        for (int r = 0; r < rx_chan; ++r) {
            const auto s = slots[p].iq[g][r];
            phase[static_cast<std::size_t>(p * 8 + r)] = std::atan2(s.imag(), s.real());
        }
    }
    float dp[128];
    int n = 0;
    for (int p = 1; p < pulses; ++p) {
        for (int r = 0; r < rx_chan; ++r) {
            if (((rx_mask >> r) & 1) == 0) continue;
            // Once 128 steps are counted, n stays at 128 and each later step overwrites dp[127],
            // so the last selected step replaces the 128th.
            n = std::min(n + 1, 128);
            float d = phase[static_cast<std::size_t>(p * 8 + r)] -
                      phase[static_cast<std::size_t>((p - 1) * 8 + r)];
            // The comparisons are strict, so a step of exactly pi or -pi is kept as it is.
            if (d > 3.1415927f) d -= 6.2831855f;
            if (d < -3.1415927f) d += 6.2831855f;
            dp[n - 1] = d * step;
        }
    }
    m = 0.0f;
    for (int k = 0; k < n; ++k) m += dp[k];
    // With no selected step the mean and variance stay 0; with one step the variance stays 0
    // instead of being divided by n - 1 = 0.
    if (n > 0) m /= static_cast<float>(n);
    v = 0.0f;
    for (int k = 0; k < n; ++k) v += (dp[k] - m) * (dp[k] - m);
    if (n > 1) v /= static_cast<float>(n - 1);
}

TEST_F(Dpdt, SameAsPlainEstimateOnRandomPhases) {
    // A fixed seed gives the same random phases on every run.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> any_phase(-3.14159, 3.14159);
    const int masks[] = {0xFF, 0x5A, 0x80, 0x01, 0x3C};
    // With eight receivers, 17 and 18 pulses sit at and just past the 128-step limit, and 300
    // pulses sit far past it. Five receivers combined with masks holding higher bits check that
    // those bits are ignored; 0x80 then selects no receiver at all.
    for (int pulses : {2, 3, 16, 17, 18, 40, 300}) {
        for (int rx_chan : {8, 5}) {
            // The block is drawn once for each pulse and receiver count and reused for all five
            // masks.
            auto slots = make_block(pulses, rx_chan, 3, [&](int, int) { return any_phase(gen); });
            for (int mask : masks) {
                SCOPED_TRACE(::testing::Message() << pulses << " pulses, " << rx_chan
                                                  << " receivers, mask " << mask);
                dpdt(pulses, mask, 5, slots.get(), *record_);
                for (int g = 1; g <= 3; ++g) {
                    float m, v;
                    plain_estimate(pulses, mask, slots.get(), g - 1, m, v);
                    // EXPECT_EQ demands bit-identical floats, so the reference must add and divide
                    // in the same order and precision as dpdt.
                    EXPECT_EQ(mean(5, g), m);
                    EXPECT_EQ(variance(5, g), v);
                }
            }
        }
    }
}

TEST_F(Dpdt, WritesOnlyItsColumnsGates) {
    // Three pulses on two receivers, selected by mask 3, each step 0.1 rad. The block has 5 gates,
    // so gate 6 of column 7 and all of columns 6 and 8 must keep the sentinel.
    auto slots = make_block(3, 2, 5, [](int p, int) { return 0.1 * p; });
    for (int k : {6, 7, 8}) fill_column(k, sentinel);
    dpdt(3, 3, 7, slots.get(), *record_);
    EXPECT_NEAR(mean(7, 5), 0.1f * hz_per_radian, 1e-4f);
    EXPECT_EQ(mean(7, 6), sentinel);
    EXPECT_EQ(variance(7, 6), sentinel);
    for (int k : {6, 8}) {
        for (int g = 1; g <= 6; ++g) {
            EXPECT_EQ(mean(k, g), sentinel);
            EXPECT_EQ(variance(k, g), sentinel);
        }
    }
}

TEST_F(Dpdt, OutOfRangeArgumentsWriteNothing) {
    struct Case {
        const char* what;
        int pulses, kfrq, gate_count, rx_chan;
    };
    const Case cases[] = {
        {"no pulse", 0, 1, 4, 2},          {"column 0", 2, 0, 4, 2},
        {"column 3001", 2, 3001, 4, 2},    {"4097 gates", 2, 1, max_gates + 1, 2},
        {"9 receivers", 2, 1, 4, 9},
    };
    // Columns 1 and 3000 of both arrays, and the neighbours of the arrays,
    // are where a stray column or gate index would land.
    for (int k : {1, 2, max_columns}) fill_column(k, sentinel);
    record_->X_mode_power[max_columns - 1][0] = sentinel;
    record_->Frequency[0] = sentinel;
    auto slots = make_block(2, 2, 4, [](int p, int r) { return 0.1 * p * r; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first slot's gate and receiver counts change from case to case; the other slot
        // keeps 4 gates and 2 receivers.
        slots[0].gate_count = c.gate_count;
        slots[0].rx_chan = c.rx_chan;
        // Each case has exactly one bad argument: no pulse, column 0 or 3001, one gate past
        // max_gates, or 9 receivers.
        dpdt(c.pulses, 0xFF, c.kfrq, slots.get(), *record_);
        for (int k : {1, 2, max_columns}) {
            EXPECT_EQ(mean(k, 1), sentinel);
            EXPECT_EQ(variance(k, 1), sentinel);
            EXPECT_EQ(mean(k, max_range_gates), sentinel);
            EXPECT_EQ(variance(k, max_range_gates), sentinel);
        }
        EXPECT_EQ(record_->X_mode_power[max_columns - 1][0], sentinel);
        EXPECT_EQ(record_->Frequency[0], sentinel);
    }
}

}  // namespace
}  // namespace sonde
