/*
 * Tests padconftext on a decoded sct. It must turn every NUL byte inside a text member into a
 * blank, leave every other byte alone, and change nothing when called again. text_members lists
 * each text member's offset and length in the file image, and in_text tells whether an image
 * offset falls inside one.
 */
#include "records/padconftext.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

#include "tests/records/sct_fixture.hpp"

namespace sonde {
namespace {

using fixture::Image;

// Offset and length of each text member of the table, in file order.
constexpr std::array<std::pair<std::size_t, std::size_t>, 25> text_members{{
    {52, 128}, {188, 128},                                           // general
    {316, 64}, {380, 8}, {388, 32}, {436, 32 * 32}, {2488, 32},      // station
    {2532, 32}, {3360, 32}, {3392, 32}, {3424, 128},
    {3552, 64}, {3664, 64}, {11936, 64}, {20196, 128},               // timing
    {20324, 64}, {53180, 64}, {87056, 128},                          // frequency
    {87184, 64}, {87340, 32}, {88024, 128},                          // receiver
    {88152, 64}, {88232, 32}, {89300, 128},                          // exciter
    {89564, 512},                                                    // monitor
}};

bool in_text(std::size_t offset) {
    for (const auto& [start, length] : text_members) {
        if (offset >= start && offset < start + length) return true;
    }
    return false;
}

TEST(Padconftext, TurnsEveryTextNulIntoABlankAndNothingElse) {
    // Many NUL and blank bytes everywhere, numbers included.
    const Image before = fixture::random_bytes(sct_size, 21, {0, 0, ' ', 'a', 0xEE, '\t'});
    auto table = fixture::filled_record(0);
    decode_sct(before.data(), *table);

    padconftext(*table);
    const Image after = fixture::image_of(*table);
    for (std::size_t i = 0; i < sct_size; ++i) {
        // A byte becomes a blank only when it lies in a text member and was NUL; every other byte
        // must match the decoded image.
        const unsigned char expected = (in_text(i) && before[i] == 0) ? ' ' : before[i];
        ASSERT_EQ(after[i], expected) << "offset " << i;
    }

    // A second pass must leave the image exactly as the first pass made it.
    padconftext(*table);
    EXPECT_EQ(fixture::image_of(*table), after);
}

TEST(Padconftext, KeepsTheTextAfterItsFirstNul) {
    auto table = fixture::filled_record(' ');
    // NULs after the first one are blanked as well, so the inner "zw" stays, and an all-NUL member
    // becomes all blanks.
    std::memcpy(table->station.rx_name, "xy\0zw\0\0", 7);
    std::memset(table->monitor.user, 0, sizeof table->monitor.user);

    padconftext(*table);
    EXPECT_EQ(std::string(table->station.rx_name, 32), "xy zw" + std::string(27, ' '));
    EXPECT_EQ(std::string(table->monitor.user, 512), std::string(512, ' '));
}

}  // namespace
}  // namespace sonde
