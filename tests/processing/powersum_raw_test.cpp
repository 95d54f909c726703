/*
 * Checks powersum_raw, which adds one pulse's power to an ionogram column straight from its raw
 * sample bytes, following a raw_sum_plan made by plan_raw_sum. One test decodes the same bytes
 * with getpulserec into a pri slot and sums them with powersum into column 1. It also sums the raw
 * bytes into column 2, then requires identical bits and equal receiver counts. The other test
 * checks the plan's byte count and that out-of-range receivers, gates or columns add nothing. Both
 * tests share one ionogram record made for the whole suite.
 */
#include "processing/powersum_raw.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_files.hpp"
#include "processing/powersum.hpp"
#include "records/getpulserec.hpp"
#include "records/ionogram_storage.hpp"

namespace sonde {
namespace {

// The slot comes from calloc, so it is released with free.
struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};

class PowerSumRaw : public ::testing::Test {
protected:
    // One record serves every test of the suite; teardown hands it back to an ionogram_handle,
    // which releases it.
    static void SetUpTestSuite() { record_ = make_ionogram().release(); }
    static void TearDownTestSuite() { ionogram_handle(record_).reset(); }
    static ionogram* record_;
};
ionogram* PowerSumRaw::record_ = nullptr;

// Sample bytes that reach every branch of the decoding: random words, zero
// samples, format-2 samples with zero mantissas under any exponent, one part
// zero, and the extreme words.
std::vector<unsigned char> random_samples(std::mt19937& gen, std::size_t count) {
    // pick splits the samples into 100 equal kinds: 5 are all zero, 5 take the format-2 pattern, 3
    // and 3 zero one half, and one each take the two extreme words.
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 99);
    std::vector<unsigned char> bytes;
    for (std::size_t s = 0; s < count; ++s) {
        unsigned char b[4];
        for (auto& x : b) x = static_cast<unsigned char>(byte(gen));
        const int kind = pick(gen);
        if (kind < 5) b[0] = b[1] = b[2] = b[3] = 0;
        if (kind >= 5 && kind < 10) b[0] = b[2] = 0, b[1] &= 0x0F, b[3] &= 0x0F;
        if (kind >= 10 && kind < 13) b[0] = b[1] = 0;
        if (kind >= 13 && kind < 16) b[2] = b[3] = 0;
        if (kind == 16) b[0] = 0x80, b[1] = 0x00, b[2] = 0x7F, b[3] = 0xFF;
        if (kind == 17) b[0] = b[1] = b[2] = b[3] = 0xFF;
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

rxbeam_array station_beams(std::string_view code, std::int32_t epoch) {
    rxbeam_array rxbeam;
    setrxbeams(code, epoch, rxbeam);
    return rxbeam;
}

// Every row of the station weight table, and weights of any value.
std::vector<rxbeam_array> all_beams(std::mt19937& gen) {
    std::vector<rxbeam_array> beams;
    for (const char* code : {"AA109", "BD840", "KI100", "SJJ18", "TZJ2J", "WI937", "XX000", "ZZ999"}) {
        beams.push_back(station_beams(code, 0));
    }
    // The same station at several epochs, two of them one second apart.
    for (std::int32_t epoch : {0, 1231398000, 1231398001, 1236664800}) beams.push_back(station_beams("JM91J", epoch));
    std::uniform_real_distribution<float> weight(-2.0f, 2.0f);
    rxbeam_array any;
    for (auto& beam : any) {
        for (auto& w : beam) w = {weight(gen), weight(gen)};
    }
    beams.push_back(any);
    return beams;
}

// The comparison is bitwise, so +0 and -0 count as different.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Every word format, receiver count, mask, flip, weight table and a spread of
// gate counts, odd ones and 4096 among them: the fused sum adds to its
// column exactly what getpulserec into a slot and powersum add to theirs.
// (The decoded values stay within 2^23 in magnitude, so no sum of a pulse
// can reach infinity or NaN.)
TEST_F(PowerSumRaw, MatchesDecodingIntoASlotAndPowersum) {
    std::mt19937 gen(1404);
    const std::vector<rxbeam_array> beams = all_beams(gen);
    std::unique_ptr<pri, free_deleter> slot(static_cast<pri*>(std::calloc(1, sizeof(pri))));
    std::uniform_real_distribution<float> start(0.0f, 1.0e6f);
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    const std::int32_t gate_counts[] = {1, 3, 7, 8, 9, 17, 64, 333, 4096};
    ionogram& record = *record_;
    int trial = 0;
    for (std::int32_t word_format = 0; word_format <= 3; ++word_format) {
        for (std::int32_t rx_chan = 1; rx_chan <= max_receivers; ++rx_chan) {
            for (int variant = 0; variant < 12; ++variant, ++trial) {
                // Adding the variant to the trial spreads the nine gate counts over formats and
                // receiver counts instead of repeating one fixed cycle.
                const std::int32_t gates = gate_counts[(trial + variant) % 9];
                // Variant 0 selects every receiver and variant 1 none; the other variants take
                // random masks.
                const std::int32_t mask = variant == 0 ? -1 : variant == 1 ? 0 : pick(gen);
                // Variant 2 sets every flip bit and each variant divisible by 3 sets none; the
                // others flip at random.
                const std::int32_t flip = variant == 2 ? -1 : variant % 3 == 0 ? 0 : pick(gen);
                // Even variants sum incoherently, odd ones coherently.
                const std::int32_t coherent = variant % 2;
                const rxbeam_array& rxbeam = beams[static_cast<std::size_t>(trial) % beams.size()];
                SCOPED_TRACE("format " + std::to_string(word_format) + " receivers " + std::to_string(rx_chan) +
                             " gates " + std::to_string(gates) + " variant " + std::to_string(variant));

                const raw_sum_plan plan = plan_raw_sum(coherent, mask, flip, word_format, rx_chan, gates, rxbeam);
                // The bytes run raw_sum_overread past the plan's samples; the next line checks
                // that the plan counts 4 bytes per receiver and gate.
                std::vector<unsigned char> bytes = random_samples(gen, plan.sample_bytes / 4 + raw_sum_overread / 4);
                ASSERT_EQ(plan.sample_bytes, static_cast<std::size_t>(4 * rx_chan * gates));

                // Columns 1 and 2 start from the same values.
                for (int g = 0; g < max_range_gates; ++g) {
                    for (auto* power : {record.total_power, record.O_mode_power, record.X_mode_power}) {
                        power[0][g] = power[1][g] = start(gen);
                    }
                }
                slot->rx_chan = rx_chan;
                slot->gate_count = gates;
                auto stream = fixture::byte_stream(bytes);
                // getpulserec must return 0 on a stream over the same bytes. powersum then adds
                // into column 1 and powersum_raw into column 2, and both must report the same
                // receiver count.
                ASSERT_EQ(getpulserec(stream.get(), flip, word_format, *slot), 0);
                const std::int32_t expected = powersum(coherent, mask, 1, *slot, rxbeam, record);
                EXPECT_EQ(powersum_raw(plan, bytes.data(), 2, record), expected);

                int differences = 0;
                for (int g = 0; g < max_range_gates; ++g) {
                    for (auto* power : {record.total_power, record.O_mode_power, record.X_mode_power}) {
                        differences += !same_bits(power[0][g], power[1][g]);
                    }
                }
                EXPECT_EQ(differences, 0);
            }
        }
    }
}

TEST_F(PowerSumRaw, NothingBeyondTheLimits) {
    const rxbeam_array rxbeam = station_beams("AA109", 0);
    // Every byte is 1, so any sum that ran would move the marker value.
    std::vector<unsigned char> bytes(4 * 8 * 16 + raw_sum_overread, 1);
    // Gate 1 of column 3, the column the in-range cases name, holds 7 as a marker.
    record_->total_power[2][0] = 7.0f;
    const struct {
        std::int32_t rx_chan, gates, kfrq;
        std::size_t sample_bytes;
    } cases[] = {
        {0, 16, 3, 0}, {-2, 16, 3, 0}, {4, 0, 3, 0}, {4, -1, 3, 0}, {9, 16, 3, 4 * 9 * 16}, {4, 16, 0, 4 * 4 * 16},
        {4, 16, 3001, 4 * 4 * 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rx_chan) + " " + std::to_string(c.gates) + " " + std::to_string(c.kfrq));
        // No receivers or no gates plan 0 bytes. Nine receivers, or a column of 0 or 3001, still
        // plan 4 bytes per receiver and gate, yet every case must sum nothing and return 0.
        const raw_sum_plan plan = plan_raw_sum(0, -1, 0, 0, c.rx_chan, c.gates, rxbeam);
        EXPECT_EQ(plan.sample_bytes, c.sample_bytes);
        EXPECT_EQ(powersum_raw(plan, bytes.data(), c.kfrq, *record_), 0);
        EXPECT_EQ(record_->total_power[2][0], 7.0f);
    }
}

}  // namespace
}  // namespace sonde
