// Reset of a pulse configuration table.
#pragma once

#include "pct.hpp"

namespace sonde {

// Sets every field of `table` to its reset value (numbers 0, `user` "null"
// followed by 60 blanks); `aux_id1` is left as it was.
void clearpulsetab(pct& table);

}  // namespace sonde
