// The caller's part of misc_utils.hpp, which no installed module carries:
// the text routines that padconftext and padpulsetext need (a fixed-length
// text's length without trailing blanks, and the text itself without them,
// NUL bytes counting as blanks) and the parity tests of receiver numbers.
#include <sondeproc/records/misc_utils.hpp>

#include <algorithm>

namespace sonde {

std::int32_t lentrimnull(std::string_view text) {
    const std::size_t last = text.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos ? 0 : static_cast<std::int32_t>(last + 1);
}

std::string trimnull(std::string_view text) {
    std::string out(text.substr(0, static_cast<std::size_t>(lentrimnull(text))));
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

// The lowest bit decides, for negative numbers too (-3 is odd).
bool isodd(std::int32_t n) { return (n & 1) != 0; }
bool iseven(std::int32_t n) { return (n & 1) == 0; }

}  // namespace sonde
