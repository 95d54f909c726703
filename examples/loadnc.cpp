// loadnc: loads an ionogram netCDF file with the installed load_sweepfile and
// prints its station, start time, axis sizes and strongest echo.
//
// Built against an installation at prefix P with load_sweepfile.o, the
// clearconftab.o that it needs and -lnetcdf (tests/examples/install_test.sh
// shows the command).
#include <sondeproc/ncreader/load_sweepfile.hpp>
#include <sondeproc/records/ionogram_storage.hpp>

#include <cstdio>
#include <string_view>

namespace {

// A fixed-length text of the record without its trailing blanks and NULs.
std::string_view trimmed(const char* text, std::size_t length) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0')) --length;
    return {text, length};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loadnc FILE.nc\n");
        return 2;
    }
    // Zero-filled, committed only where the file's data land: a small file
    // costs little although the record has room for 4096 x 3000 values.
    sonde::ionogram_handle record = sonde::make_ionogram();
    sonde::load_sweepfile(argv[1], *record);
    const sonde::ionogram& r = *record;

    const std::string_view code = trimmed(r.URSI, sizeof r.URSI);
    const std::string_view name = trimmed(r.StationName, sizeof r.StationName);
    std::printf("station %.*s %.*s\n", static_cast<int>(code.size()), code.data(),
                static_cast<int>(name.size()), name.data());
    std::printf("start %04d-%02d-%02d %02d:%02d:%02d epoch %d\n", r.year, r.month, r.day, r.hour,
                r.minute, r.second, r.epoch);
    std::printf("axes NumRange %d NumFrequency %d\n", r.NumRange, r.NumFrequency);

    // The strongest total power of the file's gates and columns (the first
    // place it occurs, columns in order, gates within them).
    int best_column = 0;
    int best_gate = 0;
    for (int c = 0; c < r.NumFrequency && c < sonde::max_columns; ++c)
        for (int g = 0; g < r.NumRange && g < sonde::max_range_gates; ++g)
            if (best_gate == 0 || r.total_power[c][g] > r.total_power[best_column][best_gate - 1]) {
                best_column = c;
                best_gate = g + 1;
            }
    if (best_gate == 0) {
        std::printf("no echo\n");
        return 0;
    }
    std::printf("strongest %.2f dB column %d (%.3f kHz) gate %d (%.5f km)\n",
                static_cast<double>(r.total_power[best_column][best_gate - 1]), best_column + 1,
                static_cast<double>(r.Frequency[best_column]), best_gate,
                static_cast<double>(r.Range[best_gate - 1]));
    return 0;
}
