// readraw: lists the pulses of a raw sounding file with the installed record
// modules, one line per pulse: its number in the file (from 1), frequency
// (kHz), range gates, receivers, and the first sample (I, Q) of each
// receiver.
//
// Built against an installation at prefix P with the objects of the six
// routines and the two that getconftab and getpulsetab need, and
// text_utils.cpp, the caller's lentrimnull and trimnull that the two text
// repairs need (tests/examples/install_test.sh shows the command).
#include <sondeproc/records/getconftab.hpp>
#include <sondeproc/records/getpulserec.hpp>
#include <sondeproc/records/getpulsetab.hpp>
#include <sondeproc/records/mergetabs.hpp>
#include <sondeproc/records/padconftext.hpp>
#include <sondeproc/records/padpulsetext.hpp>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readraw RAWFILE\n");
        return 2;
    }
    std::FILE* raw = std::fopen(argv[1], "rb");
    if (raw == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    // The sct is 90 KB and a pri over half a megabyte: both on the heap.
    auto table = std::make_unique<sonde::sct>();
    auto pulse = std::make_unique<sonde::pct>();
    auto rec = std::make_unique<sonde::pri>();
    if (sonde::getconftab(raw, *table) != 0) {
        std::fprintf(stderr, "%s: no complete sounding configuration table\n", argv[1]);
        std::fclose(raw);
        return 1;
    }
    sonde::padconftext(*table);

    const std::int32_t no_flip = 0;
    const float range0 = 0.0f;  // not used by mergetabs
    int status = 0;
    for (long number = 1; sonde::getpulsetab(raw, *pulse) == 0; ++number) {
        sonde::padpulsetext(*pulse);
        sonde::mergetabs(*table, *pulse, range0, *rec);
        const std::int32_t read = sonde::getpulserec(raw, no_flip, table->receiver.word_format, *rec);
        if (read != 0) {
            std::fprintf(stderr, "pulse %ld: %s\n", number,
                         read == 1 ? "the file ends inside its samples" : "beyond the record's limits");
            status = read == 1 ? 0 : 1;
            break;
        }
        std::printf("%6ld %12.3f %6d %2d", number, static_cast<double>(rec->frequency),
                    static_cast<int>(rec->gate_count), static_cast<int>(rec->rx_chan));
        for (int r = 0; r < rec->rx_chan && rec->gate_count > 0; ++r)
            std::printf(" %12.3f %12.3f", static_cast<double>(rec->iq[0][r].real()),
                        static_cast<double>(rec->iq[0][r].imag()));
        std::printf("\n");
    }
    std::fclose(raw);
    return status;
}
