// A repaired sounding configuration table for the tests of the ionogram
// set-up: station BD840 (code followed by three blanks), a start at
// 2009-03-29 05:59:59 UTC (day 88), 512 gates of 10 microseconds and a plan
// of three base frequencies in Polvane21 B-mode.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "records/sct.hpp"
#include "tests/support/text.hpp"

namespace sonde::fixture {

inline std::unique_ptr<sct> sounding_table() {
    auto table = std::make_unique<sct>();
    std::memcpy(table->station.ursi_id, "BD840   ", 8);
    table->start_year = 2009;
    table->start_daynumber = 88;
    table->start_month = 3;
    table->start_day = 29;
    table->start_hour = 5;
    table->start_minute = 59;
    table->start_second = 59;
    table->start_epoch = 1238306399;
    table->station.rx_latitude = 40.0f;
    table->station.rx_longitude = 255.0f;
    table->station.rx_altitude = 1650.0f;
    table->timing.pri = 5000.0f;
    table->timing.pri_count = 12000;
    table->timing.range_gate_offset = 1.5f;
    table->timing.gate_count = 512;
    table->timing.gate_start = 30.0f;
    table->timing.gate_end = 5140.0f;
    table->timing.gate_step = 10.0f;
    table->frequency.base_start = 1000.0f;
    table->frequency.base_end = 20000.0f;
    table->frequency.base_steps = 3;
    table->frequency.tune_type = 1;
    table->frequency.linear_step = 25.0f;
    table->frequency.log_step = 0.5f;
    table->frequency.drive_table[0] = -1.0f;
    table->frequency.drive_table[1] = -2.0f;
    table->frequency.drive_table[2] = -3.0f;
    table->frequency.pulse_count = 8;
    table->frequency.ramp_steps = 4;
    table->frequency.ramp_repeats = 4;
    return table;
}

template <std::size_t N>
std::string_view text(const char (&field)[N]) {
    return {field, N};
}

}  // namespace sonde::fixture
