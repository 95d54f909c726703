#include "processing/calibrate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace sonde {
namespace {

using cfloat = std::complex<float>;

// Phase delays at 5000 kHz of AA109's cables, 5.0, 6.7 and 10.0 m:
// 5000 x 2 pi x 1000 x length / 299792448.
constexpr double phi_5m = 0.5239613;
constexpr double phi_6_7m = 0.7021081;
constexpr double phi_10m = 1.0479226;
constexpr std::array<double, 8> aa109_phases{0, phi_5m, 0, 0, phi_6_7m, phi_10m, 0, 0};
constexpr std::array<double, 8> no_phases{};

constexpr int filled_gates = 4;
using gate_samples = std::array<cfloat, filled_gates>;
constexpr gate_samples plain_samples{{{1, 0}, {3, 4}, {-2, 0.5f}, {7, -1}}};

// A pulse at `frequency` whose every receiver holds `samples` in gates 1
// to 4, and (0,0) after them.
std::unique_ptr<pri> make_pulse(std::int32_t rx_chan, std::int32_t gate_count, float frequency = 5000.0f,
                                const gate_samples& samples = plain_samples) {
    auto slot = std::make_unique<pri>();
    slot->frequency = frequency;
    slot->rx_chan = rx_chan;
    slot->gate_count = gate_count;
    for (int g = 0; g < filled_gates; ++g) {
        for (auto& s : slot->iq[g]) s = samples[static_cast<std::size_t>(g)];
    }
    return slot;
}

// Every receiver's samples of gates 1 to turned_gates turned by -phases[r];
// every other sample, and every receiver of phase 0, keeps its exact value.
void expect_turned(const pri& after, const pri& before, const std::array<double, 8>& phases, int turned_gates) {
    for (int r = 0; r < 8; ++r) {
        for (int g = 0; g < filled_gates; ++g) {
            SCOPED_TRACE(testing::Message() << "receiver " << r + 1 << " gate " << g + 1);
            const cfloat s = before.iq[g][r];
            if (phases[r] == 0.0 || g >= turned_gates) {
                EXPECT_EQ(after.iq[g][r], s);
                continue;
            }
            const std::complex<double> w = std::polar(1.0, -phases[r]);
            const std::complex<double> expected = std::complex<double>(s) * w;
            EXPECT_NEAR(after.iq[g][r].real(), expected.real(), 1e-5);
            EXPECT_NEAR(after.iq[g][r].imag(), expected.imag(), 1e-5);
        }
    }
}

TEST(Calibrate, AA109Receiver2At5000kHzTurnsByItsCablePhase) {
    auto slot = make_pulse(8, 3);
    calibrate("AA109", 0, 1, -1, *slot);
    EXPECT_NEAR(slot->iq[0][1].real(), 0.86584f, 1e-5f);
    EXPECT_NEAR(slot->iq[0][1].imag(), -0.50031f, 1e-5f);
}

TEST(Calibrate, StationMaskReceiversAndEnable) {
    const struct {
        const char* name;
        std::string_view code;
        std::int32_t epoch, cal_enable, rx_mask, rx_chan, gate_count;
        std::array<double, 8> phases;
    } cases[] = {
        {"enable 0 changes nothing", "AA109", 0, 0, -1, 8, 3, no_phases},
        {"every receiver of AA109", "AA109", 0, 1, -1, 8, 3, aa109_phases},
        {"any non-zero enable, another epoch", "AA109", 1700000000, 7, -1, 8, 3, aa109_phases},
        {"receivers 2, 5 and 6 masked out", "AA109", 0, 1, 0xCD, 8, 3, no_phases},
        {"only receiver 5 selected", "AA109", 0, 1, 0x10, 8, 3, {0, 0, 0, 0, phi_6_7m, 0, 0, 0}},
        {"receivers above rx_chan 4 keep their samples", "AA109", 0, 1, -1, 4, 3, {0, phi_5m, 0, 0, 0, 0, 0, 0}},
        {"WI937 has no cable differences", "WI937", 0, 1, -1, 8, 3, no_phases},
        {"XX000 has no cable differences", "XX000", 0, 1, -1, 8, 3, no_phases},
        {"case is told apart", "aa109", 0, 1, -1, 8, 3, no_phases},
        {"a shorter code is blank-padded", "AA10", 0, 1, -1, 8, 3, no_phases},
        {"rx_chan 0", "AA109", 0, 1, -1, 0, 3, no_phases},
        {"gate_count 0", "AA109", 0, 1, -1, 8, 0, no_phases},
        {"rx_chan and gate_count beyond the slot are held to it", "AA109", 0, 1, -1, 99, 99999, aa109_phases},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = make_pulse(c.rx_chan, c.gate_count);
        auto after = std::make_unique<pri>(*before);
        calibrate(c.code, c.epoch, c.cal_enable, c.rx_mask, *after);
        // Gate 4 lies beyond a pulse of 3 gates.
        expect_turned(*after, *before, c.phases, std::clamp(c.gate_count, 0, filled_gates));
    }
}

// phi = frequency x 6.2831855 x 1000 x cablediff / 299792448 with the
// single-precision operands (6.2831855f is 6.2831854820251465) multiplied and
// divided in double precision, then rounded once to single precision:
//   2400 x ... x 5.0:  0.25150141802...  -> 0.251501411f (0x3E80C4CB)
//   3000 x ... x 5.0:  0.31437677252...  -> 0.314376771f (0x3EA0F5FE)
//   4100 x ... x 10.0: 0.85929651157...  -> 0.859296501f (0x3F5BFADB)
//   5000 x ... x 5.0:  0.52396128754...  -> 0.523961306f (0x3F062254)
// Rounding after every operation gives 0x3E80C4CC, 0x3EA0F5FD and 0x3F5BFADA
// for the first three, one unit of the last place off.
TEST(Calibrate, PhaseIsRoundedOnceAtTheEnd) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float frequency, cablediff;
        std::uint32_t phi_bits;
    } cases[] = {
        {2400.0f, 5.0f, 0x3E80C4CB},
        {3000.0f, 5.0f, 0x3EA0F5FE},
        {4100.0f, 10.0f, 0x3F5BFADB},
        {5000.0f, 5.0f, 0x3F062254},
        // no extra cable gives no delay at any frequency
        {1.0e35f, 0.0f, 0},
        {std::numeric_limits<float>::max(), 0.0f, 0},
        {inf, 0.0f, 0},
        {-inf, 0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {0.0f, 5.0f, 0},
        // a finite negative frequency gives -0, as the chain does
        {-3000.0f, 0.0f, 0x80000000},
        {-0.0f, 0.0f, 0x80000000},
        {-0.0f, 5.0f, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " kHz, " << c.cablediff << " m");
        EXPECT_EQ(std::bit_cast<std::uint32_t>(phase_delay(c.frequency, c.cablediff)), c.phi_bits);
    }
    // The largest frequency on the longest cable stays finite:
    // 3.4028235e38 x 6.2831855 x 1000 x 10 / 299792448 = 7.13e34.
    EXPECT_NEAR(phase_delay(std::numeric_limits<float>::max(), 10.0f) / 7.1318e34f, 1.0f, 1e-4f);
}

