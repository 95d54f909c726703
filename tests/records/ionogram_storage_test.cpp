#include "records/ionogram_storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "processing/initionogram.hpp"
#include "tests/processing/ionogram_fixture.hpp"

namespace sonde {
namespace {

TEST(IonogramStorage, FreshRecordIsZero) {
    const ionogram_handle record = make_ionogram();
    ASSERT_NE(record, nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(record.get());
    EXPECT_TRUE(
        std::all_of(bytes, bytes + sizeof(ionogram), [](unsigned char b) { return b == 0; }));
}

// Only the creation dates depend on when the set-up ran.
void blank_creation_dates(ionogram& record) {
    std::memset(record.date_created, 0, sizeof record.date_created);
    std::memset(record.date_modified, 0, sizeof record.date_modified);
    std::memset(record.date_issued, 0, sizeof record.date_issued);
}

// Fresh storage set up without zeroing its data arrays holds exactly what a
// reused record, earlier set up for another sounding and filled with data,
// holds once the set-up has zeroed them.
TEST(IonogramStorage, FreshAndReusedStorageGiveTheSameRecord) {
    const auto table = fixture::sounding_table();
    const ionogram_handle fresh = make_ionogram();
    initionogram(*table, "     ", range0_not_given, *fresh, true);

    const ionogram_handle reused = make_ionogram();
    auto other = fixture::sounding_table();
    other->timing.gate_count = 4096;
    other->frequency.base_steps = 3000;
    std::fill_n(other->frequency.drive_table, max_columns, 4.0f);
    initionogram(*other, "PM91J", 12.0f, *reused);
    for (auto array : {&ionogram::total_power, &ionogram::O_mode_power, &ionogram::X_mode_power,
                       &ionogram::doppler_mean, &ionogram::doppler_variance})
        std::fill_n(&(reused.get()->*array)[0][0], max_columns * max_range_gates, 42.0f);
    std::fill(std::begin(reused->Frequency), std::end(reused->Frequency), 3000.0f);
    reused->NumFrequency = 3000;
    std::memcpy(reused->mode, "configured", 10);
    initionogram(*table, "     ", range0_not_given, *reused, false);

    blank_creation_dates(*fresh);
    blank_creation_dates(*reused);
    EXPECT_EQ(std::memcmp(fresh.get(), reused.get(), sizeof(ionogram)), 0);
}

}  // namespace
}  // namespace sonde
