// Every prefix of a small raw file runs to a defined end: status 1 while the
// sct is incomplete, else status 0 with one column per frequency step of
// every complete block, never a crash.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.hpp"
#include "records/sct.hpp"

namespace sonde::e2e {
namespace {

// Blocks of 1 pulse x 2 steps, 1 gate, 1 receiver: a pulse is a 144-byte
// pct and one 4-byte sample; two blocks.
constexpr std::size_t pulse_bytes = 144 + 4;
constexpr std::size_t pulses = 4;

std::vector<unsigned char> small_raw() {
    const std::vector<unsigned char> bytes = make_raw(small_file(1, 1, 1, 2, 1, 2));
    EXPECT_EQ(bytes.size(), sct_size + pulses * pulse_bytes);
    return bytes;
}

void write_prefix(const work_dir& dir, const std::vector<unsigned char>& bytes, std::size_t length) {
    dir.write_bytes({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)});
}

struct prefix_outcome {
    run_result result;
    std::size_t rows = 0;
};

// Runs every prefix from `first` to the whole file, a few at a time: each
// run starts a whole process.
std::vector<prefix_outcome> run_prefixes(const std::vector<unsigned char>& bytes, std::size_t first) {
    std::vector<prefix_outcome> outcomes(bytes.size() + 1 - first);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        const work_dir dir;
        for (std::size_t k = next++; k < outcomes.size(); k = next++) {
            write_prefix(dir, bytes, first + k);
            outcomes[k].result = dir.run({"-sa", "in.raw"});
            outcomes[k].rows = spectrum_rows(outcomes[k].result.out).size();
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 0; i < count; ++i) workers.emplace_back(worker);
    for (std::thread& t : workers) t.join();
    return outcomes;
}

TEST(Truncation, EveryPrefixOfThePulsesEndsWithStatus0) {
    const std::vector<unsigned char> bytes = small_raw();
    const std::vector<prefix_outcome> outcomes = run_prefixes(bytes, sct_size);
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        const std::size_t length = sct_size + k;
        SCOPED_TRACE(length);
        ASSERT_EQ(outcomes[k].result.status, 0) << outcomes[k].result.err;
        // Complete pulses, complete blocks of 2, two columns a block.
        const std::size_t whole = (length - sct_size) / pulse_bytes;
        ASSERT_EQ(outcomes[k].rows, whole / 2 * 2);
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
