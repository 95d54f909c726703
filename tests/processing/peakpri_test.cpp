#include "processing/peakpri.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <memory>

namespace sonde {
namespace {

// A pulse whose every sample is `background`, with the result arrays holding
// leftovers that the search must replace.
std::unique_ptr<pri> make_pulse(std::int32_t rx_chan, std::int32_t gate_count,
                                std::complex<float> background = {1.0f, 0.0f}) {
    auto slot = std::make_unique<pri>();
    slot->frequency = 5000.0f;
    slot->rx_chan = rx_chan;
    slot->gate_count = gate_count;
    for (auto& gate : slot->iq) {
        for (auto& s : gate) s = background;
    }
    for (int r = 0; r < max_receivers; ++r) {
        slot->rx_peak[r] = 77.0f;
        slot->rx_peak_gate[r] = -3;
        slot->rx_noise[r] = 55.0f;
    }
    return slot;
}

void expect_result(const pri& slot, int r, float peak, std::int32_t gate, float noise) {
    SCOPED_TRACE(testing::Message() << "receiver " << r);
    EXPECT_FLOAT_EQ(slot.rx_peak[r - 1], peak);
    EXPECT_EQ(slot.rx_peak_gate[r - 1], gate);
    EXPECT_FLOAT_EQ(slot.rx_noise[r - 1], noise);
}

void set(pri& slot, int r, int g, std::complex<float> s) { slot.iq[g - 1][r - 1] = s; }

TEST(PeakPri, PeakWithinTheWindowAndModalNoise) {
    constexpr int n = 512;
    auto slot = make_pulse(2, n, {10.0f, 0.0f});  // 20 dB everywhere
    // Receiver 1: 40 dB at gates 40 and 90 (the first wins); 60 dB at gates
    // 10 and N - 5 lie outside gates 30 to N - 20.
    set(*slot, 1, 40, {100.0f, 0.0f});
    set(*slot, 1, 90, {0.0f, -100.0f});
    set(*slot, 1, 10, {1000.0f, 0.0f});
    set(*slot, 1, n - 5, {1000.0f, 0.0f});
    // Receiver 2: (3,4) at gate 200 on a floor of (1,0), 0 dB; the
    // first and last gates of the window still count.
    for (int g = 1; g <= n; ++g) set(*slot, 2, g, {1.0f, 0.0f});
    set(*slot, 2, 200, {3.0f, 4.0f});
    set(*slot, 2, 29, {1000.0f, 0.0f});
    set(*slot, 2, 30, {-2.0f, 0.0f});
    set(*slot, 2, n - 20, {0.0f, 2.0f});

    peakpri(-1, *slot);
    expect_result(*slot, 1, 40.0f, 40, 20.0f);
    expect_result(*slot, 2, 13.979400f, 200, 0.0f);
    for (int r = 3; r <= 8; ++r) expect_result(*slot, r, 1.0f, n, 0.0f);
}

TEST(PeakPri, ReceiverWindowEdges) {
    const struct {
        const char* name;
        std::int32_t rx_mask, rx_chan, gate_count, strong_gate;
        float peak1;
        std::int32_t gate1;
        float noise1;
    } cases[] = {
        {"receiver 1 not selected", 0x2, 2, 512, 100, 1.0f, 512, 0.0f},
        {"rx_chan 0", -1, 0, 512, 100, 1.0f, 512, 0.0f},
        {"49 gates: empty window", -1, 2, 49, 30, -1.0e30f, 49, 0.0f},
        {"50 gates: window of gate 30 alone", -1, 2, 50, 30, 20.0f, 30, 20.0f},
        {"a gate count beyond the slot is held to 4096", -1, 2, 5000, 4076, 20.0f, 4076, 0.0f},
        {"a negative gate count searches nothing", -1, 2, -4, 30, -1.0e30f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto slot = make_pulse(c.rx_chan, c.gate_count);
        // Receiver 1: 20 dB at strong_gate, else 0 dB.
        set(*slot, 1, c.strong_gate, {10.0f, 0.0f});
        peakpri(c.rx_mask, *slot);
        const std::int32_t n = std::clamp(c.gate_count, 0, max_gates);
        expect_result(*slot, 1, c.peak1, c.gate1, c.noise1);
        for (int r = 3; r <= 8; ++r) expect_result(*slot, r, 1.0f, n, 0.0f);
    }
}

}  // namespace
}  // namespace sonde
