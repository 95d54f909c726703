// What a routine under test writes: to a stream it is handed, or to
// standard error.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/text.hpp"

namespace sonde::fixture {

// Everything `write` sends to the stream it is given.
inline std::string text_written(const std::function<void(std::FILE*)>& write) {
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return {};
    write(f);
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Everything `write` sends to a stream, split into lines without '\n'.
inline std::vector<std::string> lines_written(const std::function<void(std::FILE*)>& write) {
    return split_lines(text_written(write));
}

// Standard error of `action`, line by line.
inline std::vector<std::string> stderr_lines(const std::function<void()>& action) {
    return lines_written([&](std::FILE* capture) {
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(fileno(capture), 2);
        action();
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    });
}

}  // namespace sonde::fixture
