/*
 * Checks powersum, which adds the power of one pulse's gates to a column of an ionogram record. It
 * adds the total, summed per receiver or coherently, and two beams weighted by rxbeam, which land
 * in the O-mode and X-mode arrays. Small cases fix the arithmetic, the receiver mask and the gate
 * and column limits with hand-worked numbers. The last test runs random slots through
 * reference_powersum, a plain loop in the required order of operations, and asks for identical
 * bits. All tests share one suite-wide record and number columns and gates from 1, as kfrq does.
 */
#include "processing/powersum.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <random>

#include "records/ionogram_storage.hpp"

namespace sonde {
namespace {

struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};
using pri_handle = std::unique_ptr<pri, free_deleter>;

pri_handle make_slot(std::int32_t rx_chan, std::int32_t gate_count) {
    // calloc zeroes every sample of the slot, so any gate or receiver a test does not set holds 0.
    pri_handle slot(static_cast<pri*>(std::calloc(1, sizeof(pri))));
    slot->rx_chan = rx_chan;
    slot->gate_count = gate_count;
    return slot;
}

class PowerSum : public ::testing::Test {
protected:
    static void SetUpTestSuite() { record_ = make_ionogram().release(); }
    static void TearDownTestSuite() { ionogram_handle(record_).reset(); }

    ionogram& record() { return *record_; }
    // kfrq and gate count from 1, as powersum's column argument does, while the record's arrays
    // count from 0.
    float total(int kfrq, int gate) { return record_->total_power[kfrq - 1][gate - 1]; }
    float o_mode(int kfrq, int gate) { return record_->O_mode_power[kfrq - 1][gate - 1]; }
    float x_mode(int kfrq, int gate) { return record_->X_mode_power[kfrq - 1][gate - 1]; }
    // Resets the first gates of one column in all three arrays, so a test's additions can be read
    // against a known start.
    void set_column(int kfrq, int gates, float value) {
        const auto c = static_cast<std::size_t>(kfrq - 1);
        for (int g = 0; g < gates; ++g) {
            record_->total_power[c][g] = value;
            record_->O_mode_power[c][g] = value;
            record_->X_mode_power[c][g] = value;
        }
    }

