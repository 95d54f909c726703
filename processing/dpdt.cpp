#include "processing/dpdt.hpp"

#include <array>
#include <cmath>

namespace sonde {

namespace {

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;
constexpr std::int32_t max_values = 128;

using step_values = std::array<float, max_values>;

struct receiver_set {
    std::array<std::int32_t, max_receivers> r{};  // receiver index from 0
    std::int32_t count = 0;
};

receiver_set selected_receivers(std::int32_t rx_mask, std::int32_t rx_chan) {
    receiver_set sel;
    for (std::int32_t r = 0; r < rx_chan; ++r) {
        if (((rx_mask >> r) & 1) != 0) sel.r[static_cast<std::size_t>(sel.count++)] = r;
    }
    return sel;
}

float phase(const pri& slot, std::int32_t g, std::int32_t r) {
    const std::complex<float> s = slot.iq[g][r];
    return std::atan2(s.imag(), s.real());
}

// A phase step brought within a half turn; a step of exactly +-pi stays.
float unwrap(float d) {
    if (d > pi) d -= two_pi;
    if (d < -pi) d += two_pi;
    return d;
}

// The steps of gate g (from 0) in hertz, in counting order: pulse after
// pulse from pulse 2, within a pulse the selected receivers ascending. The
// count stops at 128 and every further step overwrites place 128, so of
// more steps the first 127 and the very last remain; only the phases those
// steps need are computed. Returns the number of values.
std::int32_t gate_steps(const pri* slots, std::int32_t pulse_count, const receiver_set& sel,
                        std::int32_t g, float pulse_phase_step, step_values& dp) {
    const std::int64_t total = std::int64_t{pulse_count - 1} * sel.count;
    const bool capped = total > max_values;
    const auto in_order = static_cast<std::int32_t>(capped ? max_values - 1 : total);
    std::array<float, max_receivers> previous{};
    for (std::int32_t k = 0; k < sel.count; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        previous[kk] = phase(slots[0], g, sel.r[kk]);
    }
    std::int32_t n = 0;
    for (std::int32_t p = 1; n < in_order; ++p) {
        for (std::int32_t k = 0; k < sel.count && n < in_order; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            const float current = phase(slots[p], g, sel.r[kk]);
            dp[static_cast<std::size_t>(n++)] = unwrap(current - previous[kk]) * pulse_phase_step;
            previous[kk] = current;
        }
    }
    if (capped) {
        const std::int32_t r = sel.r[static_cast<std::size_t>(sel.count - 1)];
        const float d = phase(slots[pulse_count - 1], g, r) - phase(slots[pulse_count - 2], g, r);
        dp[static_cast<std::size_t>(n++)] = unwrap(d) * pulse_phase_step;
    }
    return n;
}

struct moments {
    float mean;
    float variance;
};

// Mean and sample variance, summed in order in single precision.
moments mean_and_variance(const step_values& dp, std::int32_t n) {
    float m = 0.0f;
    for (std::int32_t k = 0; k < n; ++k) m += dp[static_cast<std::size_t>(k)];
    if (n > 0) m /= static_cast<float>(n);
    float v = 0.0f;
    for (std::int32_t k = 0; k < n; ++k) {
        const float e = dp[static_cast<std::size_t>(k)] - m;
        v += e * e;
    }
    if (n > 1) v /= static_cast<float>(n - 1);
    return {m, v};
}

}  // namespace

void dpdt(std::int32_t pulse_count, std::int32_t rx_mask, std::int32_t kfrq, const pri* slots,
          ionogram& record) {
    if (pulse_count < 1 || kfrq < 1 || kfrq > max_columns) return;
    const pri& first = slots[0];
    if (first.gate_count > max_range_gates || first.rx_chan > max_receivers) return;

    // Hz per radian of phase step between consecutive pulses, T in microseconds.
    const float pulse_phase_step = 1.0e6f / (record.sct.timing.pri * two_pi);
    const receiver_set sel = selected_receivers(rx_mask, first.rx_chan);
    const auto c = static_cast<std::size_t>(kfrq - 1);
    step_values dp;
    for (std::int32_t g = 0; g < first.gate_count; ++g) {
        const std::int32_t n = gate_steps(slots, pulse_count, sel, g, pulse_phase_step, dp);
        const moments mv = mean_and_variance(dp, n);
        record.doppler_mean[c][g] = mv.mean;
        record.doppler_variance[c][g] = mv.variance;
    }
}

}  // namespace sonde
