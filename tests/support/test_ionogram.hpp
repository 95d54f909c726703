// The filled ionogram record that the netCDF writer and reader tests write:
// 100 gates, 5 columns, values that differ from member to member, and
// values beyond NumRange and NumFrequency that must not reach a file.
#pragma once

#include <cstring>
#include <string>

#include "records/ionogram.hpp"
#include "tests/support/text.hpp"

namespace sonde::fixture {

constexpr int test_gates = 100;
constexpr int test_columns = 5;

// Power of the test record at column `column` and gate `gate` (from 0):
// total power; the O mode holds its negative, the X mode it plus 0.5.
inline float test_power(int column, int gate) { return static_cast<float>(column * 4096 + gate); }

// Fills every member that the writer reads and the reader fills, the sct
// and the metadata texts aside: header, axes, per-column values, the power
// arrays of columns 0 to test_columns (one more than the file holds) and
// the presence flags.
inline void fill_test_ionogram(ionogram& r) {
    std::memcpy(r.URSI, "WP937", 5);
    const std::string station = padded("Wallops Is", sizeof r.StationName);
    std::memcpy(r.StationName, station.data(), sizeof r.StationName);
    r.year = 2024;
    r.daynumber = 100;
    r.month = 4;
    r.day = 9;
    r.hour = 12;
    r.minute = 34;
    r.second = 56;
    r.epoch = 1712666096;
    r.latitude = 37.5f;
    r.NumRange = test_gates;
    r.NumFrequency = test_columns;
    r.NumDoppler = 1;
    r.gate_count = test_gates;
    r.tune_type = 2;
    r.freq_count = 12;
    for (int g = 0; g < max_range_gates; ++g) r.Range[g] = 10.0f + 1.5f * static_cast<float>(g);
    for (int c = 0; c < max_columns; ++c) {
        const auto x = static_cast<float>(c);
        r.Frequency[c] = 2000.0f + 100.0f * x;
        r.Time[c] = 43200.0f + 8.0f * x;
        r.TxDrive[c] = -0.5f * x;
        r.NumAve[c] = 64 + c;
        r.total_noise[c] = 10.0f + x;
        r.O_mode_noise[c] = 20.0f + x;
        r.X_mode_noise[c] = 30.0f + x;
    }
    for (int c = 0; c <= test_columns; ++c) {
        for (int g = 0; g < max_range_gates; ++g) {
            r.total_power[c][g] = test_power(c, g);
            r.O_mode_power[c][g] = -test_power(c, g);
            r.X_mode_power[c][g] = test_power(c, g) + 0.5f;
        }
    }
    r.Has_total_power = r.Has_O_mode_power = r.Has_X_mode_power = 1;
    r.Has_VLoS = r.Has_Doppler = r.Has_SPGR = r.Has_Zenith = r.Has_Azimuth = r.Has_Coherence = 0;
}

}  // namespace sonde::fixture
