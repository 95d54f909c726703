// Helpers for the tests of the record dumps.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/output_capture.hpp"
#include "tests/support/text.hpp"

namespace sonde::fixture {

// '#', a blank and `label`, then `value` from column `column` on.
inline std::string dump_line(const std::string& label, std::size_t column, const std::string& value) {
    std::string line = "# " + label;
    line.resize(column - 1, ' ');
    return line + value;
}

}  // namespace sonde::fixture
