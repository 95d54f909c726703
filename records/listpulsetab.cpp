#include "records/listpulsetab.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace sonde {

namespace {

// The listing is formed in one buffer and written at once. Every line:
// '#' in column 1, a blank, the label from column 3 (at most 28 characters,
// so it ends by column 30), then the value in columns 31 to 42, or from
// column 31 on.
class listing {
public:
    // "('#',1X,A)"
    void line(std::string_view text) {
        put("# ");
        put(text);
        end();
    }
    // "('#',1X,A,T31,I12)"
    void integer(std::string_view label, std::int32_t value) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        labelled(label, 31);
        right({digits, static_cast<std::size_t>(result.ptr - digits)}, 12);
        end();
    }
    // "('#',1X,A,T31,F12.2)": rounded to 2 decimals from the exact binary
    // value, ties to even; NaN and infinities as words; twelve asterisks for
    // a number too wide for the field.
    void real(std::string_view label, double value) {
        char digits[16];
        std::string_view field;
        if (std::isnan(value)) {
            field = "NaN";
        } else if (std::isinf(value)) {
            field = value < 0 ? "-Infinity" : "Infinity";
        } else {
            const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
            const auto length = static_cast<std::size_t>(result.ptr - digits);
            field = result.ec == std::errc{} && length <= 12 ? std::string_view(digits, length) : "************";
        }
        labelled(label, 31);
        right(field, 12);
        end();
    }
    // "('#',1X,A,T33,'0x',Z8.8)": the 32-bit pattern in upper-case hexadecimal.
    void hex(std::string_view label, std::int32_t value) {
        auto bits = static_cast<std::uint32_t>(value);
        char digits[8];
        for (int k = 7; k >= 0; --k, bits >>= 4) digits[k] = "0123456789ABCDEF"[bits & 15];
        labelled(label, 33);
        put("0x");
        put({digits, sizeof digits});
        end();
    }
    // "('#',1X,A,T31,A)": the text without its trailing blanks, NUL bytes and
    // all; an all-blank text leaves the line blank up to column 30.
    void text(std::string_view label, const char* value, std::size_t length) {
        while (length > 0 && value[length - 1] == ' ') --length;
        labelled(label, 31);
        put({value, length});
        end();
    }

    void write(std::FILE* out) const { std::fwrite(text_, 1, size_, out); }

private:
    void put(std::string_view s) {
        std::memcpy(text_ + size_, s.data(), s.size());
        size_ += s.size();
    }
    void blanks(std::size_t n) {
        std::memset(text_ + size_, ' ', n);
        size_ += n;
    }
    // '#', a blank and the label, then blanks up to the value's column.
    void labelled(std::string_view label, std::size_t column) {
        const std::size_t start = size_;
        put("# ");
        put(label);
        blanks(column - 1 - (size_ - start));
    }
    void right(std::string_view field, std::size_t width) {
        blanks(width - field.size());
        put(field);
    }
    void end() { text_[size_++] = '\n'; }

    // 20 lines, the longest the user text's: 30 + 64 + 1 characters.
    char text_[1024];
    std::size_t size_ = 0;
};

}  // namespace

void listpulsetab(const pct& table, std::FILE* out) {
    listing lines;
    lines.line("");
    lines.line("PCT:");
    lines.integer("pct.record_id", table.record_id);
    lines.real("pct.pri_ut", table.pri_ut);
    lines.real("pct.pri_time_offset", table.pri_time_offset);
    lines.integer("pct.base_id", table.base_id);
    lines.integer("pct.pulse_id", table.pulse_id);
    lines.integer("pct.aux_id1", table.aux_id1);
    lines.integer("pct.repeat_id", table.repeat_id);
    lines.real("pct.frequency", table.frequency);
    lines.hex("pct.nco_tune_word", table.nco_tune_word);
    lines.real("pct.drive_attenuation", table.drive_attenuation);
    lines.hex("pct.pa_flags", table.pa_flags);
    lines.real("pct.pa_forward_power", table.pa_forward_power);
    lines.real("pct.pa_reflected_power", table.pa_reflected_power);
    lines.real("pct.pa_vswr", table.pa_vswr);
    lines.real("pct.pa_temperature", table.pa_temperature);
    lines.integer("pct.proc_range_count", table.proc_range_count);
    lines.real("pct.proc_noise_level", table.proc_noise_level);
    lines.text("pct.user:", table.user, sizeof table.user);
    lines.write(out);
}

}  // namespace sonde
