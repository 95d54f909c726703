// A temporary stream holding given bytes, positioned at its start.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

namespace sonde::test {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using stream_ptr = std::unique_ptr<std::FILE, file_closer>;

inline stream_ptr byte_stream(const std::vector<unsigned char>& bytes) {
    stream_ptr stream(std::tmpfile());
    if (stream && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    if (stream) std::rewind(stream.get());
    return stream;
}

}  // namespace sonde::test
