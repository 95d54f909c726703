#include "processing/raw_reader.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

// Bytes whose value tells their position.
std::vector<unsigned char> numbered_bytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<unsigned char>(k * 7 + k / 251);
    return bytes;
}

// Runs of a pulse table and a pulse's samples in turn, over several chunks:
// every run holds the file's bytes in order, whole, wherever a chunk ends;
// the run that the end of the file cuts is refused, and so is every call
// after it.
TEST(RawReader, HandsOutTheFileInOrderAcrossChunksAndStopsAtACutRun) {
    const std::size_t pulse = 144 + 4 * 7 * 1013;  // odd sizes, so that runs straddle chunks
    const std::size_t pulses = 40;
    const std::vector<unsigned char> bytes = numbered_bytes(pulses * pulse + 1000);
    auto stream = fixture::byte_stream(bytes);
    std::setvbuf(stream.get(), nullptr, _IONBF, 0);
    raw_reader reader(stream.get());

    std::size_t at = 0;
    for (std::size_t p = 0; p < pulses; ++p) {
        for (std::size_t n : {std::size_t{144}, pulse - 144}) {
            const unsigned char* run = reader.next(n);
            ASSERT_NE(run, nullptr) << p;
            ASSERT_EQ(std::memcmp(run, bytes.data() + at, n), 0) << p;
            at += n;
        }
    }
    EXPECT_NE(reader.next(0), nullptr);
    EXPECT_EQ(reader.next(1001), nullptr);  // 1000 bytes are left
    EXPECT_EQ(reader.next(1), nullptr);
    EXPECT_EQ(reader.next(0), nullptr);
}

TEST(RawReader, RefusesARunLongerThanAPulse) {
    const std::vector<unsigned char> bytes = numbered_bytes(raw_reader::max_run + 10);
    auto stream = fixture::byte_stream(bytes);
    raw_reader reader(stream.get());
    EXPECT_EQ(reader.next(raw_reader::max_run + 1), nullptr);
    const unsigned char* run = reader.next(raw_reader::max_run);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(std::memcmp(run, bytes.data(), raw_reader::max_run), 0);
}

TEST(RawReader, AnEmptyFileHasNoPulseTable) {
    auto stream = fixture::byte_stream({});
    raw_reader reader(stream.get());
    EXPECT_EQ(reader.next(144), nullptr);
}

}  // namespace
}  // namespace sonde
