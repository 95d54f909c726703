// The finish of a run: every filled column to decibels with its noise
// statistics, the netCDF file when "-N" named one, then the ionogram table
// or the spectrum-analyser table.
#pragma once

#include <cstdint>
#include <cstdio>

#include "processing/cmdline.hpp"
#include "records/ionogram.hpp"

namespace sonde {

struct finish_input {
    const run_settings* settings = nullptr;
    std::int32_t nfrq = 0;            // filled columns
    std::int32_t gates = 0;           // gate count of the first pulse slot
    std::int32_t stat_gate_low = 0;   // noise-statistics window
    std::int32_t stat_gate_high = 0;
};

// Returns the exit status: 0, or 3 when "-N" was given and the netCDF file
// could not be written whole.
int finish(const finish_input& in, ionogram& record);

// The column work alone: "-d" dump, decibels and the fifteen statistics of
// column i (from 1). When the statistics window is empty the peak and
// minimum ranges are 0.0.
void finish_column(const finish_input& in, std::int32_t i, ionogram& record, std::FILE* out);

// The two final tables, written to `out`.
void print_ionogram_table(const finish_input& in, const ionogram& record, std::FILE* out);
void print_spectrum_table(const finish_input& in, const ionogram& record, std::FILE* out);

}  // namespace sonde
