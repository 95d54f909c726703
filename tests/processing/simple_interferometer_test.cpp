/*
 * Tests simple_interferometer, which reads the iq samples of a pri slot for gate_count gates and
 * rx_chan receivers. It stores each receiver's amplitude in dB and phase in radians in
 * rx_amplitude and rx_phase, and prints one text line per gate. Each line holds two baseline
 * groups, one for receivers 8 and 6 and one for 7 and 5. run captures the printed text. make_slot
 * presets the result arrays to 99, so a test can see which entries the routine clears. set_phase
 * writes a sample of magnitude 2 at a chosen phase.
 */
#include "processing/simple_interferometer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include "tests/output_capture.hpp"

namespace sonde {
namespace {

// Hands the routine a captured stream and returns everything written to it.
std::string run(pri& slot) {
    return fixture::text_written([&](std::FILE* out) { simple_interferometer(slot, out); });
}

std::unique_ptr<pri> make_slot(int rx_chan, int gate_count) {
    auto slot = std::make_unique<pri>();
    slot->rx_chan = rx_chan;
    slot->gate_count = gate_count;
    // Appears as 5025.0 in every printed group.
    slot->frequency = 5025.0f;
    // Left-overs of an earlier pulse that the routine must clear.
    for (auto& row : slot->rx_amplitude) std::fill(std::begin(row), std::end(row), 99.0f);
    for (auto& row : slot->rx_phase) std::fill(std::begin(row), std::end(row), 99.0f);
    return slot;
}

// gate and receiver count from 1. Magnitude 2 means power 4, which the tests expect as 10 log10(4)
// = 6.0206 dB.
void set_phase(pri& slot, int gate, int receiver, double radians) {
    slot.iq[gate - 1][receiver - 1] = {static_cast<float>(2.0 * std::cos(radians)),
                                       static_cast<float>(2.0 * std::sin(radians))};
}

void fill_samples(pri& slot, std::complex<float> sample) {
    for (auto& gate : slot.iq) std::fill(std::begin(gate), std::end(gate), sample);
}

// True when every element from row first_gate (counted from 1) up to max_gates is exactly zero.
// For example, first_gate 3 checks everything after gate 2.
bool all_zero_from(const float (&a)[max_gates][max_receivers], int first_gate) {
    return std::all_of(&a[first_gate - 1], &a[max_gates], [](const float(&row)[max_receivers]) {
        return std::all_of(std::begin(row), std::end(row), [](float v) { return v == 0.0f; });
    });
}

TEST(SimpleInterferometer, BaselinesWrapAndPrint) {
    struct Case {
        double pa1, pb1, pa2, pb2;  // phases of receivers 6, 8, 5, 7
        float phase6, phase8, phase5, phase7;  // stored after unwrapping
        const char* line;
    };
    // Gate 1: equal magnitudes (b moves by +2 pi, the sign of a); in
    // baseline 2 b is the larger and moves by -2 pi. Gate 2: a is the larger
    // and moves by -2 pi; baseline 2 lies exactly pi apart and stays.
    const double pi = 3.14159265358979;
    // Case 1: receiver 8 at -3.0 is stored as -3.0 + 2 pi = 3.2831855, and receiver 7 at 2.5 is
    // stored as 2.5 - 2 pi = -3.7831855.
    const Case cases[] = {
        {3.0, -3.0, -1.0, 2.5, 3.0f, 3.2831855f, -1.0f, -3.7831855f,
         "    1    1    T    8    6   188.1   171.9  5025.0   180.0    16.2"
         "    1    2    T    7    5  -216.8   -57.3  5025.0  -137.0  -159.5\n"},
        {3.0, -2.5, 0.0, pi, -3.2831855f, -2.5f, 0.0f, 3.1415927f,
         "    2    1    T    8    6  -143.2  -188.1  5025.0  -165.7    44.9"
         "    2    2    F    7    5   180.0     0.0  5025.0    90.0   180.0\n"},
    };
    auto slot = make_slot(8, 2);
    std::string expected;
    for (int g = 1; g <= 2; ++g) {
        const Case& c = cases[g - 1];
        // Receivers 1 to 4 take phase 0.5 r and belong to no baseline. Receiver 3's 1.5 rad is
        // checked below to stay as given.
        for (int r = 1; r <= 4; ++r) set_phase(*slot, g, r, 0.5 * r);
        set_phase(*slot, g, 6, c.pa1);
        set_phase(*slot, g, 8, c.pb1);
        set_phase(*slot, g, 5, c.pa2);
        set_phase(*slot, g, 7, c.pb2);
        expected += c.line;
    }
    // Phases 0 and pi must be exact: samples (2,0) and (-2,0).
    slot->iq[1][4] = {2.0f, 0.0f};
    slot->iq[1][6] = {-2.0f, 0.0f};

    EXPECT_EQ(run(*slot), expected);
    for (int g = 1; g <= 2; ++g) {
        SCOPED_TRACE(g);
        const Case& c = cases[g - 1];
        const float* phase = slot->rx_phase[g - 1];
        EXPECT_NEAR(phase[5], c.phase6, 1e-5f);
        EXPECT_NEAR(phase[7], c.phase8, 1e-5f);
        EXPECT_NEAR(phase[4], c.phase5, 1e-5f);
        EXPECT_NEAR(phase[6], c.phase7, 1e-5f);
        EXPECT_NEAR(phase[2], 1.5f, 1e-6f);
        // Amplitude 2: 10 log10(4) dB.
        for (int r = 0; r < 8; ++r) EXPECT_NEAR(slot->rx_amplitude[g - 1][r], 6.0206f, 1e-4f);
    }
    EXPECT_EQ(slot->rx_phase[1][4], 0.0f);
    EXPECT_EQ(slot->rx_phase[1][6], 3.1415927f);
    // Rows from gate 3 on held 99 from make_slot and must be zero, even though only two gates are
    // used.
    EXPECT_TRUE(all_zero_from(slot->rx_phase, 3));
    EXPECT_TRUE(all_zero_from(slot->rx_amplitude, 3));
}

// With rx_chan 4, receivers 5 to 8 hold samples but are not used. Their results stay zero, and
// both baselines, which are built from them, print zeros.
TEST(SimpleInterferometer, ReceiversAboveRxChanStayZero) {
    auto slot = make_slot(4, 2);
    fill_samples(*slot, {3.0f, 4.0f});
    // The numeric columns that follow the receiver pair, all zero here.
    const std::string zeros = "     0.0     0.0  5025.0     0.0     0.0";
    const auto line = [&](const std::string& g) {
        return g + "    1    F    8    6" + zeros + g + "    2    F    7    5" + zeros + "\n";
    };
    EXPECT_EQ(run(*slot), line("    1") + line("    2"));
    for (int g = 0; g < 2; ++g) {
        for (int r = 0; r < 4; ++r) {
            // |(3,4)|^2 = 25: 10 log10(25) = 13.9794 dB; atan2(4, 3) = 0.9272952 rad.
            EXPECT_NEAR(slot->rx_amplitude[g][r], 13.9794f, 1e-4f);
            EXPECT_NEAR(slot->rx_phase[g][r], 0.9272952f, 1e-6f);
        }
        for (int r = 4; r < 8; ++r) {
            EXPECT_EQ(slot->rx_amplitude[g][r], 0.0f);
            EXPECT_EQ(slot->rx_phase[g][r], 0.0f);
        }
    }
    EXPECT_TRUE(all_zero_from(slot->rx_amplitude, 3));
}

// With gate_count 0, a nonzero sample produces no output, and every row of both result arrays is
// cleared.
TEST(SimpleInterferometer, NoGatesPrintsNothingAndClears) {
    auto slot = make_slot(8, 0);
    slot->iq[0][0] = {1.0f, 1.0f};
    EXPECT_EQ(run(*slot), "");
    EXPECT_TRUE(all_zero_from(slot->rx_amplitude, 1));
    EXPECT_TRUE(all_zero_from(slot->rx_phase, 1));
}

// Both counts exceed the record: 12 receivers against 8, and max_gates + 100 gates. Output and
// results are limited to max_gates gates and 8 receivers.
TEST(SimpleInterferometer, CountsBeyondTheRecordAreCut) {
    auto slot = make_slot(12, max_gates + 100);
    fill_samples(*slot, {3.0f, 4.0f});
    const std::string text = run(*slot);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), max_gates);
    // Each line is two groups of 65 characters plus a newline, 131 in all, so this offset starts
    // the last line. Its gate field reads 4096, and its baseline field reads 1.
    EXPECT_EQ(text.substr(text.size() - 131, 10), " 4096    1");
    // Receivers 9 to 12 would reach into the neighbouring rows and arrays.
    for (int g : {0, max_gates - 1}) {
        for (int r = 0; r < 8; ++r) {
            EXPECT_NEAR(slot->rx_amplitude[g][r], 13.9794f, 1e-4f);
            EXPECT_NEAR(slot->rx_phase[g][r], 0.9272952f, 1e-6f);
        }
    }
}

}  // namespace
}  // namespace sonde
