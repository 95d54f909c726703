// The metadata file reader: lines of keyword "=" value that may replace the
// `mode` and `title` texts of the ionogram record.
#pragma once

#include <string_view>

#include "records/ionogram.hpp"

namespace sonde {

// Reads `configfile` (the whole name, trailing blanks not part of it) and
// sets `mode` on the keyword "Mode" and `title` on "Title"; the last such
// line wins. A file that cannot be opened changes nothing.
void readconfig(std::string_view configfile, ionogram& record);

}  // namespace sonde
