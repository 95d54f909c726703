#include "processing/calibrate.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace sonde {

namespace {

using cable_table = std::array<float, max_receivers>;

// Extra cable length of receivers 1 to 8 in metres.
constexpr cable_table aa109_cables{0.0f, 5.0f, 0.0f, 0.0f, 6.7f, 10.0f, 0.0f, 0.0f};
constexpr cable_table no_cables{};

constexpr float two_pi = 6.2831855f;
constexpr float khz_to_hz = 1000.0f;
constexpr float speed_of_light = 299792448.0f;  // 299792458 m/s in single precision

const cable_table& cables_for(std::string_view ursicode) {
    const std::string_view code = ursicode.substr(0, 5);
    // A shorter code is blank-padded, so it can never equal "AA109".
    return code == "AA109" ? aa109_cables : no_cables;
}

}  // namespace

float phase_delay(float frequency, float cablediff) {
    // No extra cable, no delay, at any frequency: an infinite or NaN
    // frequency must not turn 0 x infinity into a phase that is not a
    // number. A finite one goes through the chain below, which gives a zero
    // of the frequency's sign.
    if (cablediff == 0.0f && !std::isfinite(frequency)) return 0.0f;
    // The single-precision operands, multiplied and divided in this order in
    // double precision and rounded once. Finite operands cannot overflow the
    // double product.
    return static_cast<float>(double{frequency} * double{two_pi} * double{khz_to_hz} * double{cablediff} /
                              double{speed_of_light});
}

void calibrate(std::string_view ursicode, const std::int32_t& /*epoch*/, const std::int32_t& cal_enable,
               const std::int32_t& rx_mask, pri& slot) {
    if (cal_enable == 0) return;
    const cable_table& cablediff = cables_for(ursicode);
    const std::int32_t receivers = std::clamp(slot.rx_chan, 0, max_receivers);
    const std::int32_t gates = std::clamp(slot.gate_count, 0, max_gates);

    for (std::int32_t r = 0; r < receivers; ++r) {
        if ((rx_mask >> r & 1) == 0) continue;
        // Formed also for a zero delay: w = (1, -0) or (1, +0) keeps every value,
        // but the product decides the sign of a zero part.
        const float phi = phase_delay(slot.frequency, cablediff[static_cast<std::size_t>(r)]);
        const float wr = std::cos(phi);
        const float wi = -std::sin(phi);
        for (std::int32_t g = 0; g < gates; ++g) {
            std::complex<float>& s = slot.iq[g][r];
            const float i = s.real();
            const float q = s.imag();
            s = {i * wr - q * wi, i * wi + q * wr};
        }
    }
}

}  // namespace sonde
