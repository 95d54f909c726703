/*
 * Tests clearconftab, which resets an sct record to its defaults. The fixture fills a record with
 * the byte 0xEE, resets it, and keeps both the record and its byte image from fixture::image_of.
 * The tests check the image byte by byte against the members that are kept, then the header bytes,
 * numeric defaults reached through the struct, and blank-padded default texts at fixed image
 * offsets.
 */
#include "records/clearconftab.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "tests/records/sct_fixture.hpp"
#include "tests/support/text.hpp"

namespace sonde {
namespace {

using fixture::Image;
using fixture::padded;

// The bytes of `image` from `offset` on, as text.
std::string text_at(const Image& image, std::size_t offset, std::size_t length) {
    // Copies the bytes in [offset, offset + length). The caller must keep that range inside the
    // image.
    return {image.begin() + static_cast<std::ptrdiff_t>(offset),
            image.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

// The byte ranges the reset leaves alone: 8 bytes from offset 180, and the drive table of 8192
// four-byte values from offset 54288.
constexpr std::size_t decimation_offset = 180, decimation_bytes = 8;
constexpr std::size_t drive_table_offset = 54288, drive_table_bytes = 8192 * 4;

// True when the offset falls into either range above, with the end of each range excluded.
bool in_kept_member(std::size_t offset) {
    return (offset >= decimation_offset && offset < decimation_offset + decimation_bytes) ||
           (offset >= drive_table_offset && offset < drive_table_offset + drive_table_bytes);
}

class ResetOfFilledRecord : public ::testing::Test {
protected:
    // Runs again for each TEST_F, so every test gets its own filled and reset record.
    void SetUp() override {
        table = fixture::filled_record(0xEE);
        clearconftab(*table);
        image = fixture::image_of(*table);
    }
    std::unique_ptr<sct> table;
    Image image;
};

// ASSERT stops at the first wrong byte and reports its offset, so one bad member does not flood
// the output.
TEST_F(ResetOfFilledRecord, KeepsExactlyTheThreeKeptMembers) {
    // No default holds the byte 0xEE, so a member left alone shows it.
    for (std::size_t i = 0; i < sct_size; ++i) {
        if (in_kept_member(i)) {
            ASSERT_EQ(image[i], 0xEE) << "offset " << i;
        } else {
            ASSERT_NE(image[i], 0xEE) << "offset " << i;
        }
    }
}

TEST_F(ResetOfFilledRecord, ImageBeginsWithTheDefaultHeader) {
    const Image head{0x00, 0x5A, 0x56, 0x54, 0xDC, 0x5F, 0x01, 0x00,  // magic, 90076
                     0, 0, 0, 0, 0, 0, 0, 0,                          // table sizes
                     0x9A, 0x99, 0x99, 0x3F, 0xB2, 0x07, 0x00, 0x00}; // 1.2, 1970
    // Only the first 24 bytes are compared: magic, version number, table sizes, struct version and
    // start year.
    EXPECT_EQ(Image(image.begin(), image.begin() + 24), head);
}

// Array members are checked at their last element, as far as possible from where they start.
TEST_F(ResetOfFilledRecord, NumbersTakeTheirDefaults) {
    EXPECT_EQ(table->magic, 0x54565A00);
    EXPECT_EQ(table->station.rf_control, -1);
    EXPECT_EQ(table->struct_version, 1.2f);
    EXPECT_EQ(table->start_year, 1970);
    EXPECT_EQ(table->start_daynumber, 1);
    EXPECT_EQ(table->start_month, 1);
    EXPECT_EQ(table->start_day, 1);
    EXPECT_EQ(table->start_hour, 0);
    EXPECT_EQ(table->start_epoch, 0);
    EXPECT_EQ(table->timing.cal_baud[1023], std::complex<float>(0.0f, 0.0f));
    EXPECT_EQ(table->frequency.base_table[8191], 0.0f);
    EXPECT_EQ(table->exciter.coefficients[255], 0);
    EXPECT_EQ(table->exciter.analog_delay, 0.0f);
    EXPECT_EQ(table->monitor.exciter_status[1], 0);
}

TEST_F(ResetOfFilledRecord, TextsHoldTheirWordThenBlanks) {
    struct Case {
        std::size_t offset, length;
        std::string_view word;
    };
    // Each text field must hold its word followed by blanks up to its full length, with no NUL
    // terminator. For example, the 8 bytes at 380 read "XX000" followed by three blanks.
    const std::array cases{
        Case{52, 128, "Dummy Test Header"},   Case{188, 128, "blank"},
        Case{316, 64, "/dev/null"},           Case{380, 8, "XX000"},
        Case{388, 32, "undefined"},           Case{2488, 32, "unknown"},
        Case{2532, 32, "none"},               Case{3392, 32, "unknown"},
        Case{11936, 64, "/dev/null"},         Case{53180, 64, "/dev/null"},
        Case{87340, 32, "unknown"},           Case{88232, 32, "unknown"},
        Case{89300, 128, "blank"},            Case{89564, 512, "blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(text_at(image, c.offset, c.length), padded(c.word, c.length));
    }
    // 32 antenna names of 32 bytes each follow one another from offset 436, so antenna a + 1
    // starts at 436 + 32 a; antenna 2, for example, starts at 468.
    for (std::size_t a = 0; a < 32; ++a) {
        EXPECT_EQ(text_at(image, 436 + 32 * a, 32), padded("none", 32)) << "antenna " << a + 1;
    }
}

}  // namespace
}  // namespace sonde
