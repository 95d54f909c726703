/*
 * Resets a pulse configuration table in place, field by field.
 */
#include "records/clearpulsetab.hpp"

#include <cstring>

namespace sonde {

void clearpulsetab(pct& table) {
    table.record_id = 0;
    table.pri_ut = 0.0;
    table.pri_time_offset = 0.0;
    table.base_id = 0;
    table.pulse_id = 0;
    table.repeat_id = 0;
    table.aux_id2 = 0;
    table.frequency = 0.0f;
    table.nco_tune_word = 0;
    table.drive_attenuation = 0.0f;
    table.pa_flags = 0;
    table.pa_forward_power = 0.0f;
    table.pa_reflected_power = 0.0f;
    table.pa_vswr = 0.0f;
    table.pa_temperature = 0.0f;
    table.proc_range_count = 0;
    table.proc_noise_level = 0.0f;
    // The blank fill comes first, so after "null" fills the first four bytes the rest of user
    // stays blank. No terminating NUL is written.
    std::memset(table.user, ' ', sizeof table.user);
    std::memcpy(table.user, "null", 4);
}

}  // namespace sonde
