// Writes one ionogram netCDF file (classic format) from the ionogram record.
#pragma once

#include <string_view>

#include "records/ionogram.hpp"

namespace sonde {

// Writes `record` to the file `netcdfile` (trailing blanks are not part of
// the name), replacing a file of that name. Every failed netCDF call is
// reported in one line on standard error and the writer goes on with what
// the library still accepts. Returns true when the file is complete: every
// call succeeded but perhaps a dimension definition (a refused dimension
// that a variable needs fails that variable's definition in turn). A record
// beyond the format's limits (NumRange, NumFrequency, sounding_table_size)
// is refused with one line before any file is created, and gives false. A
// negative sounding_table_size is within them: the file is written without
// the SCT block (its dimension and variable are refused and reported) and
// is incomplete.
bool write_netcdf3(std::string_view netcdfile, const ionogram& record);

}  // namespace sonde
