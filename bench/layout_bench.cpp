// Formatting speed of the ionogram table row, the largest text output.
#include "layout/layout.hpp"
#include "processing/ionogram_rows.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_IonogramRow(benchmark::State& state) {
    // Fifteen value fields (2 I8, four F12.5, one F8.2 and eight F8.2) after one blank; the
    // fourteen values given end the line at the last field.
    const sonde::Layout row("(2I8,1X,4F12.5, F8.2, 8F8.2)");
    std::string out;
    out.reserve(1 << 16);
    std::size_t bytes = 0;
    int gate = 0;
    for (auto _ : state) {
        float range = 90.0f + 1.4989622f * static_cast<float>(gate);
        // Power steps through 97 levels with the gate, so the digits written vary from row to row.
        float power = 12.345678f + static_cast<float>(gate % 97) * 0.731f;
        row.write(out, {17, gate, 1.23456f, 3.2f, 4.5678f, range, power, power - 3.1f, 7.25f,
                        power - 1.7f, 6.5f, power - 2.9f, 5.75f, -0.125f});
        // A row takes at most 137 characters and a newline, so clearing past 60000 keeps the text
        // within the 65536 reserved and the appends never reallocate.
        if (out.size() > 60000) {
            bytes += out.size();
            benchmark::DoNotOptimize(out.data());
            out.clear();
        }
        // The gate wraps at 4096, as in a full column.
        gate = (gate + 1) % 4096;
    }
    // Rows written since the last clearing.
    bytes += out.size();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_IonogramRow);

// The same rows from the table's row writer, a column of 4096 gates at a time.
void BM_IonogramRowWriter(benchmark::State& state) {
    constexpr std::int32_t gates = 4096;
    std::vector<float> range(gates), power(gates);
    for (std::int32_t g = 0; g < gates; ++g) {
        range[static_cast<std::size_t>(g)] = 90.0f + 1.4989622f * static_cast<float>(g);
        power[static_cast<std::size_t>(g)] = 12.345678f + static_cast<float>(g % 97) * 0.731f;
    }
    // Built once from the 4096 ranges.
    const sonde::ionogram_rows rows(range.data(), gates);
    const sonde::ionogram_column column{.i = 17, .time = 1.23456f, .dt = 3.2f, .mhz = 4.5678f,
                                        .total = power.data(), .o_mode = power.data(), .x_mode = power.data(),
                                        .total_noise = 3.1f, .o_mode_noise = 1.7f, .x_mode_noise = 2.9f};
    std::string out;
    for (auto _ : state) {
        out.clear();
        rows.append(out, column);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * gates);
    // Every iteration writes the same text, so the last one's size stands for each.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_IonogramRowWriter);

}  // namespace
