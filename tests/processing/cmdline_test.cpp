/*
 * Tests read_command_line by running it on a fixed program name followed by test arguments and
 * collecting four things: the outcome, the settings it fills, and the text it writes to each of
 * the two streams it is handed. A test either checks that outcome directly or, through
 * expect_settings, compares every setting at once. For that comparison, describe turns a
 * run_settings into one line, and a case's lambda turns the default settings into the expected
 * ones. The cases cover defaults, help and missing input, how options are matched, arguments cut
 * to 120 characters, value parsing, order-dependent modes, faults with status 2 and the metadata
 * file.
 */
#include "processing/cmdline.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/output_capture.hpp"

namespace sonde {
namespace {

// Everything one parser run leaves behind; settings starts at the run_settings defaults, so
// untouched fields keep them.
struct parsed {
    cmdline_outcome outcome{};
    run_settings settings;
    std::string out;
    std::string err;
};

// Runs the parser on "sondeproc" followed by `args`.
parsed parse(const std::vector<std::string>& args) {
    // argv[0] is the program name and counts toward argc; with args {"-h"} argv ends up with 3
    // entries and argc is 2.
    std::vector<const char*> argv{"sondeproc"};
    // The c_str pointers stay valid because args outlives the call and is never modified.
    for (const std::string& a : args) argv.push_back(a.c_str());
    // A trailing nullptr, as main's argv has; it is left out of argc.
    argv.push_back(nullptr);
    parsed p;
    // The err capture runs inside the out capture, so the parser receives both FILE handles in a
    // single call.
    p.out = fixture::text_written([&](std::FILE* out) {
        p.err = fixture::text_written([&](std::FILE* err) {
            // argv.size() - 1 leaves the terminating nullptr out of the count.
            p.outcome = read_command_line(static_cast<int>(argv.size() - 1), argv.data(), p.settings, out, err);
        });
    });
    return p;
}

// Every setting on one line, so a comparison also shows effects on
// settings that an option should have left alone.
std::string describe(const run_settings& s) {
    std::ostringstream o;
    // Nine significant digits are enough to tell any two distinct floats apart, so a one-ulp
    // change in a setting shows up.
    o.precision(9);
    // File names and the URSI code are bracketed so that leading or trailing blanks stay visible
    // in a failed comparison.
    o << "verbose=" << s.verbose << " debug=" << s.debug << " peak=" << s.peak_output << " raw=" << s.raw_output
      << " stacked=" << s.stacked_output << " ionogram=" << s.ionogram_output << " spectrum=" << s.spectrum_output
      << " coherent=" << s.coherent << " netcdf=" << s.netcdf_output << " netcdfile=[" << s.netcdfile << "]"
      << " cal=" << s.calibration << " cal_method=" << s.cal_method << " rti=" << s.rti_mode
      << " dpdt=" << s.dpdt_mode << " interf=" << s.interferometry << " shuffle=" << s.shufflemode
      << " numshuffle=" << s.numshuffle << " pick=" << s.pickshuffle << " thr_on=" << s.threshold_on
      << " thr=" << s.threshold << " gate_sel=" << s.gate_select << " single_gate=" << s.single_gate
      << " range0=" << s.range0_override << " single_rx=" << s.single_receiver << " rx_mask=" << s.rx_mask
      << " n1=" << s.list_first << " n2=" << s.list_last << " gate_ovr=" << s.gate_override
      << " flip=" << s.phase_flip_mask << " noisemod=" << s.noisemod << " f1=" << s.band_low
      << " f2=" << s.band_high << " r1=" << s.stat_range_low << " r2=" << s.stat_range_high << " ursi=["
      << std::string(s.ursi_override.begin(), s.ursi_override.end()) << "]"
      << " pdf=" << s.pdf_output << " ba=" << s.blank_ascan << " bp=" << s.blank_pri << " bf=" << s.blank_freq
      << " input=[" << s.input_file << "]" << " cf=[" << s.configfile << "]" << " cf_named=" << s.configfile_named;
    return o.str();
}

// These are the values a setting holds when its option is never given, such as -9999 for range0
// and five blanks for the URSI code.
TEST(CommandLine, DefaultsAreTheNotGivenValues) {
    const run_settings s;
    EXPECT_EQ(s.range0_override, -9999.0f);
    EXPECT_EQ(s.rx_mask, -1);
    EXPECT_EQ(s.gate_override, -1);
    EXPECT_EQ(s.noisemod, 1.0f);
    EXPECT_EQ(s.band_high, 999000.0f);
    EXPECT_EQ(s.pickshuffle, 1);
    EXPECT_EQ(std::string(s.ursi_override.begin(), s.ursi_override.end()), "     ");
    EXPECT_TRUE(s.input_file.empty());
    EXPECT_TRUE(s.netcdfile.empty());
}

TEST(CommandLine, NoArgumentPrintsTheLineAndEndsWithMinusOne) {
    // No arguments gives argc 1, so no input file is named.
    const parsed p = parse({});
    EXPECT_FALSE(p.outcome.run);
    EXPECT_EQ(p.outcome.status, -1);
    // This complaint goes to the out stream, not err, and the status is -1 rather than 2.
    EXPECT_EQ(p.out, " read_zvt-> ERROR: Input file must be specified\n");
    EXPECT_EQ(p.err, "");
}

// The usage text as listed for "-h"; every line but the version line is a
// free-format line, i.e. one blank before the text.
std::string expected_usage() {
    // Each entry gets one blank prepended below, so an entry that already starts with a blank
    // prints with two.
    const std::vector<std::string> texts{
        " useage: sondeproc {} filename",
        " ",
        "",  // version line, below
        "Decode HALYX HF Radar Raw I/Q data file into ionogram image data",
        " ",
        " -U URSICODE Set (over-ride) the station URSI code.",
        " -r Raw plot of A-scans between N1 and N2. Ignores shuffle settings",
        " -s Stacked raw plot of A-scans between N1 and N2.  Follows shuffle settings",
        " -R RTI mode processing. Integrate over pulsets only",
        " -S {n} Shuffle-mode data with {n} interleaves",
        " -P {i} Pick the {i}th shuffled sequence to process.  i=1,2..n",
        " -G {n} Select only range gate n (raw modes)",
        " -I Enable Simple Interferometry",
        " -D Enable dP/dt Doppler calculations.  Forces -R RTI mode",
        " -N {filename} Create netCDF file",
        " -R0 {Range0} Set range gate offset",
        " -n1 First Number",
        " -n2 Second Number",
        " -t {x} Set Threshold to {x}",
        " -cf {configuraton_file}  Read metadata from this file",
        " ------------------",
        " -p Peak Detect (for raw data)",
        " -i Ionogram (incoherent)",
        " -c Ionogram (coherent)",
        " -d Debug info to stderr",
        " -cal {method} ; Current methods are:",
        "     0 - No calibration (default)",
        "     1 - Simple cable length difference phase adjustment",
        "         Others TBD",
        " -g {n} Set # of range gates = n",
        " -m {n} Set Rx Mask to n ",
        " -n {x} Set NoiseMod to x ",
        " -a {n} Select single receiver n",
        " -fp {n} Mask for flipping phase by 180 degrees (mis-wired antennas)",
        " -sa Spectrum Analyzer mode.  -c or -i needs to preceed!",
        " -f1 Lower frequency select band [kHz]",
        " -f2 Upper frequency select band [kHz]",
        " -r1 Lower range for statistics (not output!) Default=30 [km]",
        " -r2 Upper range for statistics (not output!) [km]",
        "     Negative values are relative to the maximum range in the a-scan",
        " -pdf output the signal amplitude probability distribution function",
        " -ba Blank between each Antenna or A-scan",
        " -bp Blank between eack PRI",
        " -bf Blank between each Frequency",
        " -bi Blank between each Ionogram",
        " -v Verbose",
        " Filename must be provided on the command line.",
        " Command line options:",
        " Returns exit status as follows:",
        "  0:  No Problems",
        " -1:  Problems",
    };
    std::string text;
    // Entry 2 is replaced by the version line, the only line without the added leading blank.
    for (std::size_t i = 0; i < texts.size(); ++i)
        // "Version: " then 2.07 as F8.3: three blanks and 2.070
        text += (i == 2 ? std::string("Version:    2.070") : " " + texts[i]) + "\n";
    return text;
}

TEST(CommandLine, HelpPrintsTheUsageTextAndEndsWithZero) {
    const std::string usage = expected_usage();
    // This guards the list itself: 51 entries, each ending in exactly one newline.
    ASSERT_EQ(std::count(usage.begin(), usage.end(), '\n'), 51);
    // "-h" wins wherever it stands: after a file name, with trailing blanks, or even as the value
    // of -U. Reading stops at "-h", so the faulty "-t abc" after it is never parsed.
    const std::vector<std::vector<std::string>> cases{
        {"-h"}, {"raw.dat", "-h"}, {"-v", "-h", "-t", "abc"}, {"-h  "}, {"-S", "4", "-h"}, {"-U", "-h"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        const parsed p = parse(args);
        EXPECT_FALSE(p.outcome.run);
        EXPECT_EQ(p.outcome.status, 0);
        EXPECT_EQ(p.out, usage);
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLine, NetcdfNameTakesHelpAsItsValueBeforeTheUsageText) {
    const parsed p = parse({"-N", "-h", "raw.dat"});
    EXPECT_EQ(p.outcome.status, 0);
    // The value is stored before the usage text ends the run, so "-h" here is both -N's name and
    // the help request.
    EXPECT_EQ(p.settings.netcdfile, "-h");
    EXPECT_EQ(p.out, expected_usage());
}

struct settings_case {
    std::vector<std::string> args;
    // Captureless lambdas convert to this plain function pointer.
    void (*expect)(run_settings&);  // turns the defaults into the expected settings
};

void expect_settings(const std::vector<settings_case>& cases) {
    for (const settings_case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += "[" + a + "] ";
        SCOPED_TRACE(trace);
        // Start from the defaults so that only the fields the lambda changes can differ.
        run_settings expected;
        c.expect(expected);
        const parsed p = parse(c.args);
        EXPECT_TRUE(p.outcome.run);
        EXPECT_EQ(p.outcome.status, 0);
        // Comparing the full description also catches settings an option should have left alone.
        EXPECT_EQ(describe(p.settings), describe(expected));
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLine, FileNamesAndOptionMatching) {
    // An option must match the whole argument apart from trailing blanks: "-pd" and "-P1" are not
    // -p or -P, so both count as file names and the later one wins.
    expect_settings({
        {{"raw.dat"}, [](run_settings& s) { s.input_file = "raw.dat"; }},
        // trailing blanks do not count, leading blanks do
        {{"-p "}, [](run_settings& s) { s.peak_output = true; }},
        {{" -p"}, [](run_settings& s) { s.input_file = " -p"; }},
        {{"-pd", "-P1"}, [](run_settings& s) { s.input_file = "-P1"; }},
        // "-bi" is no option; the last file name wins
        {{"-bi"}, [](run_settings& s) { s.input_file = "-bi"; }},
        {{"a.dat", "-x", "b.dat  "}, [](run_settings& s) { s.input_file = "b.dat"; }},
        {{"-v", "-d", "-I", "-pdf", "-ba", "-bp", "-bf", "-R"},
         [](run_settings& s) {
             // Each flag option sets only its own setting, except -D, which also sets rti_mode.
             s.verbose = s.debug = s.interferometry = s.pdf_output = true;
             s.blank_ascan = s.blank_pri = s.blank_freq = s.rti_mode = true;
         }},
        {{"-D"}, [](run_settings& s) { s.dpdt_mode = s.rti_mode = true; }},
    });
}

TEST(CommandLine, LongArgumentsAreCutButFileNamesAreKeptWhole) {
    // 130 characters, longer than the 120 that option matching reads.
    const std::string name130(130, 'f');
    // an option and a number value are read from the first 120 characters
    const std::string option130 = "-p" + std::string(118, ' ') + "0123456789";
    // The first 120 characters are 117 blanks and "123", so numshuffle is 123 and "45678" is cut
    // off.
    const std::string value130 = std::string(117, ' ') + "12345678";
    // The name after -N and the bare file name keep all 130 characters; only their trailing blanks
    // are dropped.
    const parsed p = parse({option130, "-S", value130, "-N", name130, name130 + "  "});
    EXPECT_TRUE(p.outcome.run);
    EXPECT_TRUE(p.settings.peak_output);
    EXPECT_EQ(p.settings.numshuffle, 123);
    EXPECT_EQ(p.settings.netcdfile, name130);
    EXPECT_EQ(p.settings.input_file, name130);
    // an unmatched 130-character argument is a file name, whole
    const std::string other = "-q" + std::string(128, 'x');
    // An unmatched argument is stored whole, even though only its first 120 characters were tried
    // as an option.
    EXPECT_EQ(parse({other}).settings.input_file, other);
}

TEST(CommandLine, TextValues) {
    // -U values are cut or blank-padded to five characters and keep leading blanks. A final -U
    // with no value leaves the five default blanks instead of "AB", and a final -N turns output on
    // with an empty name.
    expect_settings({
        // "-N" takes "-v" as its name; "-v" also turns verbose on, and the
        // file name after it is passed over as the pending value
        {{"-N", "-v", "raw.dat"},
         [](run_settings& s) {
             s.netcdf_output = s.verbose = true;
             s.netcdfile = "-v";
         }},
        {{"-N", "-p", "raw.dat"},
         [](run_settings& s) {
             s.netcdf_output = true;
             s.netcdfile = "-p";
             s.input_file = "raw.dat";
         }},
        {{"raw.dat", "-N"}, [](run_settings& s) { s.netcdf_output = true, s.input_file = "raw.dat"; }},
        {{"-N", "out.nc  ", "raw.dat"},
         [](run_settings& s) {
             s.netcdf_output = true;
             s.netcdfile = "out.nc";
             s.input_file = "raw.dat";
         }},
        {{"-U", "ABCDEFG"}, [](run_settings& s) { s.ursi_override = {'A', 'B', 'C', 'D', 'E'}; }},
        {{"-U", "AB"}, [](run_settings& s) { s.ursi_override = {'A', 'B', ' ', ' ', ' '}; }},
        {{"-U", " AB"}, [](run_settings& s) { s.ursi_override = {' ', 'A', 'B', ' ', ' '}; }},
        {{"-U", "AB", "-U"}, [](run_settings&) {}},
        {{"-U", "-v", "raw.dat"},
         [](run_settings& s) {
             s.verbose = true;
             // "-v" becomes the five-character code "-v   " and also turns verbose on.
             s.ursi_override = {'-', 'v', ' ', ' ', ' '};
         }},
    });
}

TEST(CommandLine, NumberValues) {
    // Numbers accept blanks around them, a leading '+', leading zeros and a D exponent; a comma,
    // blank or slash ends the value, so "4,9" gives 4. -P also turns shuffle mode on and -cal
    // turns calibration on, and -m and -fp span the full int32 range.
    expect_settings({
        {{"-t", "3"}, [](run_settings& s) { s.threshold_on = true, s.threshold = 3.0f; }},
        {{"-t", "-5.25"}, [](run_settings& s) { s.threshold_on = true, s.threshold = -5.25f; }},
        {{"-R0", "1.5E3"}, [](run_settings& s) { s.range0_override = 1500.0f; }},
        {{"-n", "2.5D-1"}, [](run_settings& s) { s.noisemod = 0.25f; }},
        {{"-f1", "  .5  "}, [](run_settings& s) { s.band_low = 0.5f; }},
        {{"-f2", "+12"}, [](run_settings& s) { s.band_high = 12.0f; }},
        {{"-r1", "30."}, [](run_settings& s) { s.stat_range_low = 30.0f; }},
        {{"-r2", "-1.1e+1/"}, [](run_settings& s) { s.stat_range_high = -11.0f; }},
        {{"-S", "4,9"}, [](run_settings& s) { s.shufflemode = true, s.numshuffle = 4; }},
        {{"-S", "4 9"}, [](run_settings& s) { s.shufflemode = true, s.numshuffle = 4; }},
        {{"-P", "+12"}, [](run_settings& s) { s.shufflemode = true, s.pickshuffle = 12; }},
        {{"-G", "-3"}, [](run_settings& s) { s.gate_select = true, s.single_gate = -3; }},
        {{"-cal", "1"}, [](run_settings& s) { s.calibration = true, s.cal_method = 1; }},
        {{"-g", "007"}, [](run_settings& s) { s.gate_override = 7; }},
        {{"-fp", "2147483647"}, [](run_settings& s) { s.phase_flip_mask = 2147483647; }},
        {{"-m", "-2147483648"}, [](run_settings& s) { s.rx_mask = -2147483647 - 1; }},
        {{"-n1", "5", "-n2", "9"}, [](run_settings& s) { s.list_first = 5, s.list_last = 9; }},
        // a lone comma or slash keeps the setting; the option's other
        // effects still happen
        {{"-S", ","}, [](run_settings& s) { s.shufflemode = true; }},
        {{"-t", " /"}, [](run_settings& s) { s.threshold_on = true; }},
        {{"-S", "6", "-S", ",7"}, [](run_settings& s) { s.shufflemode = true, s.numshuffle = 6; }},
        {{"-cal", ","}, [](run_settings& s) { s.calibration = true; }},
        {{"-g", ",", "raw.dat"}, [](run_settings& s) { s.input_file = "raw.dat"; }},
    });
}

TEST(CommandLine, SingleReceiverAndMask) {
    // -a n selects receiver n and sets the mask to 1 << (n - 1), so 3 gives 4. Above 8 it is held
    // at 8 (mask 128); 0 or below gives mask 0 and leaves single_receiver at its default. A later
    // -m or -a overrides the mask set earlier.
    expect_settings({
        {{"-a", "0"}, [](run_settings& s) { s.rx_mask = 0; }},
        {{"-a", "-3"}, [](run_settings& s) { s.rx_mask = 0; }},
        {{"-a", "1"}, [](run_settings& s) { s.single_receiver = 1, s.rx_mask = 1; }},
        {{"-a", "9"}, [](run_settings& s) { s.single_receiver = 8, s.rx_mask = 128; }},
        {{"-a", "3", "-m", "7"}, [](run_settings& s) { s.single_receiver = 3, s.rx_mask = 7; }},
        {{"-m", "7", "-a", "3"}, [](run_settings& s) { s.single_receiver = 3, s.rx_mask = 4; }},
        // a lone comma keeps receiver 0, and the mask still follows it
        {{"-a", ","}, [](run_settings& s) { s.rx_mask = 0; }},
    });
}

TEST(CommandLine, OutputModesDependOnOrder) {
    // -r and -s fill list_first and list_last with 1 and 1000 unless -n1 or -n2 already set them;
    // a -n1 given later still overrides. The last of -r and -s wins. -sa turns the ionogram on
    // only if -c or -i came first, and -i after -c clears coherent.
    expect_settings({
        {{"-r"},
         [](run_settings& s) {
             s.raw_output = true;
             s.list_first = 1, s.list_last = 1000;
         }},
        {{"-n1", "5", "-r"},
         [](run_settings& s) {
             s.raw_output = true;
             s.list_first = 5, s.list_last = 1000;
         }},
        {{"-r", "-n1", "0"},
         [](run_settings& s) {
             s.raw_output = true;
             s.list_first = 0, s.list_last = 1000;
         }},
        {{"-n2", "20", "-s"},
         [](run_settings& s) {
             s.stacked_output = true;
             s.list_first = 1, s.list_last = 20;
         }},
        {{"-r", "-s"},
         [](run_settings& s) {
             s.stacked_output = true;
             s.list_first = 1, s.list_last = 1000;
         }},
        {{"-s", "-r"},
         [](run_settings& s) {
             s.raw_output = true;
             s.list_first = 1, s.list_last = 1000;
         }},
        {{"-c", "-sa"}, [](run_settings& s) { s.coherent = 1, s.spectrum_output = true; }},
        {{"-sa", "-c"}, [](run_settings& s) { s.coherent = 1, s.spectrum_output = s.ionogram_output = true; }},
        {{"-c", "-i"}, [](run_settings& s) { s.ionogram_output = true; }},
        {{"-i", "-r", "-c"},
         [](run_settings& s) {
             s.raw_output = s.ionogram_output = true;
             s.coherent = 1;
             s.list_first = 1, s.list_last = 1000;
         }},
    });
}

// A fault prints one line on err and ends the run with status 2 and nothing on out.
TEST(CommandLine, FaultyValueEndsWithStatusTwo) {
    struct fault_case {
        std::vector<std::string> args;
        std::string option;
        std::string value;  // empty when the option stands last
    };
    // Faulty values include a non-integer for an integer option, a missing, empty or blank value,
    // trailing junk, a lone sign, an option used as a value, int32 overflow, and floats given as
    // inf, nan, hex, a bad exponent or out of float range (1e50).
    const std::vector<fault_case> cases{
        {{"-t", "abc", "-h"}, "-t", "abc"},
        {{"-S", "2.5"}, "-S", "2.5"},
        {{"raw.dat", "-S"}, "-S", ""},
        {{"raw.dat", "-cf"}, "-cf", ""},
        {{"-t"}, "-t", ""},
        {{"-n1", ""}, "-n1", ""},
        {{"-g", "   "}, "-g", ""},
        {{"-S", "4x,9"}, "-S", "4x,9"},
        {{"-S", "+"}, "-S", "+"},
        {{"-S", "-v", "4"}, "-S", "-v"},
        {{"-m", "2147483648"}, "-m", "2147483648"},
        {{"-m", "-2147483649"}, "-m", "-2147483649"},
        {{"-t", "inf"}, "-t", "inf"},
        {{"-t", "nan"}, "-t", "nan"},
        {{"-t", "."}, "-t", "."},
        {{"-t", "1e"}, "-t", "1e"},
        {{"-t", "1.5E+"}, "-t", "1.5E+"},
        {{"-t", "1.5.2"}, "-t", "1.5.2"},
        {{"-t", "0x10"}, "-t", "0x10"},
        {{"-t", "1e50"}, "-t", "1e50"},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.option + " [" + c.value + "]");
        const parsed p = parse(c.args);
        EXPECT_FALSE(p.outcome.run);
        EXPECT_EQ(p.outcome.status, 2);
        EXPECT_EQ(p.out, "");
        ASSERT_FALSE(p.err.empty());
        // Exactly one newline, and it ends the message.
        EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1);
        EXPECT_EQ(p.err.back(), '\n');
        EXPECT_NE(p.err.find("option " + c.option), std::string::npos) << p.err;
        // A blank value such as "   " is expected to be reported as empty, so the quoted-value
        // check is skipped for it.
        if (!c.value.empty()) {
            EXPECT_NE(p.err.find("'" + c.value + "'"), std::string::npos) << p.err;
        }
    }
}

// "-cf" names the metadata file, whole and without trailing blanks; a named
// file that cannot be opened ends the run with status 2 once the command
// line is read, so a later "-h" still prints the usage text.
TEST(CommandLine, MetadataFileOption) {
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the name of a fresh directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "cmdline_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::create_directory(dir / "folder");
    // 130 characters before ".txt", beyond the 120-character cut, to show the -cf name is kept
    // whole.
    const std::string meta = (dir / (std::string(130, 'm') + ".txt")).string();
    std::ofstream(meta) << "Title = Named\n";

    // The two trailing blanks are dropped from the name, which must then match meta exactly.
    const parsed named = parse({"-cf", meta + "  ", "raw.dat"});
    EXPECT_TRUE(named.outcome.run);
    EXPECT_EQ(named.err, "");
    run_settings expected;
    expected.configfile = meta;
    expected.configfile_named = true;
    expected.input_file = "raw.dat";
    EXPECT_EQ(describe(named.settings), describe(expected));

    // A missing file, a directory and a blank name each fail to open.
    for (const std::string& bad : {(dir / "absent.txt").string(), (dir / "folder").string(), std::string("  ")}) {
        SCOPED_TRACE("-cf [" + bad + "]");
        // status 2 also when no raw file is named
        using arguments = std::vector<std::string>;
        // Each bad name is tried once with a raw file named and once without.
        for (const arguments& args : {arguments{"-cf", bad, "raw.dat"}, arguments{"-cf", bad}}) {
            const parsed p = parse(args);
            EXPECT_FALSE(p.outcome.run);
            EXPECT_EQ(p.outcome.status, 2);
            EXPECT_EQ(p.out, "");
            EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
            EXPECT_NE(p.err.find("-cf"), std::string::npos) << p.err;
            // The message quotes the name without its trailing blanks, so "  " is quoted as ''.
            EXPECT_NE(p.err.find("'" + bad.substr(0, bad.find_last_not_of(' ') + 1) + "'"), std::string::npos)
                << p.err;
        }
    }
    // The open check comes after the whole command line is read, so "-h" ends the run first with
    // status 0.
    const parsed help = parse({"-cf", (dir / "absent.txt").string(), "-h"});
    EXPECT_EQ(help.outcome.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out, expected_usage());
    // Removes the directory and everything in it.
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, FaultStopsBeforeLaterArguments) {
    // -p before the fault is applied; -d and the file name after it are never read.
    const parsed p = parse({"-p", "-t", "abc", "-d", "raw.dat"});
    EXPECT_EQ(p.outcome.status, 2);
    EXPECT_TRUE(p.settings.peak_output);
    EXPECT_FALSE(p.settings.debug);
    EXPECT_EQ(p.settings.input_file, "");
}

}  // namespace
}  // namespace sonde
