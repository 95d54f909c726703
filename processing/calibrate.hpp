// Cable-length calibration: turns back the extra phase that a receiver's
// longer antenna cable adds to every sample at the pulse's frequency.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/pri.hpp"

namespace sonde {

// The phase (radians) that `cablediff` metres of extra cable add at
// `frequency` kHz: frequency x 2 pi x 1000 x cablediff / c, rounded to single
// precision once, at the end. No extra cable gives a zero at any frequency:
// of the frequency's sign when it is finite, else +0.
float phase_delay(float frequency, float cablediff);

// With a non-zero cal_enable, multiplies every sample of each receiver
// 1..rx_chan whose bit r-1 is set in rx_mask by exp(-i phi), phi being the
// phase that the station's extra cable length of that receiver adds at the
// slot's frequency. The station code is the first 5 characters of
// `ursicode` (a shorter text counted as blank-padded), compared exactly,
// case told apart; only AA109 has cable differences. `epoch` is accepted
// and not used. rx_chan and gate_count are held to the slot's limits.
void calibrate(std::string_view ursicode, const std::int32_t& epoch, const std::int32_t& cal_enable,
               const std::int32_t& rx_mask, pri& slot);

}  // namespace sonde
