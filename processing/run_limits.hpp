// Limits of the records that a run must respect. A run that breaks one is
// refused before any pulse is read: one line on standard error naming the
// limit and the value, and exit status 2.
#pragma once

#include <cstdint>
#include <string>

#include "processing/cmdline.hpp"
#include "records/sct.hpp"

namespace sonde {

// Limits the sounding configuration table and "-g" must keep; returns the
// refusal text, or an empty string when the run may go on.
std::string table_limit_fault(const sct& table, const run_settings& settings);

// The frequency plan of a block, after the block length passed its upper
// limit: the length and each of its factors must be at least 1.
std::string block_limit_fault(const sct& table, bool rti_mode);

// A non-empty noise-statistics window must lie within the gates processed.
std::string window_limit_fault(std::int32_t low, std::int32_t high, std::int32_t gates);

}  // namespace sonde
