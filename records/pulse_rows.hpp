// The reading step of getpulserec without its clearing of the rest of iq,
// for a caller that knows which rows of its record still hold samples (the
// program's own sample reader). Lives in the getpulserec object; not part of
// the installed interface.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pri.hpp"

namespace sonde {

// As getpulserec (same statuses), except that only the leading rows of iq
// are written: `rows` receives their number, each written row holding the
// decoded samples of its gate and (0,0) for the receivers without one; the
// rows after them keep what they held.
std::int32_t read_pulse_rows(std::FILE* raw, std::int32_t phase_flip_mask, std::int32_t word_format,
                             pri& rec, std::int32_t& rows);

}  // namespace sonde
