// The per-pulse steps of the read loop: cable-length calibration ("-cal"),
// the receiver peak search with its peak line ("-p"), and the raw ("-r")
// and stacked ("-s") A-scan listings of the pulse's samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "processing/cmdline.hpp"
#include "records/pri.hpp"

namespace sonde {

// I, Q, power (dB) and phase (degrees) of one sample per receiver, element
// r-1 for receiver r. The main flow keeps one for the whole run, zero at the
// start; elements above a pulse's rx_chan are never written.
struct pulse_work {
    float ri[max_receivers], rq[max_receivers], rm[max_receivers], rp[max_receivers];
};

// The title line of the peak lines, printed once per run with "-p" (the
// stacked listing repeats it before every listed pulse): 426 characters.
void print_peak_header(std::FILE* out);

// Runs the steps on the kept pulse in `slot`, the run's pulse number
// `npri`, in this order: calibrate with "-cal" (station code `ursi`, its
// first 5 characters, and `epoch` of the ionogram record); peakpri and the
// peak line with "-p"; with list_first <= npri <= list_last the raw
// listing with "-r" and the stacked listing with "-s". Lines go to `out`.
//
// The peak line samples every receiver at receiver 1's peak gate; a peak
// gate outside the pulse's gates (a pulse without gates) has no sample, and
// the line then carries 0.0 for receivers 1..rx_chan.
void run_pulse_steps(const run_settings& settings, std::string_view ursi, std::int32_t epoch, pri& slot,
                     std::int64_t npri, pulse_work& work, std::FILE* out);

}  // namespace sonde
