/*
 * Tests the byte image of the sounding configuration table. decode_sct reads little-endian words,
 * complex pairs and raw text bytes from fixed offsets into the record, and encode_sct writes them
 * back. A random image must come out of a decode and encode unchanged, byte for byte.
 */
#include "records/sct_image.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>

#include "tests/records/sct_fixture.hpp"

namespace sonde {
namespace {

using fixture::Image;

TEST(SctImage, NumbersAreLittleEndianWordsAndTextsBytes) {
    Image image(sct_size, 0);
    const auto put = [&](std::size_t offset, std::initializer_list<unsigned char> bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(4, {0xDC, 0x5F, 0x01, 0x00});     // 90076
    put(16, {0x9A, 0x99, 0x99, 0x3F});    // 1.2f
    put(3356, {0xFE, 0xFF, 0xFF, 0xFF});  // -2
    // data_baud(2): real 1.0 (0x3F800000), imaginary -2.0 (0xC0000000)
    put(3728 + 8, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0});
    put(380, {'A', 'B', 0x00, 'C'});
    put(89564 + 511, {'z'});

    auto table = fixture::filled_record(0);
    // The record already holds a decoded all-zero image, so each checked member can only take its
    // value from this image.
    decode_sct(image.data(), *table);
    EXPECT_EQ(table->sounding_table_size, 90076);
    EXPECT_EQ(table->struct_version, 1.2f);
    EXPECT_EQ(table->station.rf_control, -2);
    // Index 1 here is data_baud(2) of the comment above: the elements are 8 bytes apart from
    // offset 3728, so index 1 starts at 3736.
    EXPECT_EQ(table->timing.data_baud[1], std::complex<float>(1.0f, -2.0f));
    // The NUL inside the text stays a byte of the field: decoding does not end the text there.
    EXPECT_EQ(std::memcmp(table->station.ursi_id, "AB\0C\0\0\0\0", 8), 0);
    EXPECT_EQ(table->monitor.user[511], 'z');
}

TEST(SctImage, EncodeAfterDecodeGivesTheSameBytes) {
    // Random bytes include NaN patterns: they must survive bit for bit.
    const Image image = fixture::random_bytes(sct_size, 7);
    auto table = fixture::filled_record(0);
    decode_sct(image.data(), *table);
    EXPECT_EQ(fixture::image_of(*table), image);
}

}  // namespace
}  // namespace sonde
