// Sample decoding throughput: one pulse of 8 receivers x 1024 gates read
// from an in-memory stream, in bytes of raw samples per second, by the
// shipped getpulserec (which clears all 8 x 4096 samples on every call) and
// by the program's own reader (which clears only what an earlier pulse left).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "processing/read_pulse_samples.hpp"
#include "records/getpulserec.hpp"
#include "records/pri.hpp"

namespace {

template <class Reader>
void read_pulses(benchmark::State& state, Reader read) {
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
        benchmark::DoNotOptimize(read(stream, flip, word_format, *rec));
        benchmark::ClobberMemory();
    }
    std::fclose(stream);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}

void BM_getpulserec(benchmark::State& state) {
    read_pulses(state, [](std::FILE* raw, std::int32_t flip, std::int32_t format, sonde::pri& rec) {
        return sonde::getpulserec(raw, flip, format, rec);
    });
}

void BM_read_pulse_samples(benchmark::State& state) {
    std::int32_t sample_rows = 0;
    read_pulses(state, [&](std::FILE* raw, std::int32_t flip, std::int32_t format, sonde::pri& rec) {
        return sonde::read_pulse_samples(raw, flip, format, rec, sample_rows);
    });
}

}  // namespace

BENCHMARK(BM_getpulserec)->Arg(0)->Arg(2);
BENCHMARK(BM_read_pulse_samples)->Arg(0)->Arg(2);
