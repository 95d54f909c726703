/*
 * Trims fixed-length texts in which NUL bytes count as blanks, and tests integer parity by the low
 * bit.
 */
#include "records/misc_utils.hpp"

#include <algorithm>

namespace sonde {

std::int32_t lentrimnull(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    return static_cast<std::int32_t>(n);
}

std::string trimnull(std::string_view text) {
    std::string out(text.substr(0, static_cast<std::size_t>(lentrimnull(text))));
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

// Bit 0 decides parity for negative values as well, so -3 is odd.
bool isodd(std::int32_t n) { return (n & 1) != 0; }
bool iseven(std::int32_t n) { return (n & 1) == 0; }

}  // namespace sonde
