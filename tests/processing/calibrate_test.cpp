#include "processing/calibrate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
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

// A 5000 kHz pulse; every receiver holds (1,0), (3,4), (-2,0.5) and (7,-1)
// in gates 1 to 4, and (0,0) after them.
std::unique_ptr<pri> make_pulse(std::int32_t rx_chan, std::int32_t gate_count) {
    auto slot = std::make_unique<pri>();
    slot->frequency = 5000.0f;
    slot->rx_chan = rx_chan;
    slot->gate_count = gate_count;
    const cfloat samples[filled_gates] = {{1, 0}, {3, 4}, {-2, 0.5f}, {7, -1}};
    for (int g = 0; g < filled_gates; ++g) {
        for (auto& s : slot->iq[g]) s = samples[g];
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

}  // namespace
}  // namespace sonde
