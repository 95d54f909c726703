// Formatting speed of the ionogram table row, the largest text output.
#include "layout/layout.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_IonogramRow(benchmark::State& state) {
    const sonde::Layout row("(2I8,1X,4F12.5, F8.2, 8F8.2)");
    std::string out;
    out.reserve(1 << 16);
    std::size_t bytes = 0;
    int gate = 0;
    for (auto _ : state) {
        float range = 90.0f + 1.4989622f * static_cast<float>(gate);
        float power = 12.345678f + static_cast<float>(gate % 97) * 0.731f;
        row.write(out, {17, gate, 1.23456f, 3.2f, 4.5678f, range, power, power - 3.1f, 7.25f,
                        power - 1.7f, 6.5f, power - 2.9f, 5.75f, -0.125f});
        if (out.size() > 60000) {
            bytes += out.size();
            benchmark::DoNotOptimize(out.data());
            out.clear();
        }
        gate = (gate + 1) % 4096;
    }
    bytes += out.size();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_IonogramRow);

}  // namespace
