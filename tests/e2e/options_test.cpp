// End-to-end runs of sondeproc: every option that reaches the read loop,
// the accumulation or the output, one row per option with the effect it
// must have on a small generated file.
#include <netcdf.h>

#include <complex>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"

namespace sonde::e2e {
namespace {

// What a row looks at in a finished run, as a list of texts.
using effect_of = std::function<std::vector<std::string>(const run_result&, const work_dir&)>;

// ctime's 24 characters, "Wed Dec 16 16:53:13 2026".
const std::string ctime_pattern = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}";

// The number of ionogram rows, then the fields `fields` of the rows at the
// (column, gate) points, joined by blanks.
effect_of ionogram_points(std::vector<std::pair<int, int>> points, std::vector<ionogram_field> fields) {
    return [=](const run_result& r, const work_dir&) {
        std::vector<std::string> seen{"rows " + std::to_string(ionogram_rows(r.out).size())};
        for (const auto& [column, gate] : points) {
            const auto row = ionogram_row(r.out, column, gate);
            std::string text = std::to_string(column) + "," + std::to_string(gate);
            for (const ionogram_field f : fields) text += " " + row[f];
            seen.push_back(text);
        }
        return seen;
    };
}

// Lines of the pulse listings: peak and stacked lines (426 characters) as
// "PRI Ascan UT_Time", raw lines (115 characters) as "PRI Rx Ascan Stack
// UT_Time"; the UT time tells which pulse of the file a line shows.
std::vector<std::string> pulse_lines(const run_result& r, const work_dir&) {
    std::vector<std::string> seen;
    for (const std::string& line : split_lines(r.out)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.size() == 426) {
            const auto f = fixed_fields(line, {6, 7, 7, 12});
            seen.push_back(f[0] + " " + f[2] + " " + f[3]);
        } else if (line.size() == 115) {
            const auto f = fixed_fields(line, {6, 4, 7, 7, 7, 12});
            seen.push_back(f[0] + " " + f[1] + " " + f[3] + " " + f[4] + " " + f[5]);
        }
    }
    return seen;
}

// I, Q, M and P of receivers 1 and 2 in the stacked line of gate `gate`.
effect_of stacked_gate(int gate) {
    return [=](const run_result& r, const work_dir&) {
        std::vector<std::string> seen;
        for (const std::string& line : split_lines(r.out)) {
            const auto items = tokens(line);
            if (line.size() != 426 || line[0] == '#' || items[1] != std::to_string(gate)) continue;
            seen.insert(seen.end(), items.begin() + 6, items.begin() + 14);
        }
        return seen;
    };
}

// The order of the dumps among the other lines: "sct" for the start of the
// sct dump, "shuffle" for the start-up's shuffle line, "pct n" for the dump
// of the pct of record n, "numpri n skippri" for each pulse read, "peak n"
// for a peak line, "column k" for each column.
std::vector<std::string> dump_places(const run_result& r, const work_dir&) {
    std::vector<std::string> seen;
    for (const std::string& line : split_lines(r.out)) {
        const auto items = tokens(line);
        if (line == "# GENERAL:") seen.push_back("sct");
        else if (!items.empty() && items[0] == "SHUFFLEMODE=") seen.push_back("shuffle");
        else if (line.rfind("# pct.record_id", 0) == 0) seen.push_back("pct " + items.back());
        else if (!items.empty() && items[0] == "NUMPRI=")
            seen.push_back("numpri " + items[1] + " " + item_after(items, "SKIPPRI="));
        else if (line.size() == 426 && line[0] != '#') seen.push_back("peak " + items[0]);
        else if (!items.empty() && items[0] == "KFRQ=") seen.push_back("column " + items[1]);
    }
    return seen;
}

// The spectrum table as line kinds: "H" header, "E" empty line, "R f" a row
// at frequency f (MHz).
std::vector<std::string> spectrum_lines(const run_result& r, const work_dir&) {
    std::vector<std::string> seen;
    for (const std::string& line : split_lines(r.out)) {
        if (line.empty()) seen.push_back("E");
        else if (line[0] == '#') seen.push_back("H");
        else if (line.size() == spectrum_row_length) seen.push_back("R " + fixed_fields(line, {12, 12})[1]);
    }
    return seen;
}

// The debug lines that carry a date text: what stands before it, then
// "<date>" for the 32 characters of ctime's form and 8 blanks, then " ..."
// when the line goes on.
std::vector<std::string> dated_lines(const run_result& r, const work_dir&) {
    const std::regex dated("(.*?)" + ctime_pattern + " {8}(.*)");
    std::vector<std::string> seen;
    std::smatch m;
    for (const std::string& line : split_lines(r.out))
        if (std::regex_match(line, m, dated)) seen.push_back(m[1].str() + "<date>" + (m[2].length() > 0 ? " ..." : ""));
    return seen;
}

