// Receiver peak search: per selected receiver of one pulse, the largest
// power (dB) within the search window, its gate and the profile's noise level.
#pragma once

#include <cstdint>

#include "records/pri.hpp"

namespace sonde {

// First resets rx_peak, rx_peak_gate and rx_noise of all eight receivers to
// 1.0, N and 0.0 (N the slot's gate_count held to 0..4096). Then, for each
// receiver 1..rx_chan whose bit r-1 is set in rx_mask, forms the power
// profile 10 log10(I*I + Q*Q) over gates 1..N and hands gates 30..N-20 of
// it to modalfloor, which writes the receiver's peak, peak gate and noise.
//
// The estimator is called with noise fraction 1.0 (the noise level is the
// plain modal value of the window), without its histogram printout, and
// with the slot's frequency (kHz) as the printout's label.
void peakpri(const std::int32_t& rx_mask, pri& slot);

}  // namespace sonde
