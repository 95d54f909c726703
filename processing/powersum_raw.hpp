// The power sum of one pulse straight from its raw sample bytes: decoding
// (as getpulserec does) and summing (as powersum does) in one pass, so that
// a run whose pulses need no per-pulse step never writes the samples into a
// slot and reads them back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "processing/gate_sums.hpp"
#include "processing/setrxbeams.hpp"
#include "records/ionogram.hpp"

namespace sonde {

// Readable bytes that must follow a pulse's samples in memory: the sum
// loads whole groups of eight gates (their values past the pulse's last
// gate are never used).
inline constexpr std::size_t raw_sum_overread = 256;

// What a run fixes for all its pulses: their shape, the sample decoding and
// the receivers and weights of the sum.
struct raw_sum_plan {
    std::int32_t rx_chan;      // receivers per gate in the file, 1 to 8 when anything is summed
    std::int32_t gate_count;   // gates per pulse, 1 to 4096 when anything is summed
    std::size_t sample_bytes;  // bytes of a pulse's samples: 4 x rx_chan x gate_count, 0 when none
    bool float12;              // word format 2 (any other is a 16-bit integer)
    bool coherent;
    bool flipped[max_receivers];  // "-fp": the receiver's samples are negated
    float zero_real;              // real part of the zero replacement
    gate_lanes::selection sel;
};

// The plan for pulses of rx_chan receivers and gate_count gates, with the
// arguments that getpulserec and powersum take.
raw_sum_plan plan_raw_sum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t phase_flip_mask,
                          std::int32_t word_format, std::int32_t rx_chan, std::int32_t gate_count,
                          const rxbeam_array& rxbeam);

// Adds the pulse whose plan.sample_bytes bytes of samples start at
// `samples`, followed by raw_sum_overread readable bytes, to column kfrq:
// bit for bit what getpulserec into a slot and powersum of that slot add.
// Returns the receivers summed, as powersum does; a plan beyond 8 receivers
// or 4096 gates, or a kfrq outside 1 to 3000, adds nothing and returns 0.
std::int32_t powersum_raw(const raw_sum_plan& plan, const unsigned char* samples, std::int32_t kfrq,
                          ionogram& record);

}  // namespace sonde
