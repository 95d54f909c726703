/*
 * Zeroes the scalar header fields and every complex sample of a pulse record in place, leaving its
 * other arrays untouched.
 */
#include "records/clearpulserec.hpp"

#include <algorithm>
#include <complex>

namespace sonde {

void clearpulserec(pri& rec) {
    rec.frequency = 0.0f;
    rec.ut_time = 0.0f;
    rec.range_step = 0.0f;
    rec.pulse_count = 0;
    rec.pulse_number = 0;
    rec.rx_chan = 0;
    rec.gate_count = 0;
    for (auto& gate : rec.iq) std::fill(std::begin(gate), std::end(gate), std::complex<float>{});
}

}  // namespace sonde
