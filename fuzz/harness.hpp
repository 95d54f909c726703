// What the fuzz targets share: a scratch directory as the working
// directory, a sink for the routines' printouts, inputs as files, and the
// checks a target makes beyond "no crash".
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace sonde::fuzz {

using bytes = std::span<const std::uint8_t>;

// Stops the run with a message when a target's check fails; libFuzzer and
// the replay report the abort with the input.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A fresh directory under the temporary directory becomes the working
// directory, once: files the code under test makes (or should not make)
// land there. It is removed when the process ends normally.
inline void enter_scratch_dir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "sonde-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr, "a scratch directory");
        std::filesystem::current_path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return std::filesystem::path(pattern);
    }();
}

// Where printouts go: nowhere.
inline std::FILE* null_stream() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

inline void write_file(const char* name, bytes data) {
    std::FILE* file = std::fopen(name, "wb");
    require(file != nullptr, "an input file can be written");
    require(std::fwrite(data.data(), 1, data.size(), file) == data.size(), "the input file is written whole");
    std::fclose(file);
}

// The names in the working directory.
inline std::set<std::string> working_dir_names() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
}

// The first `n` bytes of `data` taken off the front; missing bytes read 0.
inline std::uint64_t take(bytes& data, std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < n; ++k) value |= std::uint64_t{k < data.size() ? data[k] : 0u} << (8 * k);
    data = data.subspan(std::min(n, data.size()));
    return value;
}

}  // namespace sonde::fuzz
