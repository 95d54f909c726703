// Reading of the sounding configuration table from a raw sounding file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sct.hpp"

namespace sonde {

// Resets `table` and fills it from the next sct_size bytes of `raw`, read in
// one request at the stream's current position; nothing is validated.
// Returns 0 when all bytes were read, 1 when the read failed or met the end
// of the stream (or `raw` is null). After a short read the members the
// stream covered hold its bytes, the rest their reset values.
std::int32_t getconftab(std::FILE* raw, sct& table);

}  // namespace sonde
