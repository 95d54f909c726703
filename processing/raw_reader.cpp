#include "processing/raw_reader.hpp"

#include <cstring>

namespace sonde {

namespace {

// Bytes asked of the system at a time (at least): large enough that the
// calls cost little, small enough that a chunk stays in the processor's
// second-level cache until it is decoded.
constexpr std::size_t read_chunk = std::size_t{256} * 1024;
constexpr std::size_t capacity = read_chunk + raw_reader::max_run;

}  // namespace

raw_reader::raw_reader(std::FILE* raw) : raw_(raw), buffer_(new unsigned char[capacity + overread]()) {}

// Moves the bytes not yet handed out to the front and reads after them
// until n bytes are there or the file ends.
bool raw_reader::refill(std::size_t n) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < n) {
        const std::size_t got = std::fread(buffer_.get() + end_, 1, capacity - end_, raw_);
        if (got == 0) return false;
        end_ += got;
    }
    return true;
}

const unsigned char* raw_reader::next(std::size_t n) {
    if (n > max_run || ended_) return nullptr;
    if (end_ - begin_ < n && !refill(n)) {
        ended_ = true;
        begin_ = end_;
        return nullptr;
    }
    const unsigned char* run = buffer_.get() + begin_;
    begin_ += n;
    return run;
}

}  // namespace sonde
