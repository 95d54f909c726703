// Writes one ionogram netCDF file (classic format) from the ionogram record.
#pragma once

#include <string_view>

#include "records/ionogram.hpp"

namespace sonde {

// Writes `record` to the file `netcdfile` (trailing blanks are not part of
// the name). Every failed netCDF call is reported in one line on standard
// error and the writer goes on with what the library still accepts. Returns
// true when the file is complete: every call succeeded but perhaps a
// dimension definition (a refused dimension that a variable needs fails that
// variable's definition in turn). The file is written under a temporary name
// beside it and replaces a file of that name only when complete; otherwise
// the temporary file is removed and an earlier file stays as it was. A name
// that exists and is no regular file, a name that reaches `raw_file` (the
// recording the run reads: itself, or a symbolic link to it; another hard
// link of it is another name and is replaced), and a record beyond the
// format's limits (NumRange, NumFrequency, sounding_table_size), are refused
// with one line before any file is created, and give false; so does a run where
// the netCDF library cannot be loaded (it is opened on the first write, see
// netcdf_library.hpp).
// A negative sounding_table_size is within the limits: the SCT block's
// dimension and variable are refused by the library and reported, and the
// file is incomplete.
bool write_netcdf3(std::string_view netcdfile, const ionogram& record, std::string_view raw_file = {});

}  // namespace sonde
