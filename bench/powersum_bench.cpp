// Power sum of one pulse slot of 8 receivers x 1024 gates into one column,
// reported as bytes of samples summed per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "processing/powersum.hpp"

namespace {

struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
std::unique_ptr<T, free_deleter> zeroed() {
    return std::unique_ptr<T, free_deleter>(static_cast<T*>(std::calloc(1, sizeof(T))));
}

void BM_powersum(benchmark::State& state) {
    auto record = zeroed<sonde::ionogram>();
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

}  // namespace
