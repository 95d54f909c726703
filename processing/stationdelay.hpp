// Range of gate 0 of a station, from the built-in table of station range
// offsets.
#pragma once

#include <cstdint>
#include <string_view>

namespace sonde {

// Range of gate 0 in km for the 5-character station code `ursicode` (a longer
// text is cut to 5 characters, a shorter one padded with blanks; upper and
// lower case told apart): -5.25 for "BD840", -6.0 for "WI937", 0.0 otherwise.
// `epoch` (start time, Unix seconds) does not enter the result.
float stationdelay(std::string_view ursicode, std::int32_t epoch);

}  // namespace sonde
