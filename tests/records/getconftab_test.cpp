#include "records/getconftab.hpp"

#include <gtest/gtest.h>

#include <array>

#include "records/clearconftab.hpp"
#include "tests/records/sct_fixture.hpp"
#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

using fixture::Image;

// The image a record filled with 0xEE has after a reset: what a read that
// delivers no byte must leave.
Image reset_image_of_filled_record() {
    auto table = fixture::filled_record(0xEE);
    clearconftab(*table);
    return fixture::image_of(*table);
}

TEST(Getconftab, ShortReadKeepsTheBytesThatArrivedOverTheResetImage) {
    // 186 bytes end inside decimation_threshold, a kept member: its first
    // half comes from the file, its second half keeps the record's 0xEE.
    for (std::size_t size : {std::size_t{0}, std::size_t{186}, sct_size - 1}) {
        SCOPED_TRACE(size);
        const Image file = fixture::random_bytes(size, 11);
        const auto raw = fixture::byte_stream(file);
        ASSERT_NE(raw, nullptr);
        auto table = fixture::filled_record(0xEE);

        EXPECT_EQ(getconftab(raw.get(), *table), 1);
        Image expected = reset_image_of_filled_record();
        std::copy(file.begin(), file.end(), expected.begin());
        EXPECT_EQ(fixture::image_of(*table), expected);
        }
}

TEST(Getconftab, OneByteShortLeavesTheLastUserByteBlank) {
    const auto raw = fixture::byte_stream(Image(sct_size - 1, 'u'));
    ASSERT_NE(raw, nullptr);
    auto table = fixture::filled_record(0);
    EXPECT_EQ(getconftab(raw.get(), *table), 1);
    EXPECT_EQ(table->monitor.user[510], 'u');
    EXPECT_EQ(table->monitor.user[511], ' ');
}

TEST(Getconftab, ReadsTheWholeTableWhateverItsHeaderSays) {
    // magic, sounding_table_size 100 and struct_version are taken as they
    // come; the read is sct_size bytes and stops right behind them.
    Image file = fixture::random_bytes(sct_size + 3, 5);
    const std::array<unsigned char, 8> header{0x01, 0x02, 0x03, 0x04, 100, 0, 0, 0};
    std::copy(header.begin(), header.end(), file.begin());
    const auto raw = fixture::byte_stream(file);
    ASSERT_NE(raw, nullptr);
    auto table = fixture::filled_record(0);

    EXPECT_EQ(getconftab(raw.get(), *table), 0);
    EXPECT_EQ(table->magic, 0x04030201);
    EXPECT_EQ(table->sounding_table_size, 100);
    EXPECT_EQ(fixture::image_of(*table), Image(file.begin(), file.begin() + sct_size));
    EXPECT_EQ(std::ftell(raw.get()), static_cast<long>(sct_size));
}

TEST(Getconftab, ExactSizeFileLeavesTheStreamAtItsEnd) {
    const auto raw = fixture::byte_stream(fixture::random_bytes(sct_size, 3));
    ASSERT_NE(raw, nullptr);
    auto table = fixture::filled_record(0);
    EXPECT_EQ(getconftab(raw.get(), *table), 0);
    EXPECT_EQ(std::fgetc(raw.get()), EOF);
}

TEST(Getconftab, UnreadableOrMissingStreamFailsWithAResetRecord) {
    std::FILE* write_only = std::fopen("/dev/null", "w");
    ASSERT_NE(write_only, nullptr);
    for (std::FILE* raw : {write_only, static_cast<std::FILE*>(nullptr)}) {
        auto table = fixture::filled_record(0xEE);
        EXPECT_EQ(getconftab(raw, *table), 1);
        EXPECT_EQ(fixture::image_of(*table), reset_image_of_filled_record());
    }
    std::fclose(write_only);
}

}  // namespace
}  // namespace sonde
