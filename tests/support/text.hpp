// Texts as the tests compare them: lines, aligned and padded fields.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace sonde::fixture {

// `text` split into lines without '\n'; an unfinished last line is marked.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    if (start != text.size()) lines.push_back(text.substr(start) + "<no newline>");
    return lines;
}

// `text` right-aligned in `width` characters, as the A edit descriptor
// writes it: a longer text gives its first `width` characters.
inline std::string right(const std::string& text, std::size_t width) {
    return std::string(width - std::min(width, text.size()), ' ') + text.substr(0, width);
}

// `value` blank-padded (or cut) to `length` characters.
inline std::string padded(std::string_view value, std::size_t length) {
    std::string out(value);
    out.resize(length, ' ');
    return out;
}

}  // namespace sonde::fixture