// Global text attributes of out.nc without their trailing blanks, a ctime
// date in them shown as "<date>".
effect_of netcdf_texts(std::vector<std::string> names) {
    return [=](const run_result&, const work_dir& dir) {
        std::vector<std::string> seen;
        int ncid = -1;
        if (nc_open(dir.path("out.nc").c_str(), NC_NOWRITE, &ncid) != NC_NOERR) return seen;
        for (const std::string& name : names) {
            std::size_t length = 0;
            std::string text;
            if (nc_inq_attlen(ncid, NC_GLOBAL, name.c_str(), &length) == NC_NOERR) {
                text.resize(length);
                nc_get_att_text(ncid, NC_GLOBAL, name.c_str(), text.data());
            }
            text.erase(text.find_last_not_of(' ') + 1);
            seen.push_back(std::regex_replace(text, std::regex(ctime_pattern), "<date>"));
        }
        nc_close(ncid);
        return seen;
    };
}

std::vector<std::string> message_on_stderr(const run_result& r, const work_dir&) {
    return {r.err.empty() ? "no message" : "message"};
}

struct option_case {
    const char* name;
    rawgen_settings file;
    std::vector<std::string> args;  // the file name is added last
    int status;
    effect_of effect;
    std::vector<std::string> want;
    std::string config = {};    // the metadata file in the working directory, when not empty
    std::string out_file = {};  // where standard output goes, when not the usual file
    std::string config_name = "Config.txt";
};

// One pulse of `gates` gates on receivers holding `samples`.
rawgen_settings one_pulse(int gates, std::vector<std::complex<float>> samples) {
    rawgen_settings s = small_file(gates, static_cast<int>(samples.size()), 1, 1, 1, 1);
    s.constant = std::move(samples);
    return s;
}

// Two sweep columns of 16 gates at 2000 and 2100 kHz, sample (10, 0)
// (20 dB) and an echo of 90 at `echo_gate` of the second ((100, 0): 40 dB).
// The pulses hold `pulse_gates` gates; the sct says 16.
rawgen_settings echo_file(int pulse_gates, int echo_gate) {
    rawgen_settings s = small_file(pulse_gates, 1, 1, 2, 1, 1);
    rawgen_echo echo;
    echo.gate = echo_gate;
    echo.amplitude = 90.0f;
    echo.frequency_steps = {1};
    s.echoes = {echo};
    s.byte_sets = {"timing.gate_count=10000000"};  // 16, little-endian
    return s;
}

// Two RTI blocks of 4 pulses (a sweep block would be 4 x 3 = 12) on 8
// gates; at gate 5 an echo of 1000 that turns by pi/2 from pulse to pulse:
// (1000, 0), (0, 1000), (-1000, 0), (0, -1000), exact in the sample words.
// Its phase steps are pi/2 each (after the wrap of -3 pi/2), so the Doppler
// mean is (pi/2) x 1.0e6 / (10000 us x 2 pi) = 25 Hz with no spread; every
// other gate holds the zero replacement (1, 0), phase steps 0.
rawgen_settings doppler_file() {
    rawgen_settings s = small_file(8, 1, 4, 3, 1, 2);
    s.rti = true;
    s.constant = {{0.0f, 0.0f}};
    rawgen_echo echo;
    echo.gate = 5;
    echo.amplitude = 1000.0f;
    echo.phase_step = 1.5707964f;
    s.echoes = {echo};
    return s;
}

// Station XX000, one pulse of 3 gates on 2 receivers; gate 2 holds the
// words (0, -1) on receiver 1 and (1, 0) on receiver 2 (echoes of amplitude
// 1 at -pi/2 and 0, rounded to whole words); gates 1 and 3 hold (0, 0).
rawgen_settings signed_zero_file() {
    rawgen_settings s = small_file(3, 2, 1, 1, 1, 1);
    s.constant = {{0.0f, 0.0f}};
    rawgen_echo echo;
    echo.gate = 2;
    echo.amplitude = 1.0f;
    echo.rx_phase = {-1.5707964f, 0.0f};
    s.echoes = {echo};
    return s;
}

// Blocks of `pulse_count` pulses, each pulse written twice (interleave 2),
// one gate, `receivers` receivers; pulse n of the file at UT 10 s +
// (n - 1) x 10 ms.
rawgen_settings interleaved(int receivers, int pulse_count, int blocks) {
    rawgen_settings s = small_file(1, receivers, pulse_count, 1, 1, blocks);
    s.interleave = 2;
    return s;
}

