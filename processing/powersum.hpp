// Adds the total, O-mode and X-mode power of one pulse's samples to one
// column of the ionogram record.
#pragma once

#include <cstdint>

#include "records/ionogram.hpp"
#include "processing/setrxbeams.hpp"
#include "records/pri.hpp"

namespace sonde {

// For every gate 1 to slot.gate_count, over the receivers r = 1 to
// slot.rx_chan whose bit r-1 is set in rx_mask, in receiver order and in
// single precision: the total power grows by the sum of the samples' squared
// magnitudes (coherent == 0) or by the squared magnitude of the samples' sum
// (coherent != 0); the O- and X-mode powers grow by the squared magnitude of
// the beam-weighted sums. Column kfrq counts from 1. Returns the number of
// receivers summed, 0 when the slot has no gates; a kfrq outside 1 to 3000
// adds nothing and returns 0.
std::int32_t powersum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t kfrq,
                      const pri& slot, const rxbeam_array& rxbeam, ionogram& record);

// What powersum returns for these arguments, without summing anything.
std::int32_t summed_receivers(std::int32_t rx_mask, std::int32_t kfrq, const pri& slot);

}  // namespace sonde
