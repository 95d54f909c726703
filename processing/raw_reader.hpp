// The raw file read in large chunks, handed out as contiguous runs of bytes
// in place: the read loop's path for runs that sum each pulse straight from
// its raw bytes. A chunk is read straight into the buffer (the stream is
// unbuffered), decoded there while it is still in the processor's cache,
// and the bytes are never copied again but for the one record that a chunk
// boundary cuts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "records/pri.hpp"

namespace sonde {

class raw_reader {
public:
    // The longest run of bytes next() hands out: a pulse's samples.
    static constexpr std::size_t max_run = std::size_t{4} * max_receivers * max_gates;
    // Readable bytes that follow every run handed out.
    static constexpr std::size_t overread = 256;

    // Reads `raw` from its current position; the stream should be unbuffered
    // (setvbuf _IONBF), or its buffer adds one copy of every byte.
    explicit raw_reader(std::FILE* raw);

    // The next n bytes of the file (n at most max_run), contiguous and
    // followed by `overread` readable bytes (of no defined value), valid
    // until the next call. nullptr when the file ends or a read fails
    // before n bytes (the bytes that arrived are passed over, and every
    // later call gives nullptr too), and for an n above max_run.
    const unsigned char* next(std::size_t n);

private:
    bool refill(std::size_t n);

    std::FILE* raw_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t begin_ = 0;  // first byte not handed out
    std::size_t end_ = 0;    // end of the bytes read
    bool ended_ = false;
};

}  // namespace sonde
