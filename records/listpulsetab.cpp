#include "records/listpulsetab.hpp"

#include <string>

#include "records/dump_lines.hpp"

namespace sonde {

void listpulsetab(const pct& table, std::FILE* out) {
    std::string text;
    dump::separator(text);
    dump::title(text, "PCT:");
    dump::integer(text, "pct.record_id", table.record_id);
    dump::real(text, "pct.pri_ut", table.pri_ut);
    dump::real(text, "pct.pri_time_offset", table.pri_time_offset);
    dump::integer(text, "pct.base_id", table.base_id);
    dump::integer(text, "pct.pulse_id", table.pulse_id);
    dump::integer(text, "pct.aux_id1", table.aux_id1);
    dump::integer(text, "pct.repeat_id", table.repeat_id);
    dump::real(text, "pct.frequency", table.frequency);
    dump::hex(text, "pct.nco_tune_word", table.nco_tune_word);
    dump::real(text, "pct.drive_attenuation", table.drive_attenuation);
    dump::hex(text, "pct.pa_flags", table.pa_flags);
    dump::real(text, "pct.pa_forward_power", table.pa_forward_power);
    dump::real(text, "pct.pa_reflected_power", table.pa_reflected_power);
    dump::real(text, "pct.pa_vswr", table.pa_vswr);
    dump::real(text, "pct.pa_temperature", table.pa_temperature);
    dump::integer(text, "pct.proc_range_count", table.proc_range_count);
    dump::real(text, "pct.proc_noise_level", table.proc_noise_level);
    dump::text(text, "pct.user:", dump::trimmed(table.user, sizeof table.user));
    put(out, text);
}

}  // namespace sonde
