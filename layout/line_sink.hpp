// Lines gather in a buffer that goes out to the stream in chunks: listings
// and tables can run to millions of lines, and one write per line would
// cost more than the formatting. The buffer is kept from one sink to the
// next, so a sink allocates nothing once the buffer has grown; one sink is
// in use at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "layout/layout.hpp"

namespace sonde {

class line_sink {
public:
    explicit line_sink(std::FILE* out, std::size_t chunk_size = std::size_t{1} << 16)
        : out_(out), chunk_size_(chunk_size) {
        text_.clear();
    }
    line_sink(const line_sink&) = delete;
    line_sink& operator=(const line_sink&) = delete;
    ~line_sink() { flush(); }

    // The buffer that the lines are written into.
    std::string& text() { return text_; }
    // Hands the buffer to the stream once it holds a chunk.
    void line_done() {
        if (text_.size() >= chunk_size_) flush();
    }
    void flush() {
        if (text_.empty()) return;
        put(out_, text_);
        text_.clear();
    }

private:
    static std::string& buffer() {
        static thread_local std::string kept;
        return kept;
    }
    std::FILE* out_;
    std::size_t chunk_size_;
    std::string& text_ = buffer();
};

}  // namespace sonde
