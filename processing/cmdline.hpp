// The command line of sondeproc: the run settings its options set, the
// parser that fills them in one pass, and the usage text of "-h".
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sonde {

inline constexpr float sondeproc_version = 2.07f;

// Settings of one run. Flags are off and numbers hold their "not given"
// values until an option sets them. In the bit masks bit r-1 stands for
// receiver r; -1 selects every receiver.
struct run_settings {
    bool verbose = false;
    bool debug = false;
    bool peak_output = false;
    bool raw_output = false;
    bool stacked_output = false;
    bool ionogram_output = false;
    bool spectrum_output = false;
    std::int32_t coherent = 0;
    bool netcdf_output = false;
    std::string netcdfile;  // empty: not given (or "-N" stood last)
    bool calibration = false;
    std::int32_t cal_method = 0;
    bool rti_mode = false;
    bool dpdt_mode = false;
    bool interferometry = false;
    bool shufflemode = false;
    std::int32_t numshuffle = 0;
    std::int32_t pickshuffle = 1;
    bool threshold_on = false;
    float threshold = 0.0f;  // dB
    bool gate_select = false;
    std::int32_t single_gate = 0;
    float range0_override = -9999.0f;  // km; -9999 means not given
    std::int32_t single_receiver = 0;
    std::int32_t rx_mask = -1;
    std::int32_t list_first = 0;
    std::int32_t list_last = 0;
    std::int32_t gate_override = -1;
    std::int32_t phase_flip_mask = 0;
    float noisemod = 1.0f;
    float band_low = 0.0f;        // kHz
    float band_high = 999000.0f;  // kHz
    float stat_range_low = 0.0f;   // km
    float stat_range_high = 0.0f;  // km
    std::array<char, 5> ursi_override{' ', ' ', ' ', ' ', ' '};
    bool pdf_output = false;
    bool blank_ascan = false;
    bool blank_pri = false;
    bool blank_freq = false;
    // Raw file to read, whole and without trailing blanks; empty: none named.
    std::string input_file;
    // Metadata file, whole and without trailing blanks. "Config.txt" may be
    // missing; a file that "-cf" names must open.
    std::string configfile = "Config.txt";
    bool configfile_named = false;
};

// run == false: the program ends now with `status`, after the no-argument
// line or the usage text went to `out`, or a fault message to `err`
// (-1 no argument, 0 usage text, 2 faulty option value or a metadata file
// named by "-cf" that cannot be opened).
struct cmdline_outcome {
    bool run;
    int status;
};

// Reads argv[1] .. argv[argc-1] into `settings`, first to last.
cmdline_outcome read_command_line(int argc, const char* const* argv, run_settings& settings,
                                  std::FILE* out, std::FILE* err);

}  // namespace sonde
