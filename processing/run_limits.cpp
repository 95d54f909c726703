/*
 * Builds the refusal texts that start-up checks before any pulse is read. Each check returns an
 * empty string when its values pass, or one line naming the value and the limit it broke. Each
 * function tests in a fixed order and returns at the first fault, so only one fault is reported
 * even when several limits are broken.
 */
#include "processing/run_limits.hpp"

#include "records/ionogram.hpp"
#include "records/pri.hpp"

namespace sonde {
namespace {

std::string above(const char* what, long long value, long long limit) {
    // above("x", 5000, 4096) gives "sondeproc: refused: x is 5000, above the limit of 4096".
    return "sondeproc: refused: " + std::string(what) + " is " + std::to_string(value) +
           ", above the limit of " + std::to_string(limit);
}

std::string below_one(const char* what, long long value) {
    return "sondeproc: refused: " + std::string(what) + " is " + std::to_string(value) +
           ", below the limit of 1";
}

}  // namespace

std::string table_limit_fault(const sct& table, const run_settings& settings) {
    if (table.receiver.rx_chan > max_receivers)
        return above("the number of receivers (rx_chan)", table.receiver.rx_chan, max_receivers);
    if (table.timing.gate_count > max_range_gates)
        return above("the number of range gates (gate_count)", table.timing.gate_count, max_range_gates);
    if (table.frequency.base_steps > max_columns)
        return above("the number of base frequencies (base_steps)", table.frequency.base_steps, max_columns);
    if (table.sounding_table_size > 100000)
        return above("the table size (sounding_table_size)", table.sounding_table_size, 100000);
    if (settings.gate_override > max_range_gates)
        return above("the gate count of -g", settings.gate_override, max_range_gates);
    return {};
}

std::string block_limit_fault(const sct& table, bool rti_mode) {
    // Each factor of the block length must count at least one: then the
    // length is at least one, and the columns of a block follow from its
    // slots.
    if (table.frequency.pulse_count < 1) return below_one("the pulse count (pulse_count)", table.frequency.pulse_count);
    // In RTI mode the block length is pulse_count alone, so the ramp steps and repeats are not
    // checked.
    if (rti_mode) return {};
    if (table.frequency.ramp_steps < 1) return below_one("the ramp steps (ramp_steps)", table.frequency.ramp_steps);
    if (table.frequency.ramp_repeats < 1)
        return below_one("the ramp repeats (ramp_repeats)", table.frequency.ramp_repeats);
    return {};
}

std::string window_limit_fault(std::int32_t low, std::int32_t high, std::int32_t gates) {
    // A low gate above the high one is an empty window, which needs no checks.
    if (low > high) return {};
    if (low < 1) return below_one("the first gate of the statistics window", low);
    // A window past the gates processed gets a hint appended to the refusal text.
    if (high > gates)
        return above("the last gate of the statistics window", high, gates) +
               " gates processed; give -g a larger value, or -r2 for a window inside the gates read";
    return {};
}

}  // namespace sonde
