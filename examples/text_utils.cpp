// The caller's text routines that padconftext and padpulsetext need (no
// installed module carries them): a fixed-length text's length without
// trailing blanks, and the text itself without them, NUL bytes counting as
// blanks.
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

}  // namespace sonde
