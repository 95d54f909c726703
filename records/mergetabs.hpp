// Header of a pulse record from the sounding and pulse configuration tables.
#pragma once

#include "pct.hpp"
#include "pri.hpp"
#include "sct.hpp"

namespace sonde {

// Fills the header of `rec` (rx_chan, gate_count, range_step, range_start,
// frequency, pulse_count, pulse_number, ut_time, time_offset) from `conf` and
// `pulse`; nothing else of `rec` is written. `range0` is accepted and unused.
void mergetabs(const sct& conf, const pct& pulse, const float& range0, pri& rec);

}  // namespace sonde
