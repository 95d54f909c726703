// load_sweepfile on an arbitrary file: the seeds are ionogram files that
// sondeproc wrote, which the fuzzer mutates. The record lies between two
// inaccessible pages, its end against the second, and the bytes between
// the first and its start hold a pattern: a write outside the record faults
// or changes the pattern.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "fuzz/harness.hpp"
#include "ncreader/load_sweepfile.hpp"

namespace {

using namespace sonde::fuzz;

constexpr unsigned char pattern = 0xA5;

class guarded_record {
public:
    guarded_record() {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t body = (sizeof(sonde::ionogram) + page - 1) / page * page;
        void* base = ::mmap(nullptr, body + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        require(base != MAP_FAILED, "the record's mapping");
        start_ = static_cast<unsigned char*>(base) + page;
        require(::mprotect(start_, body, PROT_READ | PROT_WRITE) == 0, "the record's pages");
        gap_ = body - sizeof(sonde::ionogram);
        std::memset(start_, pattern, gap_);
        record_ = static_cast<sonde::ionogram*>(static_cast<void*>(start_ + gap_));
    }

    sonde::ionogram& record() { return *record_; }

    bool gap_intact() const {
        for (std::size_t k = 0; k < gap_; ++k)
            if (start_[k] != pattern) return false;
        return true;
    }

private:
    unsigned char* start_ = nullptr;
    std::size_t gap_ = 0;
    sonde::ionogram* record_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_dir();
    static guarded_record guarded;
    write_file("in.nc", bytes(data, size));
    sonde::load_sweepfile("in.nc", guarded.record());
    require(guarded.gap_intact(), "nothing is written before the record");
    return 0;
}
