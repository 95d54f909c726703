// Text helpers for fixed-length texts (NUL bytes count as blanks) and the
// parity tests of receiver numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sonde {

// Length of `text` without trailing blanks, NUL bytes counted as blanks.
std::int32_t lentrimnull(std::string_view text);
// `text` with NUL bytes turned into blanks and trailing blanks removed.
std::string trimnull(std::string_view text);
bool isodd(std::int32_t n);
bool iseven(std::int32_t n);

}  // namespace sonde
