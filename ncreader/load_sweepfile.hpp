// Reads an ionogram netCDF file, as write_netcdf3 makes it, back into an
// ionogram record.
#pragma once

#include <string_view>

#include "../records/ionogram.hpp"

namespace sonde {

// Fills `record` from the ionogram netCDF file `filename` (trailing blanks
// are not part of the name): the station and start-time header, the sweep
// and range-gate parameters, the range axis, the per-column axes and
// averaging counts, the presence flags and the total, O-mode and X-mode power
// groups. The record's sct is first reset with clearconftab; only its
// struct_version and sounding_table_size then come from the file. Members the
// file does not provide, and array elements beyond NumRange and NumFrequency,
// keep what they held.
//
// Every failed netCDF call is reported in one line on standard error
// (" load_sweepfile -- ERROR -- " and the library's text) and the reader goes
// on; the caller learns nothing else of it. In detail:
// - A failed open ends the read: nothing but the sct reset has happened.
// - A failed look-up of a variable or dimension skips the calls that need
//   its id; the member keeps what it held. A value whose read fails (a
//   missing name, a conversion the library refuses, such as a freq_count
//   beyond the int32 range) leaves its member as it was.
// - An array is read only when every dimension that bounds it was taken from
//   this file. A dimension beyond the record's limits (NumRange above 4096,
//   NumFrequency above 3000, SCTsize above 100000 bytes, NumDoppler above
//   the int32 range) is refused with one line naming the dimension, its
//   length and the limit: its member keeps what it held, the arrays it bounds
//   are not read, and the reader goes on with the rest of the file.
// - A variable whose number of dimensions is not the format's is reported in
//   one line and not read, so that no file shape can make a read write
//   outside the record. Reads never ask for more than the dimensions taken.
void load_sweepfile(std::string_view filename, ionogram& record);

}  // namespace sonde
