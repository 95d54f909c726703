// Reset of a pulse record.
#pragma once

#include "pri.hpp"

namespace sonde {

// Sets frequency, ut_time, range_step to 0.0, pulse_count, pulse_number,
// rx_chan, gate_count to 0 and all 8 x 4096 samples of iq to (0,0).
// range_start, time_offset, rx_amplitude, rx_phase, rx_noise, rx_peak and
// rx_peak_gate are left as they were.
void clearpulserec(pri& rec);

}  // namespace sonde
