/*
 * Tests clearpulsetab on a pct whose bytes are all 0x5A. Every field becomes zero, user becomes
 * "null" padded with blanks, and aux_id1 keeps its value.
 */
#include "records/clearpulsetab.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace sonde {
namespace {

TEST(Clearpulsetab, ResetsEveryFieldButAuxId1) {
    pct table;
    // Any byte the reset skipped would still read 0x5A, which none of the expected values holds.
    std::memset(&table, 0x5A, sizeof table);
    table.aux_id1 = 4242;
    clearpulsetab(table);

    EXPECT_EQ(table.aux_id1, 4242);
    EXPECT_EQ(table.record_id, 0);
    EXPECT_EQ(table.pri_ut, 0.0);
    EXPECT_EQ(table.pri_time_offset, 0.0);
    EXPECT_EQ(table.base_id, 0);
    EXPECT_EQ(table.pulse_id, 0);
    EXPECT_EQ(table.repeat_id, 0);
    EXPECT_EQ(table.aux_id2, 0);
    EXPECT_EQ(table.frequency, 0.0f);
    EXPECT_EQ(table.nco_tune_word, 0);
    EXPECT_EQ(table.drive_attenuation, 0.0f);
    EXPECT_EQ(table.pa_flags, 0);
    EXPECT_EQ(table.pa_forward_power, 0.0f);
    EXPECT_EQ(table.pa_reflected_power, 0.0f);
    EXPECT_EQ(table.pa_vswr, 0.0f);
    EXPECT_EQ(table.pa_temperature, 0.0f);
    EXPECT_EQ(table.proc_range_count, 0);
    EXPECT_EQ(table.proc_noise_level, 0.0f);
    // All of user is compared: "null" and then 60 blanks, with no terminator.
    EXPECT_EQ(std::string(table.user, sizeof table.user), "null" + std::string(60, ' '));
}

}  // namespace
}  // namespace sonde
