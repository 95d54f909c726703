// Sample decoding throughput of getpulserec: one pulse of 8 receivers x 1024
// gates read from an in-memory stream, in bytes of raw samples per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "records/getpulserec.hpp"
#include "records/pri.hpp"

namespace {

void BM_getpulserec(benchmark::State& state) {
    const auto word_format = static_cast<std::int32_t>(state.range(0));
    constexpr std::int32_t receivers = 8;
    constexpr std::int32_t gates = 1024;
    std::vector<unsigned char> raw(static_cast<std::size_t>(receivers * gates * 4));
    std::mt19937 random(7);
    for (auto& byte : raw) byte = static_cast<unsigned char>(random());

    std::FILE* stream = fmemopen(raw.data(), raw.size(), "rb");
    auto rec = std::make_unique<sonde::pri>();
    rec->rx_chan = receivers;
    rec->gate_count = gates;
    const std::int32_t flip = 0x05;
    for (auto _ : state) {
        std::rewind(stream);
        benchmark::DoNotOptimize(sonde::getpulserec(stream, flip, word_format, *rec));
        benchmark::ClobberMemory();
    }
    std::fclose(stream);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}

}  // namespace

BENCHMARK(BM_getpulserec)->Arg(0)->Arg(2);
