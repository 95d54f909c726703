// Time stamps of the debug lines and the history text.
#pragma once

#include <string>

namespace sonde {

// The local date and time in the 24-character form of ctime, followed by
// 8 blanks: 32 characters.
std::string date_text();

// Processor time of the process so far, in seconds.
float processor_time();

}  // namespace sonde
