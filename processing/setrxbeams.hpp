// Receive-beam weights: beam 1 forms the O-mode and beam 2 the X-mode power
// from the receivers' samples, each a weighted complex sum with one weight
// per receiver and beam, chosen by the station code (and, for JM91J, by the
// start time of the sounding).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string_view>

namespace sonde {

// rxbeam[b - 1][r - 1] is the weight of receiver r (1 to 8) in beam b
// (1: O mode, 2: X mode); the receiver index varies fastest, as in a plain
// std::complex<float>[2][8]. Every weight is one of 1, -1, +i, -i or 0.
using rxbeam_array = std::array<std::array<std::complex<float>, 8>, 2>;

// Writes all 16 weights for the station `ursicode` (its first 5 characters,
// a shorter text counted as blank-padded; compared exactly, case told apart)
// and the sounding's start `epoch` in Unix seconds.
void setrxbeams(std::string_view ursicode, const std::int32_t& epoch, rxbeam_array& rxbeam);

}  // namespace sonde
