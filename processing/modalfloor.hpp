// Noise floor of one power profile in dB (an A-scan): the most populated
// 1-dB bin of a gate window, optionally walked towards higher or lower levels
// until the histogram falls to a fraction of its peak count, together with
// the window's extremes and an optional printout of the histogram.
#pragma once

#include <cstdint>
#include <cstdio>

namespace sonde {

// Gates count from 1: ascan[0] belongs to gate 1. The window is
// first_gate..last_gate (empty when last_gate < first_gate); gates outside
// 1..ascan_size are never read. min_gate and max_gate are written only when
// a value of the window becomes an extreme. The sign bit of noise_fraction
// gives the walk's direction (negative, -0.0 included, walks down); its
// magnitude, at most 1, the stop fraction. A non-zero histogram_print writes
// the histogram to `out`, each row headed by label_frequency.
//
// Bins run from -20 to 160 dB; a value rounds to the nearest bin (halves away
// from zero) and is limited to the end bins, infinities included. A value
// that is not a number is left out of the histogram.
void modalfloor(const std::int32_t& first_gate, const std::int32_t& last_gate,
                const std::int32_t& ascan_size, const float& noise_fraction,
                const std::int32_t& histogram_print, const float& label_frequency,
                const float* ascan, float& min_value, std::int32_t& min_gate, float& max_value,
                std::int32_t& max_gate, float& noise_level, std::FILE* out = stdout);

}  // namespace sonde
