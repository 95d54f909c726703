// Per-gate receiver amplitudes and phases of one pulse record, and the phase
// difference and mean phase across two fixed receiver pairs, printed one
// line per gate.
#pragma once

#include <cstdio>

#include "records/pri.hpp"

namespace sonde {

// Clears slot.rx_amplitude and slot.rx_phase, then for gates 1 to
// slot.gate_count stores 10 log10(I^2 + Q^2) (dB) and atan2(Q, I) (radians)
// of receivers 1 to slot.rx_chan. Baseline 1 joins receivers 6 (a) and
// 8 (b), baseline 2 receivers 5 (a) and 7 (b); when a baseline's phases lie
// more than pi apart, the one of larger magnitude (b on a tie) moves by a
// full turn towards the other and rx_phase keeps the moved value. Each gate
// prints one line of both baselines on `out`. A gate count or receiver
// count beyond the record's 4096 gates or 8 receivers is cut to them.
void simple_interferometer(pri& slot, std::FILE* out = stdout);

}  // namespace sonde
