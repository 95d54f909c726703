// Reading and decoding of one pulse's samples from a raw sounding file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pri.hpp"

namespace sonde {

// Reads rec.gate_count x rec.rx_chan samples of 4 bytes (gate after gate,
// receiver after receiver, big-endian I and Q words) from `raw` at its
// current position and decodes them into rec.iq.
//
// word_format 0 or 1: each word is a two's complement int16. 2: the high 12
// bits are a signed mantissa m, the low 4 bits n an inverted exponent, value
// m x 2^(12 - n). Any other word_format is decoded as 0.
// Bit r-1 of phase_flip_mask negates receiver r. A sample whose two parts
// are zero (after the flip) becomes (0.1f, 0) under word_format 2, else (1, 0).
//
// Every call sets rx_peak_gate to 1 and rx_noise to 0.0 and every one of the
// 8 x 4096 samples of iq that it does not decode to (0,0), whatever the
// record held before. Statuses:
//   0  every sample was read (also when rx_chan or gate_count is below 1,
//      which reads nothing);
//   1  the read failed or met the end of the file: the complete samples that
//      arrived are in place, decoded as usual;
//   2  rx_chan above 8 or gate_count above 4096: nothing is read.
std::int32_t getpulserec(std::FILE* raw, const std::int32_t& phase_flip_mask,
                         const std::int32_t& word_format, pri& rec);

}  // namespace sonde
