#include "processing/read_pulse_samples.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "records/clearpulserec.hpp"
#include "records/getpulserec.hpp"
#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

using bytes = std::vector<unsigned char>;

// A pulse as the two readers get it: header counts, flip mask, format and
// the bytes that follow in the stream (possibly fewer than the pulse needs).
struct pulse {
    std::int32_t receivers, gates, mask, format;
    bytes stream;
};

pulse random_pulse(std::mt19937& random) {
    pulse p{};
    const auto pick = [&](std::uint32_t n) { return random() % n; };
    // Mostly within the record, now and then at or beyond its limits.
    p.receivers = pick(10) == 0 ? static_cast<std::int32_t>(pick(11)) - 1 : 1 + static_cast<std::int32_t>(pick(8));
    switch (pick(8)) {
    case 0: p.gates = max_gates; break;
    case 1: p.gates = static_cast<std::int32_t>(pick(3)) - 1 + (pick(2) == 0 ? 0 : max_gates + 1); break;
    default: p.gates = 1 + static_cast<std::int32_t>(pick(600));
    }
    p.mask = static_cast<std::int32_t>(random());
    p.format = static_cast<std::int32_t>(pick(4));
    const std::size_t want = p.receivers > 0 && p.gates > 0 && p.receivers <= max_receivers && p.gates <= max_gates
                                 ? static_cast<std::size_t>(p.receivers * p.gates * 4)
                                 : 64;
    // One pulse in five is cut short, at any byte.
    const std::size_t size = pick(5) == 0 ? pick(static_cast<std::uint32_t>(want) + 1) : want;
    p.stream.resize(size);
    for (auto& b : p.stream) b = pick(3) == 0 ? 0 : static_cast<unsigned char>(random());
    return p;
}

// The shipped reader and the program's, each on its own slot that starts
// zero-filled, take the same pulses one after another: after every pulse the
// two slots, statuses and stream positions are the same, byte for byte.
TEST(ReadPulseSamples, MatchesGetpulserecOnRandomPulseSequences) {
    std::mt19937 random(13);
    auto shipped = std::make_unique<pri>();
    auto fast = std::make_unique<pri>();
    std::int32_t sample_rows = 0;
    for (int k = 0; k < 400; ++k) {
        const pulse p = random_pulse(random);
        SCOPED_TRACE("pulse " + std::to_string(k) + ": " + std::to_string(p.receivers) + " receivers, " +
                     std::to_string(p.gates) + " gates, format " + std::to_string(p.format) + ", " +
                     std::to_string(p.stream.size()) + " bytes");
        if (k % 97 == 96) {  // a reset between pulses, as a caller may do
            clearpulserec(*shipped);
            clearpulserec(*fast);
            sample_rows = 0;
        }
        for (pri* rec : {shipped.get(), fast.get()}) {
            rec->rx_chan = p.receivers;
            rec->gate_count = p.gates;
        }
        auto a = fixture::byte_stream(p.stream);
        auto b = fixture::byte_stream(p.stream);
        const std::int32_t want = getpulserec(a.get(), p.mask, p.format, *shipped);
        ASSERT_EQ(read_pulse_samples(b.get(), p.mask, p.format, *fast, sample_rows), want);
        ASSERT_EQ(std::ftell(a.get()), std::ftell(b.get()));
        ASSERT_EQ(std::memcmp(shipped.get(), fast.get(), sizeof(pri)), 0);
    }
}

TEST(ReadPulseSamples, BookkeepingOutsideTheRecordClearsEverything) {
    bytes in(8, 0x11);  // 2 samples
    for (std::int32_t rows : {-1, max_gates + 1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE("sample_rows " + std::to_string(rows));
        auto slot = std::make_unique<pri>();
        slot->iq[max_gates - 1][max_receivers - 1] = {3.0f, 3.0f};
        slot->iq[0][1] = {3.0f, 3.0f};
        slot->rx_chan = 1;
        slot->gate_count = 2;
        auto stream = fixture::byte_stream(in);
        ASSERT_EQ(read_pulse_samples(stream.get(), 0, 0, *slot, rows), 0);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(slot->iq[max_gates - 1][max_receivers - 1], std::complex<float>());
        EXPECT_EQ(slot->iq[0][1], std::complex<float>());
        EXPECT_EQ(slot->iq[1][0], std::complex<float>(4369.0f, 4369.0f));
    }
}

}  // namespace
}  // namespace sonde
