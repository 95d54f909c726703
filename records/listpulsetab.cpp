#include "records/listpulsetab.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace sonde {

namespace {

// Every line: '#' in column 1, a blank, the label from column 3 (at most 28
// characters, so it ends by column 30), then the value in columns 31 to 42,
// or from column 31 on.

void line(std::FILE* out, const char* text) { std::fprintf(out, "# %s\n", text); }

// "('#',1X,A,T31,I12)"
void integer(std::FILE* out, const char* label, std::int32_t value) {
    std::fprintf(out, "# %-28s%12d\n", label, static_cast<int>(value));
}

// "('#',1X,A,T31,F12.2)": rounded to 2 decimals from the exact binary value,
// ties to even (as printf rounds); NaN and infinities as words, and twelve
// asterisks for a number too wide for the field.
void real(std::FILE* out, const char* label, double value) {
    char digits[16];
    const char* field = digits;
    if (std::isnan(value)) {
        field = "NaN";
    } else if (std::isinf(value)) {
        field = value < 0 ? "-Infinity" : "Infinity";
    } else if (std::snprintf(digits, sizeof digits, "%.2f", value) > 12) {
        field = "************";
    }
    std::fprintf(out, "# %-28s%12s\n", label, field);
}

// "('#',1X,A,T33,'0x',Z8.8)": the 32-bit pattern in upper-case hexadecimal.
void hex(std::FILE* out, const char* label, std::int32_t value) {
    std::fprintf(out, "# %-30s0x%08X\n", label, static_cast<unsigned>(static_cast<std::uint32_t>(value)));
}

// "('#',1X,A,T31,A)": the text without its trailing blanks, NUL bytes and
// all; an all-blank text leaves the line blank up to column 30.
void text(std::FILE* out, const char* label, const char* value, std::size_t length) {
    while (length > 0 && value[length - 1] == ' ') --length;
    std::fprintf(out, "# %-28s", label);
    std::fwrite(value, 1, length, out);
    std::fputc('\n', out);
}

}  // namespace

void listpulsetab(const pct& table, std::FILE* out) {
    line(out, "");
    line(out, "PCT:");
    integer(out, "pct.record_id", table.record_id);
    real(out, "pct.pri_ut", table.pri_ut);
    real(out, "pct.pri_time_offset", table.pri_time_offset);
    integer(out, "pct.base_id", table.base_id);
    integer(out, "pct.pulse_id", table.pulse_id);
    integer(out, "pct.aux_id1", table.aux_id1);
    integer(out, "pct.repeat_id", table.repeat_id);
    real(out, "pct.frequency", table.frequency);
    hex(out, "pct.nco_tune_word", table.nco_tune_word);
    real(out, "pct.drive_attenuation", table.drive_attenuation);
    hex(out, "pct.pa_flags", table.pa_flags);
    real(out, "pct.pa_forward_power", table.pa_forward_power);
    real(out, "pct.pa_reflected_power", table.pa_reflected_power);
    real(out, "pct.pa_vswr", table.pa_vswr);
    real(out, "pct.pa_temperature", table.pa_temperature);
    integer(out, "pct.proc_range_count", table.proc_range_count);
    real(out, "pct.proc_noise_level", table.proc_noise_level);
    text(out, "pct.user:", table.user, sizeof table.user);
}

}  // namespace sonde
