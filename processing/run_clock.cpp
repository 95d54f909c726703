/*
 * Supplies the local date as a fixed 32-character text and the process's processor time in
 * seconds.
 */
#include "processing/run_clock.hpp"

#include <ctime>

namespace sonde {

std::string date_text() {
    std::time_t now = std::time(nullptr);
    char buffer[32] = {};
    std::string text;
    // Keeps the first 24 characters, dropping ctime's newline; on failure the text stays blank.
    if (ctime_r(&now, buffer) != nullptr) text.assign(buffer, 24);
    text.resize(24, ' ');
    text.append(8, ' ');
    return text;
}

float processor_time() {
    return static_cast<float>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
}

}  // namespace sonde
