// Power sum of one pulse of 8 receivers x 1024 gates into one column, from a
// slot and from the raw bytes,
// reported as bytes of samples summed per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "processing/powersum.hpp"
#include "processing/powersum_raw.hpp"
#include "records/ionogram_storage.hpp"

namespace {

struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
std::unique_ptr<T, free_deleter> zeroed() {
    return std::unique_ptr<T, free_deleter>(static_cast<T*>(std::calloc(1, sizeof(T))));
}

void BM_powersum(benchmark::State& state) {
    auto record = sonde::make_ionogram();
    auto slot = zeroed<sonde::pri>();
    slot->rx_chan = 8;
    slot->gate_count = 1024;
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> sample(-32768.0f, 32767.0f);
    for (int g = 0; g < slot->gate_count; ++g) {
        for (auto& s : slot->iq[g]) s = {sample(gen), sample(gen)};
    }
    sonde::rxbeam_array rxbeam;
    sonde::setrxbeams("BD840", 0, rxbeam);
    const auto coherent = static_cast<std::int32_t>(state.range(0));

    for (auto _ : state) {
        benchmark::DoNotOptimize(sonde::powersum(coherent, 0xFF, 1, *slot, rxbeam, *record));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * slot->gate_count * slot->rx_chan *
                            static_cast<std::int64_t>(sizeof(std::complex<float>)));
}
BENCHMARK(BM_powersum)->Arg(0)->Arg(1);

// The same sum straight from the raw sample bytes of the pulse (decoding
// included), reported as raw bytes per second.
void BM_powersum_raw(benchmark::State& state) {
    auto record = sonde::make_ionogram();
    const std::int32_t receivers = 8, gates = 1024;
    std::vector<unsigned char> bytes(4 * receivers * gates + sonde::raw_sum_overread);
    std::mt19937 gen(7);
    for (auto& b : bytes) b = static_cast<unsigned char>(gen());
    sonde::rxbeam_array rxbeam;
    sonde::setrxbeams("BD840", 0, rxbeam);
    const auto coherent = static_cast<std::int32_t>(state.range(0));
    const auto word_format = static_cast<std::int32_t>(state.range(1));
    const sonde::raw_sum_plan plan = sonde::plan_raw_sum(coherent, 0xFF, 0, word_format, receivers, gates, rxbeam);

    for (auto _ : state) {
        benchmark::DoNotOptimize(sonde::powersum_raw(plan, bytes.data(), 1, *record));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plan.sample_bytes));
}
BENCHMARK(BM_powersum_raw)->Args({0, 0})->Args({1, 0})->Args({0, 2});

}  // namespace
