// The set-up of the ionogram record for one run: the sct copy, the station
// and start-time header, the range axis, the drive levels, the presence flags
// and every metadata text but `history`.
#pragma once

#include <array>
#include <string_view>

#include "records/ionogram.hpp"
#include "records/sct.hpp"

namespace sonde {

// Not-given marker of `range0_override` (compared exactly).
inline constexpr float range0_not_given = -9999.0f;

// Fills `record` from the repaired `table`. `ursicode` is the station-code
// override (cut or blank-padded to 5 characters; all blanks or empty when not
// given); `range0_override` is the range of gate 0 in km, or range0_not_given.
// The five data arrays (total, O-mode and X-mode power, Doppler mean and
// variance) are zeroed unless `data_arrays_zero` says that they already are,
// as in storage fresh from make_ionogram; the record ends up the same.
void initionogram(const sct& table, std::string_view ursicode, float range0_override,
                  ionogram& record, bool data_arrays_zero = false);

inline void initionogram(const sct& table, const std::array<char, 5>& ursicode,
                         float range0_override, ionogram& record,
                         bool data_arrays_zero = false) {
    initionogram(table, std::string_view(ursicode.data(), ursicode.size()), range0_override,
                 record, data_arrays_zero);
}

}  // namespace sonde
