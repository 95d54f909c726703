// Error lines of the netCDF writer and reader: one line on standard error,
// the routine's prefix, then the text. A failed library call gives the
// library's text for its status, cut to 80 characters, trailing blanks
// dropped.
#pragma once

#include <netcdf.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace sonde {

inline std::string_view trim_blanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? text.substr(0, 0) : text.substr(0, end + 1);
}

inline void report_nc_error(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line.append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Reports a failed netCDF call; true when the call succeeded. `text_of` is
// the library's nc_strerror as the caller reaches the library.
inline bool check_nc_status(std::string_view prefix, int status, const char* (*text_of)(int)) {
    if (status == NC_NOERR) return true;
    report_nc_error(prefix, trim_blanks(std::string_view(text_of(status)).substr(0, 80)));
    return false;
}

}  // namespace sonde
