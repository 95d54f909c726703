/*
 * Formats one ionogram column's per-gate text rows into a string. The constructor formats each
 * gate's number and range once into gate_fields_. append reuses those fields for every column: it
 * fills a per-column template row, copies it for each gate, and writes the six power fields and,
 * when present, the two Doppler fields. Every row is row_length characters ending in a newline.
 */
#include "processing/ionogram_rows.hpp"

#include <cmath>
#include <cstring>

#include "layout/layout.hpp"
#include "layout/short_fixed.hpp"

namespace sonde {
namespace {

// Where the fields of a row begin: I8 column, I8 gate, 1X, F12.5 time, dt,
// frequency and range, then the eight F8.2 values.
constexpr std::size_t gate_at = 8;
constexpr std::size_t time_at = 17;
constexpr std::size_t range_at = 53;
constexpr std::size_t values_at = 65;
constexpr std::size_t doppler_at = values_at + 6 * 8;
constexpr std::size_t gate_field_length = 8 + 12;

void put_f8_2(char* field, float x) { put_short_fixed<8, 2>(field, x); }

// A row with the column's fields and blanks elsewhere; without Doppler
// values the two Doppler fields hold the text of the record's zeros.
void column_template(char* row, const ionogram_column& c) {
    // The gate and range fields stay blank here because append copies them in from gate_fields_
    // for each gate.
    std::memset(row, ' ', ionogram_rows::row_length - 1);
    row[ionogram_rows::row_length - 1] = '\n';
    put_integer_field(row, 8, c.i);
    put_real_field(row + time_at, 12, 5, static_cast<double>(c.time));
    put_real_field(row + time_at + 12, 12, 5, static_cast<double>(c.dt));
    put_real_field(row + time_at + 24, 12, 5, static_cast<double>(c.mhz));
    // Without Doppler arrays, the two fields are written once here as 0 and sqrt(0), so append
    // need not touch them per gate.
    if (c.doppler_mean == nullptr) {
        put_f8_2(row + doppler_at, 0.0f);
        put_f8_2(row + doppler_at + 8, std::sqrt(0.0f));
    }
}

}  // namespace

ionogram_rows::ionogram_rows(const float* range, std::int32_t gates)
    : gates_(gates > 0 ? static_cast<std::size_t>(gates) : 0), gate_fields_(gates_ * gate_field_length, ' ') {
    for (std::size_t g = 0; g < gates_; ++g) {
        char* f = gate_fields_.data() + g * gate_field_length;
        put_integer_field(f, 8, static_cast<long long>(g + 1));
        put_real_field(f + 8, 12, 5, static_cast<double>(range[g]));
    }
}

void ionogram_rows::append(std::string& out, const ionogram_column& c) const {
    char blank_row[row_length];
    column_template(blank_row, c);
    const std::size_t start = out.size();
    out.resize(start + gates_ * row_length);
    char* row = out.data() + start;
    for (std::size_t g = 0; g < gates_; ++g, row += row_length) {
        std::memcpy(row, blank_row, row_length);
        const char* gate = gate_fields_.data() + g * gate_field_length;
        std::memcpy(row + gate_at, gate, 8);
        std::memcpy(row + range_at, gate + 8, 12);
        const float t = c.total[g];
        const float o = c.o_mode[g];
        const float x = c.x_mode[g];
        put_f8_2(row + values_at, t);
        // Each value is followed by its excess over the column's noise level: t = 30.5 with
        // total_noise 10.25 gives 20.25.
        put_f8_2(row + values_at + 8, t - c.total_noise);
        put_f8_2(row + values_at + 16, o);
        put_f8_2(row + values_at + 24, o - c.o_mode_noise);
        put_f8_2(row + values_at + 32, x);
        put_f8_2(row + values_at + 40, x - c.x_mode_noise);
        if (c.doppler_mean != nullptr) {
            put_f8_2(row + doppler_at, c.doppler_mean[g]);
            put_f8_2(row + doppler_at + 8, std::sqrt(c.doppler_variance[g]));
        }
    }
}

}  // namespace sonde