// Samples with signed zeros, as "-fp" stores them (raw (0, -1), (1, 0) and
// (0, 1) negated), and one without zeros.
constexpr gate_samples flipped{{{-0.0f, 1.0f}, {-1.0f, -0.0f}, {-0.0f, -1.0f}, {3.0f, -4.0f}}};

// The products s x w, w = (cos phi, -sin phi), for a zero phi:
// phi = +0, w = (1, -0):
//   (-0, 1):  re = (-0)(1) - (1)(-0) = -0 + 0 = +0;  im = (-0)(-0) + (1)(1) = 1
//   (-1, -0): re = (-1)(1) - (-0)(-0) = -1 - 0 = -1; im = (-1)(-0) + (-0)(1) = +0 + -0 = +0
//   (-0, -1): re = (-0)(1) - (-1)(-0) = -0 - 0 = -0; im = (-0)(-0) + (-1)(1) = -1
// phi = -0, w = (1, +0):
//   (-0, 1):  re = -0 - (1)(+0) = -0 - 0 = -0;       im = (-0)(+0) + 1 = 1
//   (-1, -0): re = -1 - (-0)(+0) = -1 + 0 = -1;      im = (-1)(+0) + (-0)(1) = -0 + -0 = -0
//   (-0, -1): re = -0 - (-1)(+0) = -0 + 0 = +0;      im = (-0)(+0) + (-1) = -1
// (3, -4) keeps its value under both.
constexpr gate_samples product_w_minus_zero{{{0.0f, 1.0f}, {-1.0f, 0.0f}, {-0.0f, -1.0f}, {3.0f, -4.0f}}};
constexpr gate_samples product_w_plus_zero{{{-0.0f, 1.0f}, {-1.0f, -0.0f}, {0.0f, -1.0f}, {3.0f, -4.0f}}};

bool same_bits(const cfloat& a, const cfloat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A receiver without extra cable, or a pulse at 0 kHz, is multiplied by
// w = 1: every sample keeps its value, whatever the frequency, and the
// product sets the signs of its zeros. phi is +0 except at a negative finite
// frequency (or -0 kHz), where the chain gives -0.
TEST(Calibrate, ZeroDelayFormsTheProductWithOne) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr std::array<bool, 8> aa109_cabled{false, true, false, false, true, true, false, false};
    const struct {
        std::string_view code;
        float frequency;
        bool negative_phi;
        std::array<bool, 8> skipped;  // cabled receivers, turned by a non-zero phase
    } cases[] = {
        {"XX000", 3000.0f, false, {}},
        {"XX000", 1.0e35f, false, {}},
        {"XX000", std::numeric_limits<float>::max(), false, {}},
        {"XX000", inf, false, {}},
        {"XX000", -inf, false, {}},
        {"XX000", std::numeric_limits<float>::quiet_NaN(), false, {}},
        {"XX000", 0.0f, false, {}},
        {"XX000", -3000.0f, true, {}},
        {"XX000", -0.0f, true, {}},
        {"AA109", inf, false, aa109_cabled},
        {"AA109", 1.0e35f, false, aa109_cabled},
        {"AA109", 0.0f, false, {}},
        {"AA109", -0.0f, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.frequency << " kHz");
        auto slot = make_pulse(8, filled_gates, c.frequency, flipped);
        calibrate(c.code, 0, 1, -1, *slot);
        const gate_samples& products = c.negative_phi ? product_w_plus_zero : product_w_minus_zero;
        for (int r = 0; r < 8; ++r) {
            if (c.skipped[static_cast<std::size_t>(r)]) continue;
            for (std::size_t g = 0; g < filled_gates; ++g) {
                SCOPED_TRACE(testing::Message() << "receiver " << r + 1 << " gate " << g + 1);
                EXPECT_EQ(slot->iq[g][r], flipped[g]);
                EXPECT_TRUE(same_bits(slot->iq[g][r], products[g]))
                    << std::signbit(slot->iq[g][r].real()) << std::signbit(slot->iq[g][r].imag());
            }
        }
    }
}

}  // namespace
}  // namespace sonde
