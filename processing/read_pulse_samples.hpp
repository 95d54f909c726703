// The program's sample reader: what getpulserec gives, bit for bit, without
// clearing all 8 x 4096 samples of the slot for every pulse.
#pragma once

#include <cstdint>
#include <cstdio>

#include "records/pri.hpp"

namespace sonde {

// Reads and decodes one pulse's samples into `slot` as getpulserec does,
// with the same statuses and the same contents of the slot afterwards.
// `sample_rows` is the caller's bookkeeping for this slot, carried from one
// call to the next: the rows of iq after the first `sample_rows` are all
// (0,0), so only the rows an earlier pulse wrote beyond this one's need
// clearing. It is 0 for a slot whose samples are all (0,0) (zero-filled or
// reset by clearpulserec); code that writes non-zero samples past it must
// raise it. A value outside 0..4096 counts as 4096.
std::int32_t read_pulse_samples(std::FILE* raw, std::int32_t phase_flip_mask, std::int32_t word_format,
                                pri& slot, std::int32_t& sample_rows);

}  // namespace sonde
