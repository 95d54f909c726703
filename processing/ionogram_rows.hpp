// The rows of the ionogram table, one per gate of a column, in the layout
// "(2I8,1X,4F12.5, F8.2, 8F8.2)" (the last F8.2 gets no value, so a row
// ends after the Doppler spread). The table runs to millions of rows: the
// fields that repeat (the column's number, time, dt and frequency; each
// gate's number and range) are formatted once and copied, and only the
// eight per-gate values are formatted row by row, with a short-field writer
// that hands whatever it cannot write fast to the layout's own field
// writer, so the text is the layout's to the byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sonde {

// One in-band column of the table; the arrays hold the column's gates,
// gate 1 first, powers in dB.
struct ionogram_column {
    std::int32_t i = 0;  // column number, from 1
    float time = 0.0f;   // UT seconds
    float dt = 0.0f;     // seconds since the first column
    float mhz = 0.0f;    // frequency
    const float* total = nullptr;
    const float* o_mode = nullptr;
    const float* x_mode = nullptr;
    float total_noise = 0.0f;
    float o_mode_noise = 0.0f;
    float x_mode_noise = 0.0f;
    // Null when the run estimated no Doppler: the record then holds zeros,
    // which print the same in every row.
    const float* doppler_mean = nullptr;
    const float* doppler_variance = nullptr;
};

class ionogram_rows {
public:
    static constexpr std::size_t row_length = 130;  // '\n' included

    // `range` holds the range (km) of gates 1 to `gates`.
    ionogram_rows(const float* range, std::int32_t gates);

    // Appends the column's rows, gate 1 to the last gate, to `out`.
    void append(std::string& out, const ionogram_column& column) const;

private:
    std::size_t gates_ = 0;
    std::vector<char> gate_fields_;  // per gate: I8 gate, F12.5 range
};

}  // namespace sonde
