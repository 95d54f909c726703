// Doppler estimate of one RTI column: the mean and variance, per range gate,
// of the phase steps between consecutive pulses, converted to hertz.
#pragma once

#include <cstdint>

#include "records/ionogram.hpp"
#include "records/pri.hpp"

namespace sonde {

// Writes doppler_mean (Hz) and doppler_variance (Hz squared) of column kfrq
// (from 1) at gates 1 to slots[0].gate_count. slots[0] is pulse 1 and must
// be followed by the rest of the block's pulse_count records. The steps are
// taken per receiver r = 1 to slots[0].rx_chan whose bit r-1 is set in
// rx_mask, pulse after pulse; of more than 128 steps the first 127 and the
// last one count. The pulse repetition interval comes from record.sct.
// Other gates and columns are untouched.
//
// Out-of-range arguments leave the record untouched: pulse_count below 1,
// kfrq outside 1 to 3000, or a first slot with more than 4096 gates or
// more than 8 receivers.
void dpdt(std::int32_t pulse_count, std::int32_t rx_mask, std::int32_t kfrq, const pri* slots,
          ionogram& record);

}  // namespace sonde
