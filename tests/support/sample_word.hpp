// One sample word of the raw file decoded as the format defines it.
#pragma once

#include <cmath>
#include <cstdint>

namespace sonde::fixture {

// Formats 0 and 1 (and any other but 2): a two's complement 16-bit
// integer. Format 2: the high 12 bits a two's complement mantissa m, the
// low 4 bits n, value m x 2^(12 - n).
inline float decode_sample_word(std::uint16_t word, int word_format) {
    const auto value = static_cast<std::int16_t>(word);
    if (word_format != 2) return static_cast<float>(value);
    return std::ldexp(static_cast<float>(value >> 4), 12 - (word & 0xF));
}

}  // namespace sonde::fixture
