/*
 * Checks that clearpulserec zeroes frequency, time, range_step, the pulse and channel counts and
 * every iq sample of a pri. range_start, time_offset and the per-receiver results (amplitude,
 * phase, noise, peak and peak gate) keep the values they held.
 */
#include "records/clearpulserec.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <memory>

namespace sonde {
namespace {

TEST(Clearpulserec, ResetsHeaderAndSamplesOnly) {
    // Each field gets its own nonzero value, so a field that was cleared, or mixed up with
    // another, shows.
    auto rec = std::make_unique<pri>();
    rec->frequency = 1.0f;
    rec->ut_time = 2.0f;
    rec->range_start = 3.0f;
    rec->range_step = 4.0f;
    rec->time_offset = 5.0f;
    rec->pulse_count = 6;
    rec->pulse_number = 7;
    rec->rx_chan = 8;
    rec->gate_count = 9;
    for (auto& gate : rec->iq)
        for (auto& sample : gate) sample = {1.5f, -2.5f};
    rec->rx_amplitude[100][3] = 10.0f;
    rec->rx_phase[100][3] = 0.25f;
    rec->rx_noise[3] = -95.0f;
    rec->rx_peak[3] = -30.0f;
    rec->rx_peak_gate[3] = 40;

    clearpulserec(*rec);

    EXPECT_EQ(rec->frequency, 0.0f);
    EXPECT_EQ(rec->ut_time, 0.0f);
    EXPECT_EQ(rec->range_step, 0.0f);
    EXPECT_EQ(rec->pulse_count, 0);
    EXPECT_EQ(rec->pulse_number, 0);
    EXPECT_EQ(rec->rx_chan, 0);
    EXPECT_EQ(rec->gate_count, 0);
    for (const auto& gate : rec->iq)
        for (const auto& sample : gate) ASSERT_EQ(sample, std::complex<float>());

    // These members must come through the reset with their earlier values.
    EXPECT_EQ(rec->range_start, 3.0f);
    EXPECT_EQ(rec->time_offset, 5.0f);
    EXPECT_EQ(rec->rx_amplitude[100][3], 10.0f);
    EXPECT_EQ(rec->rx_phase[100][3], 0.25f);
    EXPECT_EQ(rec->rx_noise[3], -95.0f);
    EXPECT_EQ(rec->rx_peak[3], -30.0f);
    EXPECT_EQ(rec->rx_peak_gate[3], 40);
}

}  // namespace
}  // namespace sonde
