#include "records/padpulsetext.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "records/misc_utils.hpp"

namespace sonde {

void padpulsetext(pct& table) {
    const std::string text = trimnull(std::string_view(table.user, sizeof table.user));
    std::memset(table.user, ' ', sizeof table.user);
    std::memcpy(table.user, text.data(), text.size());
}

}  // namespace sonde
