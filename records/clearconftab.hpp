// Reset of the sounding configuration table to its defaults.
#pragma once

#include "sct.hpp"

namespace sonde {

// Stores the default of every member: numbers their value, texts their
// default word followed by blanks. decimation_method, decimation_threshold
// and frequency.drive_table keep what the record held.
void clearconftab(sct& table);

}  // namespace sonde