    static ionogram* record_;
};
ionogram* PowerSum::record_ = nullptr;

rxbeam_array beams(std::string_view code) {
    rxbeam_array rxbeam;
    setrxbeams(code, 0, rxbeam);
    return rxbeam;
}

TEST_F(PowerSum, IncoherentAndCoherentTotals) {
    auto slot = make_slot(2, 1);
    slot->iq[0][0] = {3, 4};
    slot->iq[0][1] = {-3, -4};
    const rxbeam_array rxbeam = beams("AA109");
    set_column(5, 1, 1.0f);
    // (3,4) and (-3,-4) each add 25, so incoherently gate 1 gains 50. Coherently their sum is
    // (0,0), so gate 1 stays at 51.
    EXPECT_EQ(powersum(0, 3, 5, *slot, rxbeam, record()), 2);
    EXPECT_EQ(total(5, 1), 1.0f + 50.0f);
    EXPECT_EQ(powersum(1, 3, 5, *slot, rxbeam, record()), 2);
    EXPECT_EQ(total(5, 1), 51.0f);
}

TEST_F(PowerSum, BeamsWeighTheReceivers) {
    // AA109: receiver 1 weighs 1 in both beams, receiver 2 -1 in beam 1 and
    // 1 in beam 2.
    auto slot = make_slot(2, 1);
    slot->iq[0][0] = {1, 0};
    slot->iq[0][1] = {1, 0};
    set_column(6, 1, 0.0f);
    // Beam 1 is (1,0) - (1,0) = 0, and beam 2 is (2,0) with power 4.
    powersum(0, 3, 6, *slot, beams("AA109"), record());
    EXPECT_EQ(o_mode(6, 1), 0.0f);
    EXPECT_EQ(x_mode(6, 1), 4.0f);

    // BD840: receiver 2 weighs -i in beam 1 and +i in beam 2, unconjugated:
    // B1 = (1,2) + (3,4)(-i) = (5,-1), B2 = (1,2) + (3,4)(+i) = (-3,5).
    slot->iq[0][0] = {1, 2};
    slot->iq[0][1] = {3, 4};
    set_column(6, 1, 0.0f);
    powersum(0, 3, 6, *slot, beams("BD840"), record());
    EXPECT_EQ(o_mode(6, 1), 26.0f);
    EXPECT_EQ(x_mode(6, 1), 34.0f);
    // The total is 1 + 4 + 9 + 16 = 30, whatever the weights.
    EXPECT_EQ(total(6, 1), 30.0f);
}

TEST_F(PowerSum, SumsAreSinglePrecisionInTheWrittenOrder) {
    const float big = 16777216.0f;  // 2^24: adding 1 is lost, adding 2 is not
    auto slot = make_slot(2, 1);
    // P = ((0 + 4096^2) + 0) + 1) + 1 stays 2^24; per-receiver grouping
    // (I*I + Q*Q) would give 2^24 + 2.
    slot->iq[0][0] = {4096, 0};
    slot->iq[0][1] = {1, 1};
    set_column(7, 1, 0.0f);
    powersum(0, 3, 7, *slot, beams("AA109"), record());
    EXPECT_EQ(total(7, 1), big);

    // One receiver with (1,1) on columns holding 2^24: the coherent total
    // adds Re^2 and then Im^2 (each lost), a beam power adds Re^2 + Im^2 = 2.
    set_column(7, 1, big);
    // Mask 2 leaves only receiver 2, the (1,1) one.
    powersum(1, 2, 7, *slot, beams("AA109"), record());
    EXPECT_EQ(total(7, 1), big);
    EXPECT_EQ(o_mode(7, 1), big + 2.0f);
    EXPECT_EQ(x_mode(7, 1), big + 2.0f);
}

TEST_F(PowerSum, MaskAndReceiverCountSelect) {
    auto slot = make_slot(4, 1);
    for (int r = 0; r < 8; ++r) slot->iq[0][r] = {static_cast<float>(r + 1), 0};
    const rxbeam_array rxbeam = beams("AA109");
    const struct {
        std::int32_t mask;
        std::int32_t count;
        float total;  // sum of (r+1)^2 over the receivers summed
    } cases[] = {
        {0, 0, 0.0f},           // nobody
        {0xF0, 0, 0.0f},        // receivers 5-8 only, above rx_chan
        {0b0101, 2, 1 + 9},     // receivers 1 and 3
        {-1, 4, 1 + 4 + 9 + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        set_column(8, 1, 0.0f);
        // The returned count is the number of receivers below rx_chan whose mask bit is set.
        EXPECT_EQ(powersum(0, c.mask, 8, *slot, rxbeam, record()), c.count);
        EXPECT_EQ(total(8, 1), c.total);
    }
}

TEST_F(PowerSum, OnlyTheSlotsGatesAreTouched) {
    const rxbeam_array rxbeam = beams("AA109");
    // A gate count of zero or below adds nothing, although the slot's first gate holds a sample.
    for (std::int32_t gates : {0, -3}) {
        auto slot = make_slot(8, gates);
        slot->iq[0][0] = {1, 1};
        set_column(9, 2, 5.0f);
        EXPECT_EQ(powersum(0, 0xFF, 9, *slot, rxbeam, record()), 0);
        EXPECT_EQ(total(9, 1), 5.0f);
    }
    // 13 gates of (1,0) on one receiver: gates 1 to 13 add 1, gate 14 keeps
    // its value although the slot holds samples there.
    auto slot = make_slot(1, 13);
    for (int g = 0; g < 20; ++g) slot->iq[g][0] = {1, 0};
    set_column(9, 20, 5.0f);
    EXPECT_EQ(powersum(0, 1, 9, *slot, rxbeam, record()), 1);
    for (int g = 1; g <= 13; ++g) EXPECT_EQ(total(9, g), 6.0f) << g;
    EXPECT_EQ(total(9, 14), 5.0f);
    EXPECT_EQ(o_mode(9, 14), 5.0f);
    EXPECT_EQ(x_mode(9, 14), 5.0f);
}

TEST_F(PowerSum, ColumnOutsideTheRecordAddsNothing) {
    auto slot = make_slot(1, 1);
    slot->iq[0][0] = {1, 0};
    // 0 and -1 lie before the first column and 3001 lies outside the record; each must return 0.
    for (std::int32_t kfrq : {0, -1, 3001}) {
        EXPECT_EQ(powersum(0, 1, kfrq, *slot, beams("AA109"), record()), 0);
    }
}

// The sum as written, gate by gate and receiver by receiver.
std::int32_t reference_powersum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t kfrq,
                                const pri& slot, const rxbeam_array& rxbeam, ionogram& record) {
    // n restarts at each gate, so the result is the count for the last gate, and 0 when there is
    // no gate.
    std::int32_t n = 0;
    for (std::int32_t g = 0; g < slot.gate_count; ++g) {
        n = 0;
        float p = 0, zr = 0, zi = 0, b1r = 0, b1i = 0, b2r = 0, b2i = 0;
        for (std::int32_t r = 0; r < slot.rx_chan; ++r) {
            // Mask bit r selects receiver r + 1; bits from rx_chan up are never reached.
            if (((rx_mask >> r) & 1) == 0) continue;
            ++n;
            const float i = slot.iq[g][r].real(), q = slot.iq[g][r].imag();
            const std::complex<float> w1 = rxbeam[0][r], w2 = rxbeam[1][r];
            zr = zr + i;
            zi = zi + q;
            // This evaluates left to right as (p + i*i) + q*q; forming i*i + q*q first can round
            // differently, as SumsAreSinglePrecisionInTheWrittenOrder shows.
            p = p + i * i + q * q;
            // The weight multiplies the sample unconjugated: (i + jq)(wr + jwi) = (i wr - q wi) +
            // j(i wi + q wr).
            b1r = b1r + (i * w1.real() - q * w1.imag());
            b1i = b1i + (i * w1.imag() + q * w1.real());
            b2r = b2r + (i * w2.real() - q * w2.imag());
            b2i = b2i + (i * w2.imag() + q * w2.real());
        }
        float& t = record.total_power[kfrq - 1][g];
        // The coherent total adds the square of the summed real part and then that of the
        // imaginary part, rounding after each.
        t = coherent == 0 ? t + p : t + zr * zr + zi * zi;
        // A beam's power is formed first and then added in one step.
        record.O_mode_power[kfrq - 1][g] += b1r * b1r + b1i * b1i;
        record.X_mode_power[kfrq - 1][g] += b2r * b2r + b2i * b2i;
    }
    return n;
}

// Equal bit patterns, or both NaN (which NaN an operation passes on may
// depend on the order of its operands).
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

TEST_F(PowerSum, MatchesThePlainLoopBitForBit) {
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<float> sample(-40000.0f, 40000.0f);
    std::uniform_real_distribution<float> weight(-2.0f, 2.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const float specials[] = {0.0f, -0.0f, 1.0e-42f, 3.0e38f, -3.0e38f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    auto random_value = [&](bool with_specials) {
        // With specials on, about 3 values in 100 are specials, picked from all seven.
        return with_specials && pick(gen) < 3 ? specials[pick(gen) % 7] : sample(gen);
    };

    // The station tables' weights: the products need no multiplication.
    const std::complex<float> units[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 0}};

    auto slot = make_slot(8, 0);
    const std::int32_t gate_counts[] = {1, 7, 8, 9, 63, 64, 65, 130, 1000, 4096};
    int trial = 0;
    for (std::int32_t gates : gate_counts) {
        // Variants 0 and 6 to 9 take unit weights; 4 to 7 add infinities,
        // NaNs and values whose squares overflow to the samples.
        for (int variant = 0; variant < 10; ++variant, ++trial) {
            SCOPED_TRACE("gates " + std::to_string(gates) + " variant " + std::to_string(variant));
            const bool with_specials = variant >= 4 && variant < 8;
            slot->gate_count = gates;
            // rx_chan ranges from 0 to 8, from no receiver to all eight.
            slot->rx_chan = static_cast<std::int32_t>(pick(gen) % 9);
            for (int g = 0; g < max_gates; ++g) {
                for (auto& s : slot->iq[g]) s = {random_value(with_specials), random_value(with_specials)};
            }
            rxbeam_array rxbeam;
            for (auto& beam : rxbeam) {
                for (auto& w : beam) w = {weight(gen), weight(gen)};
            }
            // Variant 0 takes BD840's station weights, and variants 6 to 9 replace the random
            // weights with units.
            if (variant == 0) rxbeam = beams("BD840");
            if (variant >= 6) {
                for (auto& beam : rxbeam) {
                    for (auto& w : beam) w = units[pick(gen) % 5];
                }
            }
            // Variant 1 selects every receiver; the others take a random 32-bit mask.
            const std::int32_t mask = variant == 1 ? -1 : static_cast<std::int32_t>(gen());
            const std::int32_t coherent = variant % 2;

            // Columns 10 and 11 start from the same random values.
            for (int g = 0; g < max_gates; ++g) {
                const float t = sample(gen), o = sample(gen), x = sample(gen);
                record().total_power[9][g] = record().total_power[10][g] = t;
                record().O_mode_power[9][g] = record().O_mode_power[10][g] = o;
                record().X_mode_power[9][g] = record().X_mode_power[10][g] = x;
            }
            const std::int32_t summed = powersum(coherent, mask, 10, *slot, rxbeam, record());
            EXPECT_EQ(summed, reference_powersum(coherent, mask, 11, *slot, rxbeam, record()));
            // summed_receivers must give the same count for the same mask, column and slot.
            EXPECT_EQ(summed_receivers(mask, 10, *slot), summed);
            int differences = 0;
            for (int g = 0; g < max_gates; ++g) {
                // same is used rather than ==, so two NaNs match while +0 and -0 do not.
                differences += !same(total(10, g + 1), total(11, g + 1));
                differences += !same(o_mode(10, g + 1), o_mode(11, g + 1));
                differences += !same(x_mode(10, g + 1), x_mode(11, g + 1));
            }
            EXPECT_EQ(differences, 0);
        }
    }
}

}  // namespace
}  // namespace sonde
