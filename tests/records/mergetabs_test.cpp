#include "records/mergetabs.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <limits>
#include <memory>

namespace sonde {
namespace {

struct merge_fixture : ::testing::Test {
    std::unique_ptr<sct> conf = std::make_unique<sct>();
    pct pulse{};
    std::unique_ptr<pri> rec = std::make_unique<pri>();

    void SetUp() override {
        conf->receiver.rx_chan = 4;
        conf->timing.gate_count = 512;
        conf->timing.gate_step = 1.5f;     // us
        conf->timing.gate_start = 30.25f;  // us
        conf->timing.pri = 5000.0f;        // us
        conf->frequency.pulse_count = 16;
        pulse.frequency = 2500.5f;
        pulse.record_id = 1;
        pulse.pulse_id = 0;
        pulse.pri_ut = 43200.001;
    }
};

TEST_F(merge_fixture, FillsTheHeader) {
    mergetabs(*conf, pulse, 123.0f, *rec);
    EXPECT_EQ(rec->rx_chan, 4);
    EXPECT_EQ(rec->gate_count, 512);
    EXPECT_EQ(rec->range_step, 1500.0f);
    EXPECT_EQ(rec->range_start, 30250.0f);
    EXPECT_EQ(rec->frequency, 2500.5f);
    EXPECT_EQ(rec->pulse_count, 16);
    EXPECT_EQ(rec->pulse_number, 1);  // pulse_id counts from 0
    EXPECT_EQ(rec->time_offset, 0.0f);  // record 1 starts the time axis
    // The float spacing at 43200 is 2^-8, so 43200.001 rounds down to 43200.
    EXPECT_EQ(rec->ut_time, 43200.0f);
}

TEST_F(merge_fixture, TimeOffsetCountsRecordsBefore) {
    pulse.record_id = 3;
    mergetabs(*conf, pulse, 0.0f, *rec);
    EXPECT_EQ(rec->time_offset, 5000.0f * 1000.0f * 2.0f);
}

TEST_F(merge_fixture, TimeOffsetIsRoundedToSinglePrecisionOnce) {
    // pri = 1 + 2^-23, record 4: the exact product 3000 + 3000 x 2^-23 =
    // 3000.00035763 lies 1.46 float steps (2^-12) above 3000 and rounds to
    // 3000 + 2^-12. Rounding after each factor would give 1000 + 2 x 2^-14,
    // times 3 = 3000 + 1.5 steps, a tie that rounds to 3000 + 2 x 2^-12.
    conf->timing.pri = 1.0f + 0x1p-23f;
    pulse.record_id = 4;
    mergetabs(*conf, pulse, 0.0f, *rec);
    EXPECT_EQ(rec->time_offset, 3000.0f + 0x1p-12f);
}

TEST_F(merge_fixture, ExtremeIdsDoNotOverflow) {
    pulse.pulse_id = std::numeric_limits<std::int32_t>::max();
    pulse.record_id = std::numeric_limits<std::int32_t>::min();
    mergetabs(*conf, pulse, 0.0f, *rec);
    EXPECT_EQ(rec->pulse_number, std::numeric_limits<std::int32_t>::min());
    // 5e6 ns x (-2^31 - 1), formed in double.
    EXPECT_EQ(rec->time_offset, static_cast<float>(5.0e6 * -2147483649.0));
}

TEST_F(merge_fixture, WritesNothingButTheHeader) {
    rec->iq[0][0] = {7.0f, -7.0f};
    rec->iq[max_gates - 1][max_receivers - 1] = {1.0f, 2.0f};
    rec->rx_amplitude[5][2] = 3.0f;
    rec->rx_phase[5][2] = 0.5f;
    rec->rx_noise[1] = -90.0f;
    rec->rx_peak[1] = -20.0f;
    rec->rx_peak_gate[1] = 77;
    mergetabs(*conf, pulse, 0.0f, *rec);
    EXPECT_EQ(rec->iq[0][0], std::complex<float>(7.0f, -7.0f));
    EXPECT_EQ(rec->iq[max_gates - 1][max_receivers - 1], std::complex<float>(1.0f, 2.0f));
    EXPECT_EQ(rec->rx_amplitude[5][2], 3.0f);
    EXPECT_EQ(rec->rx_phase[5][2], 0.5f);
    EXPECT_EQ(rec->rx_noise[1], -90.0f);
    EXPECT_EQ(rec->rx_peak[1], -20.0f);
    EXPECT_EQ(rec->rx_peak_gate[1], 77);
}

}  // namespace
}  // namespace sonde
