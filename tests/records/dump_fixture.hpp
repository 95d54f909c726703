// Helpers for the tests of the record dumps.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/output_capture.hpp"

namespace sonde::fixture {

// '#', a blank and `label`, then `value` from column `column` on.
inline std::string dump_line(const std::string& label, std::size_t column, const std::string& value) {
    std::string line = "# " + label;
    line.resize(column - 1, ' ');
    return line + value;
}

// `text` right-aligned in `width` characters.
inline std::string right(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace sonde::fixture
