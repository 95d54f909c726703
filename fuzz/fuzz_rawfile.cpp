// The raw-file routines called directly, as another program would call
// them, on an arbitrary byte stream: the configuration table, then up to 16
// pulses (pulse table, header, samples).
//
// Input: one byte of phase-flip mask, one byte choosing a gate count that
// overrides the table's (0: none), one byte choosing the word format (0: the
// table's), then the raw file. Checks: the configuration table reads whole
// exactly when the stream holds its bytes; the pulse record stays within its
// storage (AddressSanitizer watches its bounds).
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "fuzz/harness.hpp"
#include "records/clearpulserec.hpp"
#include "records/clearpulsetab.hpp"
#include "records/getconftab.hpp"
#include "records/getpulserec.hpp"
#include "records/getpulsetab.hpp"
#include "records/listpulsetab.hpp"
#include "records/mergetabs.hpp"
#include "records/padconftext.hpp"
#include "records/padpulsetext.hpp"

namespace {

using namespace sonde::fuzz;

// Values at and around the limits of a count.
constexpr std::array<std::int32_t, 8> counts = {
    -1, 1, 7, 4095, 4096, 4097, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};

constexpr int pulses_read = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bytes input(data, size);
    const auto phase_flip_mask = static_cast<std::int32_t>(take(input, 1));
    const std::uint64_t gates = take(input, 1);
    const std::uint64_t format = take(input, 1);

    // A heap record, so that AddressSanitizer guards its ends.
    static const auto storage = std::make_unique<sonde::pri>();
    sonde::pri& slot = *storage;
    sonde::clearpulserec(slot);

    // fmemopen refuses an empty buffer: an empty stream is /dev/null.
    std::FILE* raw = input.empty() ? std::fopen("/dev/null", "rb")
                                   : ::fmemopen(const_cast<std::uint8_t*>(input.data()), input.size(), "rb");
    require(raw != nullptr, "the stream opens");

    sonde::sct table{};
    const std::int32_t status = sonde::getconftab(raw, table);
    require((status == 0) == (input.size() >= sonde::sct_size), "the table reads whole exactly when it is there");
    sonde::padconftext(table);

    const std::int32_t word_format =
        format == 0 ? table.receiver.word_format : static_cast<std::int32_t>(format) - 1;
    const float range0 = static_cast<float>(phase_flip_mask) - 100.0f;
    for (int n = 0; n < pulses_read; ++n) {
        sonde::pct pulse{};
        sonde::clearpulsetab(pulse);
        if (sonde::getpulsetab(raw, pulse) != 0) break;
        sonde::padpulsetext(pulse);
        sonde::listpulsetab(pulse, null_stream());
        sonde::mergetabs(table, pulse, range0, slot);
        if (gates != 0) slot.gate_count = counts[gates % counts.size()];
        if (sonde::getpulserec(raw, phase_flip_mask, word_format, slot) != 0) break;
    }
    std::fclose(raw);
    return 0;
}
