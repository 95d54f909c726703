/*
 * Converts each gate's complex receiver samples of one pulse record into an amplitude in dB and a
 * phase in radians, stored back into the record. It then joins two fixed receiver pairs into
 * baselines and prints their mean phase and phase difference, one text line per gate through a
 * line_sink. join edits only the two phases it reads, and its unwrapped values stay in rx_phase.
 * The receiver phases printed beside each baseline are therefore the moved ones.
 */
#include "processing/simple_interferometer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "layout/layout.hpp"
#include "layout/line_sink.hpp"

namespace sonde {

namespace {

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;
constexpr float degrees_per_radian = 57.295776f;

// Baseline k (from 1) joins receiver a = mapa[k-1] and b = mapa[k+1].
constexpr std::array<std::int32_t, 4> mapa{6, 5, 8, 7};

struct baseline {
    std::int32_t a, b;  // receivers from 1
    bool wrap;
    float p0, dp;  // radians
};

// Brings the phases of receivers a and b (row of one gate) within pi of
// each other, moving the one of larger magnitude by a full turn.
baseline join(std::int32_t k, float (&phase)[max_receivers]) {
    // A k of 1 gives a = 6 and b = 8; a k of 2 gives a = 5 and b = 7. Example: pa 3.0 and pb -3.0
    // differ by 6.0, more than pi. The magnitudes tie, so pb gains 2 pi to become 3.283, p0
    // becomes 3.142 and dp 0.283.
    baseline bl{mapa[static_cast<std::size_t>(k - 1)], mapa[static_cast<std::size_t>(k + 1)],
                false, 0.0f, 0.0f};
    float& pa = phase[bl.a - 1];
    float& pb = phase[bl.b - 1];
    bl.wrap = std::fabs(pb - pa) > pi;
    if (bl.wrap) {
        if (std::fabs(pa) > std::fabs(pb)) {
            pa += std::copysign(two_pi, pb);
        } else {
            pb += std::copysign(two_pi, pa);
        }
    }
    bl.p0 = (pb + pa) * 0.5f;
    bl.dp = pb - pa;
    return bl;
}

}  // namespace

void simple_interferometer(pri& slot, std::FILE* out) {
    static const Layout line("(2(2I5, L5, 2I5, 5F8.1))");

    // Rows past the gate count and receivers past rx_chan stay 0. A baseline using a receiver that
    // was not sampled therefore joins a phase of 0. A zero sample gives log10(0), minus infinity,
    // as its amplitude.
    for (auto& row : slot.rx_amplitude) std::fill(std::begin(row), std::end(row), 0.0f);
    for (auto& row : slot.rx_phase) std::fill(std::begin(row), std::end(row), 0.0f);
    const std::int32_t gates = std::clamp(slot.gate_count, 0, max_gates);
    const std::int32_t receivers = std::clamp(slot.rx_chan, 0, max_receivers);

    line_sink sink(out);
    for (std::int32_t g = 0; g < gates; ++g) {
        float(&phase)[max_receivers] = slot.rx_phase[g];
        for (std::int32_t r = 0; r < receivers; ++r) {
            const float i = slot.iq[g][r].real();
            const float q = slot.iq[g][r].imag();
            slot.rx_amplitude[g][r] = 10.0f * std::log10(i * i + q * q);
            phase[r] = std::atan2(q, i);
        }
        const baseline b1 = join(1, phase);
        const baseline b2 = join(2, phase);
        const auto deg = [&](std::int32_t receiver) {
            return phase[receiver - 1] * degrees_per_radian;
        };
        // Each half of the line holds the gate, the baseline number, the wrap flag, receiver b
        // then a, their phases in degrees, the frequency, and the mean and difference in degrees;
        // b always comes before a.
        line.write(sink.text(), {g + 1, 1, b1.wrap, b1.b, b1.a, deg(b1.b), deg(b1.a), slot.frequency,
                          b1.p0 * degrees_per_radian, b1.dp * degrees_per_radian,
                          g + 1, 2, b2.wrap, b2.b, b2.a, deg(b2.b), deg(b2.a), slot.frequency,
                          b2.p0 * degrees_per_radian, b2.dp * degrees_per_radian});
        sink.line_done();
    }
}

}  // namespace sonde
