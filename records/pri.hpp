// One pulse repetition interval in memory: the header from the sct and the
// pct, the decoded samples of up to 8 receivers x 4096 gates (the 8 samples
// of one gate lie together) and per-receiver results of the processing.
#pragma once

#include <complex>
#include <cstdint>

namespace sonde {

inline constexpr int max_receivers = 8;
inline constexpr int max_gates = 4096;

struct pri {
    float frequency;       // kHz
    float ut_time;         // UT seconds
    float range_start;     // ns, time of gate 1 within the PRI
    float range_step;      // ns
    float time_offset;     // ns from the start of PRI record 1
    std::int32_t pulse_count;
    std::int32_t pulse_number;  // counted from 1
    std::int32_t rx_chan;       // 0 to 8
    std::int32_t gate_count;    // 0 to 4096
    std::complex<float> iq[max_gates][max_receivers];  // iq[g-1][r-1]
    float rx_amplitude[max_gates][max_receivers];      // dB
    float rx_phase[max_gates][max_receivers];          // radians
    float rx_noise[max_receivers];                     // dB
    float rx_peak[max_receivers];                      // dB
    std::int32_t rx_peak_gate[max_receivers];
};

}  // namespace sonde