// Four RTI columns at 2000, 2100, 2200 and 2300 kHz.
rawgen_settings rti_columns() {
    rawgen_settings s = small_file(2, 1, 1, 1, 1, 4);
    s.rti = true;
    return s;
}

TEST(Options, EachOptionReachesItsEffect) {
    using c = std::complex<float>;
    // Receivers 1 to 4 hold (10, 0), (20, 0), (30, 0), (40, 0): powers 100,
    // 400, 900, 1600.
    const rawgen_settings four = one_pulse(2, {c(10, 0), c(20, 0), c(30, 0), c(40, 0)});
    // Two receivers with opposite samples: their coherent sum is 0 (the
    // floor, 0 dB) unless one of them is negated: |(60, 80)|^2 / 2 = 5000,
    // 36.99 dB.
    const rawgen_settings opposite = one_pulse(2, {c(30, 40), c(-30, -40)});
    const auto total = ionogram_points({{1, 1}}, {TPOWER});
    const auto echo_at = [](int gate) { return ionogram_points({{1, gate}, {2, gate}}, {TPOWER}); };

    const option_case cases[] = {
        {"-fp 2 negates receiver 2", opposite, {"-c", "-fp", "2"}, 0, total, {"rows 2", "1,1 36.99"}},
        {"-fp 1 negates receiver 1", opposite, {"-c", "-fp", "1"}, 0, total, {"rows 2", "1,1 36.99"}},
        {"no -fp", opposite, {"-c"}, 0, total, {"rows 2", "1,1 0.00"}},
        {"-fp 4 is past the receivers", opposite, {"-c", "-fp", "4"}, 0, total, {"rows 2", "1,1 0.00"}},

        // The pulses hold as many gates as -g says. The statistics window
        // must lie within the 8 gates: -r1 3 and -r2 12 make it gates 2 to 8.
        {"-g below the sct's gate count", echo_file(8, 5), {"-i", "-g", "8", "-r1", "3", "-r2", "12"}, 0, echo_at(5),
         {"rows 16", "1,5 20.00", "2,5 40.00"}},
        {"-g above the sct's gate count", echo_file(24, 20), {"-i", "-g", "24"}, 0, echo_at(20),
         {"rows 48", "1,20 20.00", "2,20 40.00"}},
        {"-g 0 leaves the gate count", echo_file(16, 5), {"-i", "-g", "0"}, 0, echo_at(5),
         {"rows 32", "1,5 20.00", "2,5 40.00"}},
        {"-g -3 leaves the gate count", echo_file(16, 5), {"-i", "-g", "-3"}, 0, echo_at(5),
         {"rows 32", "1,5 20.00", "2,5 40.00"}},

        // RTI columns (2 x 8 rows) with the Doppler of the echo at gate 5.
        {"-D", doppler_file(), {"-D", "-i"}, 0, ionogram_points({{1, 5}, {2, 5}, {2, 4}}, {DPDT, DPDTV}),
         {"rows 16", "1,5 25.00 0.00", "2,5 25.00 0.00", "2,4 0.00 0.00"}},

        // Mode of one step and one repeat: "Fast Sweep Mode".
        {"no Config.txt: mode, title and history", one_pulse(2, {c(10, 0)}), {"-sa", "-N", "out.nc"}, 0,
         netcdf_texts({"mode", "title", "history"}),
         {"Fast Sweep Mode", "Ionosonde Data", "Generated by sondeproc version 2.070 at <date>"}},
        {"Config.txt", one_pulse(2, {c(10, 0)}), {"-sa", "-N", "out.nc"}, 0, netcdf_texts({"mode", "title"}),
         {"Test mode", "Evening sweep"}, "# metadata\nMode = Test mode\nTitle = Evening sweep # a note\n"},
        {"-cf", one_pulse(2, {c(10, 0)}), {"-cf", "meta.txt", "-sa", "-N", "out.nc"}, 0,
         netcdf_texts({"mode", "title"}), {"Named mode", "Named title"}, "Mode = Named mode\nTitle = Named title\n",
         {}, "meta.txt"},

        // Record 2 and 4 of the file are the second copies, passed over.
        {"-v", interleaved(1, 1, 2), {"-v", "-d", "-p", "-S", "2"}, 0, dump_places,
         {"sct", "shuffle", "pct 1", "numpri 1 F", "peak 1", "column 1", "pct 2", "numpri 2 T", "pct 3", "numpri 3 F",
          "peak 2", "column 2", "pct 4", "numpri 4 T"}},

        // Blocks of 2 kept pulses; the numbers run on across blocks and
        // count kept pulses only. Peak lines show Ascan 0, stacked lines
        // 2 x (npri - 1), raw lines r + 2 x (npri - 1) and Stack r.
        {"-p -S 2", interleaved(2, 2, 2), {"-p", "-S", "2"}, 0, pulse_lines,
         {"1 0 10.000", "2 0 10.020", "3 0 10.040", "4 0 10.060"}},
        {"-p -P 2", interleaved(2, 2, 2), {"-p", "-P", "2"}, 0, pulse_lines,
         {"1 0 10.010", "2 0 10.030", "3 0 10.050", "4 0 10.070"}},
        {"-p", interleaved(2, 2, 1), {"-p"}, 0, pulse_lines,
         {"1 0 10.000", "2 0 10.010", "3 0 10.020", "4 0 10.030"}},
        {"-s -S 2", interleaved(2, 2, 2), {"-s", "-S", "2"}, 0, pulse_lines,
         {"1 0 10.000", "2 2 10.020", "3 4 10.040", "4 6 10.060"}},
        {"-r ignores -S, lists -n1 to -n2", interleaved(2, 2, 2), {"-n1", "3", "-n2", "4", "-r", "-S", "2"}, 0,
         pulse_lines, {"3 1 5 1 10.020", "3 2 6 2 10.020", "4 1 7 1 10.030", "4 2 8 2 10.030"}},

        // "-fp 3" stores gate 2 as (-0, 1) and (-1, -0). M = 10 log10(1) = 0;
        // P = atan2(1, -0) = 90 and atan2(-0, -1) = -180. "-cal 1" on XX000
        // multiplies by w = (cos 0, -sin 0) = (1, -0), which makes both zeros
        // positive: (-0)(1) - (1)(-0) = +0 and (-1)(-0) + (-0)(1) = +0, so
        // atan2(+0, -1) = 180.
        {"-fp 3 -s", signed_zero_file(), {"-fp", "3", "-s"}, 0, stacked_gate(2),
         {"-0.000", "1.000", "0.000", "90.000", "-1.000", "-0.000", "0.000", "-180.000"}},
        {"-fp 3 -s -cal 1", signed_zero_file(), {"-fp", "3", "-s", "-cal", "1"}, 0, stacked_gate(2),
         {"0.000", "1.000", "0.000", "90.000", "-1.000", "0.000", "0.000", "180.000"}},

        // Incoherent sums of the selected receivers over their count.
        {"all receivers", four, {"-i"}, 0, total, {"rows 2", "1,1 28.75"}},     // 3000 / 4 = 750
        {"-a 3", four, {"-i", "-a", "3"}, 0, total, {"rows 2", "1,1 29.54"}},   // 900
        {"-m 5", four, {"-i", "-m", "5"}, 0, total, {"rows 2", "1,1 26.99"}},   // (100 + 900) / 2
        {"-a 3 -m 10", four, {"-i", "-a", "3", "-m", "10"}, 0, total, {"rows 2", "1,1 30.00"}},  // 2000 / 2
        {"-m 10 -a 3", four, {"-i", "-m", "10", "-a", "3"}, 0, total, {"rows 2", "1,1 29.54"}},
        {"-a 0", four, {"-i", "-a", "0"}, 0, total, {"rows 2", "1,1 0.00"}},  // the floor

        {"-f1 -f2 -bf on RTI columns", rti_columns(), {"-R", "-sa", "-bf", "-f1", "2100", "-f2", "2200"}, 0,
         spectrum_lines, {"H", "R 2.10000", "E", "R 2.20000", "E", "E"}},

        {"full standard output", one_pulse(2, {c(10, 0)}), {"-sa"}, 4, message_on_stderr, {"message"}, {},
         "/dev/full"},

        // One block: "Time= " before it and before the read that ends.
        {"-d date texts", one_pulse(2, {c(10, 0)}), {"-d", "-sa", "-N", "out.nc"}, 0, dated_lines,
         {" Start run<date> ...", " Start Read Loop <date> ...", " Time= <date> ...", " Time= <date> ...",
          " End Read Loop <date>", " Start NetCDF write <date>", " Start Ionogram Output <date>",
          " End Run <date>"}},
    };
    for (const option_case& oc : cases) {
        SCOPED_TRACE(oc.name);
        work_dir dir;
        dir.write_raw(oc.file);
        if (!oc.config.empty()) std::ofstream(dir.path(oc.config_name)) << oc.config;
        std::vector<std::string> args = oc.args;
        args.push_back("in.raw");
        const run_result r = dir.run(args, oc.out_file);
        EXPECT_EQ(r.status, oc.status) << r.err;
        EXPECT_EQ(oc.effect(r, dir), oc.want);
    }
}

}  // namespace
}  // namespace sonde::e2e
