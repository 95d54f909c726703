// Listing of the sounding configuration table, one member (or one element
// of a row table) per line.
#pragma once

#include <cstdio>

#include "sct.hpp"

namespace sonde {

// Writes the listing of `table` to `out`; every line begins with '#'.
void dumpsct(const sct& table, std::FILE* out = stdout);

}  // namespace sonde
