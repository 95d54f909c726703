// Listing of a pulse configuration table, one member per line.
#pragma once

#include <cstdio>

#include "pct.hpp"

namespace sonde {

// Writes the listing of `table` to `out`; every line begins with '#'.
void listpulsetab(const pct& table, std::FILE* out = stdout);

}  // namespace sonde
