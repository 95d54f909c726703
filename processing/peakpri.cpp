/*
 * Turns each selected receiver's samples into a dB power profile and lets modalfloor write that
 * receiver's peak, peak gate and modal noise into the slot; the defaults written first are what
 * unselected receivers keep.
 */
#include "processing/peakpri.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "processing/modalfloor.hpp"

namespace sonde {

namespace {

// The window leaves out the first 29 and the last 20 gates.
constexpr std::int32_t window_first_gate = 30;
// With N = 100 the window is gates 30..80; with N below 50 it is empty, and modalfloor then leaves
// rx_peak at -1.0e30, rx_peak_gate at N and rx_noise at 0.
constexpr std::int32_t window_end_margin = 20;

// A fraction of 1 makes the threshold the peak count, so the walk stops at the modal bin.
constexpr float plain_modal_fraction = 1.0f;
constexpr std::int32_t no_histogram_print = 0;

}  // namespace

void peakpri(const std::int32_t& rx_mask, pri& slot) {
    const std::int32_t n = std::clamp(slot.gate_count, 0, max_gates);
    const std::int32_t receivers = std::clamp(slot.rx_chan, 0, max_receivers);
    for (std::int32_t r = 0; r < max_receivers; ++r) {
        slot.rx_peak[r] = 1.0f;
        slot.rx_peak_gate[r] = n;
        slot.rx_noise[r] = 0.0f;
    }

    std::array<float, max_gates> profile{};
    const std::int32_t last_gate = n - window_end_margin;
    const float label_frequency = slot.frequency;
    for (std::int32_t r = 0; r < receivers; ++r) {
        if ((rx_mask >> r & 1) == 0) continue;
        for (std::int32_t g = 0; g < n; ++g) {
            const float i = slot.iq[g][r].real();
            const float q = slot.iq[g][r].imag();
            // A zero sample gives -inf, which lands in the histogram's lowest bin.
            profile[static_cast<std::size_t>(g)] = 10.0f * std::log10(i * i + q * q);
        }
        // The window's minimum and its gate are not kept.
        float min_value = 0.0f;
        std::int32_t min_gate = 0;
        modalfloor(window_first_gate, last_gate, n, plain_modal_fraction, no_histogram_print, label_frequency,
                   profile.data(), min_value, min_gate, slot.rx_peak[r], slot.rx_peak_gate[r], slot.rx_noise[r]);
    }
}

}  // namespace sonde
