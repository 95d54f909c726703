// Reading of one pulse configuration table from a raw sounding file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pct.hpp"

namespace sonde {

// Resets `table` with clearpulsetab, then reads the next 144 bytes of `raw`
// (at its current position) into it. Returns 0 when all 144 bytes were read,
// 1 when the read failed or met the end of the file. After a short read only
// the fields whose bytes arrived in full are taken from the file; a field cut
// by the end of the file, and every field after it, keeps its reset value.
std::int32_t getpulsetab(std::FILE* raw, pct& table);

}  // namespace sonde
