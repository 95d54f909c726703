// Temporary files and folders of the tests, under TMPDIR when it is set.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace sonde::fixture {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using stream_ptr = std::unique_ptr<std::FILE, file_closer>;

// A temporary stream holding `bytes`, positioned at its start; null when
// no temporary file can be made.
inline stream_ptr byte_stream(const std::vector<unsigned char>& bytes) {
    stream_ptr stream(std::tmpfile());
    if (stream && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    if (stream) std::rewind(stream.get());
    return stream;
}

// A new folder in the temporary directory (TMPDIR, else /tmp), removed
// with everything in it at the end.
class temp_dir {
public:
    explicit temp_dir(const std::string& prefix = "sonde-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
        dir_ = pattern;
    }
    ~temp_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

}  // namespace sonde::fixture
