#include "records/padpulsetext.hpp"

#include <algorithm>
#include <iterator>

namespace sonde {

// The text with its NUL bytes trimmed and padded back with blanks: in
// place, every NUL byte becomes a blank, wherever it lies.
void padpulsetext(pct& table) { std::replace(std::begin(table.user), std::end(table.user), '\0', ' '); }

}  // namespace sonde
