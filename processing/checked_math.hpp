// Products of counts taken from a raw file, formed without overflow: a
// table may hold any 32-bit values, and three of them multiplied can leave
// even the 64-bit range.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace sonde {

// `value` is the product when it fits in 64 bits (`fits`); otherwise the
// 64-bit value nearest to it, of its sign.
struct wide_product {
    std::int64_t value = 1;
    bool fits = true;
};

constexpr wide_product checked_product(std::initializer_list<std::int64_t> factors) {
    wide_product p;
    bool negative = false;
    for (const std::int64_t f : factors) {
        if (f == 0) return {0, true};
        negative = negative != (f < 0);
        if (p.fits && __builtin_mul_overflow(p.value, f, &p.value)) p.fits = false;
    }
    if (!p.fits) {
        p.value = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return p;
}

}  // namespace sonde
