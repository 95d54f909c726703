// Column accumulation of the main flow: turns one complete block of pulse
// slots into ionogram columns (linear total, O-mode and X-mode power per
// gate, frequency, time and receiver-pulse count).
#pragma once

#include <cstdint>
#include <cstdio>

#include "records/ionogram.hpp"
#include "processing/setrxbeams.hpp"
#include "records/pri.hpp"

namespace sonde {

struct accumulation_input {
    std::int32_t coherent;  // 1 with "-c", else 0
    std::int32_t rx_mask;   // bit r-1 selects receiver r
    bool rti_mode;
    bool interferometry;  // "-I"
    bool dpdt_mode;       // "-D"
    bool debug;           // "-d"
    float power_floor;
    std::int32_t NPRIBLOCK;
    std::int32_t pulse_count;  // the sct's frequency.pulse_count,
    std::int32_t ramp_steps;   // frequency.ramp_steps
    std::int32_t ramp_repeats;  // and frequency.ramp_repeats
    rxbeam_array rxbeam;
    // The read loop has added every pulse of the block to its column with
    // accumulate_pulse: accumulate_block then counts, normalises and labels
    // the columns without summing (and without clearing them first).
    bool pulses_summed = false;

    // Hand-over points to the per-block signal routines, run when set (the
    // main flow passes sonde::simple_interferometer and sonde::dpdt): with
    // "-I" the interferometer gets slots 1 to pulse_count in order, in both
    // modes, and prints to the same stream as the debug lines; in RTI mode
    // with "-D" the Doppler estimate gets the pulse count, rx_mask, the
    // column, the slots and the record once per column, after the column is
    // normalised, to fill doppler_mean and doppler_variance of that column.
    void (*simple_interferometer)(pri& slot, std::FILE* out) = nullptr;
    void (*dpdt)(std::int32_t pulse_count, std::int32_t rx_mask, std::int32_t kfrq,
                 const pri* slots, ionogram& record) = nullptr;
};

// Accumulates the block held in slots[0 .. NPRIBLOCK-1] (slots[0] is slot 1)
// into the columns after the `nfrq` already filled: ramp_steps columns in
// sweep mode, one in RTI mode. Advances nfrq and keeps record.NumFrequency
// at least nfrq. Debug lines ("-d") go to `out`.
//
// Columns stop at 3000: a sweep block that would pass it fills the columns
// up to 3000 only, and nfrq grows by the columns filled. A block whose
// shape does not fit its slots (a count below 1, or more slots needed than
// NPRIBLOCK) is left alone.
void accumulate_block(const accumulation_input& in, pri* slots, ionogram& record,
                      std::int32_t& nfrq, std::FILE* out = stdout);

// The sums of accumulate_block, a pulse at a time while the block is read,
// so that each pulse is summed while its samples are still in the cache:
// adds the kept pulse in `slot`, slot kpri of the block after the `nfrq`
// columns filled so far, to its column. Called for kpri = 1 to NPRIBLOCK in
// order, this adds the same values in the same order as accumulate_block;
// the block's first pulse (kpri 1) first clears the block's columns at its
// gates. A pulse that lies in no column of the block adds nothing.
void accumulate_pulse(const accumulation_input& in, std::int32_t kpri, const pri& slot, ionogram& record,
                      std::int32_t nfrq);

// The column (from 1) that slot kpri of the block after the `nfrq` columns
// filled so far adds to, 0 when it adds to none; the block's first pulse
// (kpri 1) first clears the block's columns at its `gates` gates.
// accumulate_pulse is this and powersum.
std::int32_t pulse_column(const accumulation_input& in, std::int32_t kpri, std::int32_t gates, ionogram& record,
                          std::int32_t nfrq);

// Clears the columns of a block that accumulate_pulse began but that is not
// completed (a failed read drops it); `gates` is the gate count of its
// first slot.
void discard_block(const accumulation_input& in, std::int32_t gates, ionogram& record, std::int32_t nfrq);

}  // namespace sonde
