#include "records/mergetabs.hpp"

#include <cstdint>

namespace sonde {

void mergetabs(const sct& conf, const pct& pulse, const float& /*range0*/, pri& rec) {
    rec.rx_chan = conf.receiver.rx_chan;
    rec.gate_count = conf.timing.gate_count;
    // Gate times: microseconds in the table, nanoseconds in the record.
    rec.range_step = conf.timing.gate_step * 1000.0f;
    rec.range_start = conf.timing.gate_start * 1000.0f;
    rec.frequency = pulse.frequency;
    rec.pulse_count = conf.frequency.pulse_count;
    // pulse_id counts from 0; a file's INT32_MAX wraps instead of overflowing.
    rec.pulse_number = static_cast<std::int32_t>(static_cast<std::uint32_t>(pulse.pulse_id) + 1u);
    rec.ut_time = static_cast<float>(pulse.pri_ut);
    // Record 1 starts at offset 0. Formed in double (record_id - 1 taken in
    // double cannot overflow) and rounded to single precision once.
    const double records_before = static_cast<double>(pulse.record_id) - 1.0;
    rec.time_offset = static_cast<float>(static_cast<double>(conf.timing.pri) * 1000.0 * records_before);
}

}  // namespace sonde
