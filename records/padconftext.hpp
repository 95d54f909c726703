// Text repair of the sounding configuration table.
#pragma once

#include "sct.hpp"

namespace sonde {

// Turns every NUL byte of the table's text members into a blank and changes
// nothing else. Needs lentrimnull and trimnull of misc_utils at link time.
void padconftext(sct& table);

}  // namespace sonde
