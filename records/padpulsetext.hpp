// Text repair of a pulse configuration table.
#pragma once

#include "pct.hpp"

namespace sonde {

// Turns every NUL byte of `table.user` into a blank; every other byte stays.
void padpulsetext(pct& table);

}  // namespace sonde
