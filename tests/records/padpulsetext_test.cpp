/*
 * Checks that padpulsetext rewrites each NUL byte of a pulse table's user text as a blank and
 * leaves every other byte, blanks included, as it was.
 */
#include "records/padpulsetext.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace sonde {
namespace {

std::string padded_user(const std::string& text) {
    pct table{};
    // Copies exactly sizeof table.user bytes, so the text must be at least that long; every text
    // passed below is 64 bytes.
    std::memcpy(table.user, text.data(), sizeof table.user);
    padpulsetext(table);
    return std::string(table.user, sizeof table.user);
}

TEST(Padpulsetext, TurnsEveryNulIntoABlankAndKeepsTheRest) {
    const std::string with_nul = std::string("AB") + '\0' + "KL" + std::string(59, '\0');
    EXPECT_EQ(padded_user(with_nul), "AB KL" + std::string(59, ' '));

    const std::string plain = "station text, trailing blanks kept" + std::string(30, ' ');
    ASSERT_EQ(plain.size(), 64u);
    EXPECT_EQ(padded_user(plain), plain);

    EXPECT_EQ(padded_user(std::string(64, '\0')), std::string(64, ' '));
}

}  // namespace
}  // namespace sonde
