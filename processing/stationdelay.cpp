/*
 * Looks up the range of gate 0 for a station code in a two-entry table. The code is cut or
 * blank-padded to five characters before the compare, and an unknown code gets 0 km.
 */
#include "processing/stationdelay.hpp"

#include <array>
#include <string>

namespace sonde {

namespace {

struct station_offset {
    std::string_view code;
    float range0_km;
};

constexpr std::array<station_offset, 2> station_offsets{{
    {"BD840", -5.25f},
    {"WI937", -6.0f},
}};

}  // namespace

float stationdelay(std::string_view ursicode, std::int32_t /*epoch*/) {
    std::string code(ursicode.substr(0, 5));
    code.resize(5, ' ');
    for (const station_offset& row : station_offsets)
        if (row.code == code) return row.range0_km;
    return 0.0f;
}

}  // namespace sonde
