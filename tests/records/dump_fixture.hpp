// Helpers for the tests of the record dumps.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sonde::fixture {

// Everything `write` sends to a stream, split into lines without '\n'.
inline std::vector<std::string> lines_written(const std::function<void(std::FILE*)>& write) {
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return {};
    write(f);
    std::rewind(f);
    std::string all;
    for (int c; (c = std::fgetc(f)) != EOF;) all += static_cast<char>(c);
    std::fclose(f);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(all.substr(start, nl - start));
    }
    if (start != all.size()) lines.push_back(all.substr(start) + "<no newline>");
    return lines;
}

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
