// Every prefix of a small raw file runs to a defined end: status 1 while the
// sct is incomplete, else status 0 with one column per frequency step of
// every complete block, never a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"
#include "records/sct.hpp"

namespace sonde::e2e {
namespace {

// Blocks of 1 pulse x 2 steps, 2 gates, 1 receiver: a pulse is a 144-byte
// pct and 2 x 4 sample bytes; two blocks.
constexpr std::size_t pulse_bytes = 144 + 2 * 4;
constexpr std::size_t pulses = 4;

std::vector<unsigned char> small_raw() {
    const std::vector<unsigned char> bytes = make_raw(small_file(2, 1, 1, 2, 1, 2));
    EXPECT_EQ(bytes.size(), sct_size + pulses * pulse_bytes);
    return bytes;
}

void write_prefix(const work_dir& dir, const std::vector<unsigned char>& bytes, std::size_t length) {
    dir.write_bytes({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)});
}

TEST(Truncation, EveryPrefixOfThePulsesEndsWithStatus0) {
    const std::vector<unsigned char> bytes = small_raw();
    work_dir dir;
    for (std::size_t length = sct_size; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        write_prefix(dir, bytes, length);
        const run_result r = dir.run({"-sa", "in.raw"});
        ASSERT_EQ(r.status, 0) << r.err;
        // Complete pulses, complete blocks of 2, two columns a block.
        const std::size_t whole = (length - sct_size) / pulse_bytes;
        ASSERT_EQ(spectrum_rows(r.out).size(), whole / 2 * 2);
    }
}

TEST(Truncation, PrefixInsideTheSctEndsWithStatus1) {
    const std::vector<unsigned char> bytes = small_raw();
    work_dir dir;
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{1000},
                                     sct_size / 2, sct_size - 4, sct_size - 1}) {
        SCOPED_TRACE(length);
        write_prefix(dir, bytes, length);
        const run_result r = dir.run({"-d", "-sa", "in.raw"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        // Nothing beyond the "Start run" debug line.
        const auto lines = split_lines(r.out);
        ASSERT_EQ(lines.size(), 1u) << r.out;
        EXPECT_EQ(lines[0].rfind(" Start run", 0), 0u);
    }
}

}  // namespace
}  // namespace sonde::e2e
