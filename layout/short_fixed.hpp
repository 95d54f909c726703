// A short Fw.d field (w at most 8) of a single-precision value, written
// without branching on the value's digits: the hot fields of the ionogram
// table. The text is the layout's to the byte; values that need more than
// the fast path (NaN, infinities, magnitudes that fill the field with
// asterisks) go to the layout's own field writer.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "layout/layout.hpp"

namespace sonde {

namespace short_fixed_detail {

// The four decimal digits of each number below 10^4 as characters, the
// first in the lowest byte.
inline constexpr auto four_digits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        table[i] = (0x30u + i / 1000) | (0x30u + i / 100 % 10) << 8 | (0x30u + i / 10 % 10) << 16 |
                   (0x30u + i % 10) << 24;
    }
    return table;
}();

// The eight decimal digits of n < 10^8 as characters, the most significant
// in the lowest byte.
inline std::uint64_t eight_digits(std::uint32_t n) {
    const std::uint32_t high = n / 10000;
    return four_digits[high] | std::uint64_t{four_digits[n - high * 10000]} << 32;
}

inline std::uint64_t low_bytes(unsigned count) {
    return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

constexpr double power_of_10(unsigned d) { return d == 0 ? 1.0 : 10.0 * power_of_10(d - 1); }

}  // namespace short_fixed_detail

// Writes x in the W characters at `field` as the layout's FW.D does.
template <unsigned W, unsigned D>
void put_short_fixed(char* field, float x) {
    static_assert(W <= 8 && D >= 1 && D + 2 <= W, "a short field with decimals");
    using namespace short_fixed_detail;
    constexpr double scale = power_of_10(D);
    constexpr double limit = power_of_10(W - 1);  // n below it has at most W - 1 digits
    // A float times 10^D (D <= 8) is exact in double; below 2^52, adding
    // and taking off 2^52 rounds it to an integer, ties to even.
    const double scaled = std::fabs(static_cast<double>(x)) * scale;
    // The characters are assembled in an integer, first character lowest.
    if (std::endian::native != std::endian::little || !(scaled < limit)) {
        put_real_field(field, W, D, static_cast<double>(x));
        return;
    }
    const auto n = static_cast<std::uint32_t>((scaled + 0x1p52) - 0x1p52);
    const std::uint64_t digits = eight_digits(n);
    // Digits of n: eight less its leading zeros (n = 0 has none).
    const std::uint64_t values = digits ^ 0x3030303030303030ULL;
    const unsigned count = n == 0 ? 0u : 8u - static_cast<unsigned>(std::countr_zero(values)) / 8u;
    const unsigned whole = count > D ? count - D : 0u;
    const unsigned negative = std::signbit(x) ? 1u : 0u;
    // The zero before the point when nothing else stands there and it fits.
    const unsigned zero = whole == 0 && negative + 1 + D < W ? 1u : 0u;
    const unsigned length = negative + zero + whole + 1 + D;
    if (length > W) {
        std::memset(field, '*', W);
        return;
    }
    // The last W - 1 digits of n, then the point inserted before the D
    // decimals: the field's characters when all its whole digits show.
    const std::uint64_t last = digits >> (8 * (9 - W));
    const std::uint64_t before_point = low_bytes(W - 1 - D);
    std::uint64_t text =
        (last & before_point) | ((last & ~before_point) << 8) | (std::uint64_t{'.'} << (8 * (W - 1 - D)));
    // Blanks before the text, the sign on its first character.
    const unsigned start = W - length;
    const std::uint64_t lead = low_bytes(start + negative);
    const std::uint64_t blanks = (0x2020202020202020ULL & lead) + (std::uint64_t{negative * ('-' - ' ')} << (8 * start));
    text = (text & ~lead) | blanks;
    std::memcpy(field, &text, W);
}

}  // namespace sonde
