// ncdump, the netCDF library's own reader, as a judge of written files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sonde::fixture {

// Whether ncdump reads the header of `file`; a failure says when ncdump is
// not installed (Debian package netcdf-bin, which scripts/install-deps adds).
inline ::testing::AssertionResult ncdump_reads(const std::string& file) {
    if (std::system("command -v ncdump > /dev/null 2>&1") != 0)
        return ::testing::AssertionFailure() << "ncdump is not installed (package netcdf-bin): cannot check " << file;
    const std::string command = "ncdump -h '" + file + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << "ncdump cannot read " << file;
    return ::testing::AssertionSuccess();
}

}  // namespace sonde::fixture
