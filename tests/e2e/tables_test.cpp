// End-to-end runs of sondeproc: the finish and its two tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"

namespace sonde::e2e {
namespace {

std::vector<std::string> with_file(std::vector<std::string> args) {
    args.push_back("in.raw");
    return args;
}

// Gates of 10 µs are 10 x 1000 x 0.00014989622 = 1.4989622 km apart;
// Range(g) = Range0 + g x 1.4989622, so gate 30 lies 44.968866 km and gate 15
// (the first of the default window) 22.484433 km past Range0. Two columns on
// 40 gates, sample (10, 0) (20 dB) and an echo of 90 at gate 30 of the second
// column only ((100, 0): 40 dB).
TEST(Tables, EchoIsThePeakAtItsRange) {
    struct station_case {
        const char* station;
        std::vector<std::string> args;
        const char* echo_range;   // Range0 + 44.968866
        const char* first_range;  // Range0 + 22.484433, peak and minimum of a flat column
        const char* gate1_range;  // Range0 + 1.4989622
    };
    const station_case cases[] = {
        {"XX000", {}, "44.97", "22.48", "1.49896"},
        {"BD840", {}, "39.72", "17.23", "-3.75104"},  // Range0 -5.25
        {"WI937", {}, "38.97", "16.48", "-4.50104"},  // Range0 -6.0
        {"bd840", {}, "44.97", "22.48", "1.49896"},   // no station of that case
        {"BD840", {"-R0", "0"}, "44.97", "22.48", "1.49896"},
        {"XX000", {"-R0", "10"}, "54.97", "32.48", "11.49896"},
        {"XX000", {"-U", "WI937"}, "38.97", "16.48", "-4.50104"},
    };
    for (const station_case& c : cases) {
        SCOPED_TRACE(std::string(c.station) + (c.args.empty() ? "" : " " + c.args[0]));
        work_dir dir;
        rawgen_settings s = small_file(40, 1, 1, 2, 1, 1);
        s.station = c.station;
        rawgen_echo echo;
        echo.gate = 30;
        echo.amplitude = 90.0f;
        echo.frequency_steps = {1};
        s.echoes = {echo};
        dir.write_raw(s);

        std::vector<std::string> args = c.args;
        args.push_back("-sa");
        const run_result sa = dir.run(with_file(args));
        ASSERT_EQ(sa.status, 0) << sa.err;
        const auto rows = spectrum_rows(sa.out);
        ASSERT_EQ(rows.size(), 2u) << sa.out;
        EXPECT_EQ(rows[0][TPEAK], "20.00");
        EXPECT_EQ(rows[0][TPEAKRNG], c.first_range);
        EXPECT_EQ(rows[1][TPEAK], "40.00");
        EXPECT_EQ(rows[1][TPEAKRNG], c.echo_range);
        EXPECT_EQ(rows[1][TNOISE], "20.00");  // 25 of the 26 window gates at 20 dB
        EXPECT_EQ(rows[1][TMIN], "20.00");
        EXPECT_EQ(rows[1][TMINRNG], c.first_range);

        args.back() = "-i";
        const run_result table = dir.run(with_file(args));
        ASSERT_EQ(table.status, 0) << table.err;
        EXPECT_EQ(ionogram_row(table.out, 1, 1)[RANGE], c.gate1_range);
        EXPECT_EQ(ionogram_row(table.out, 2, 30)[TPOWER], "40.00");
        EXPECT_EQ(ionogram_row(table.out, 2, 30)[TSNR], "20.00");
    }
}

// Sample (10, 0) on 4 receivers, station XX000 (beams: odd receivers O 1,
// X 1; even receivers O -i, X +i), one pulse:
// incoherent 4 x 100 / 4 = 100 (20.00 dB); coherent |40|^2 / 4 = 400 (26.02 dB);
// O |2 x 10 + 2 x (-10i)|^2 / 4 = 800 / 4 = 200 (23.01 dB), X likewise.
// The noise level is the modal 1-dB bin: 20, 26 and 23 dB.
TEST(Tables, ConstantColumnGivesExactPowerAndNoise) {
    struct mode_case {
        const char* mode;
        const char* power;
        const char* snr;
        const char* noise;
    };
    const mode_case cases[] = {{"-i", "20.00", "0.00", "20.00"}, {"-c", "26.02", "0.02", "26.00"}};
    work_dir dir;
    dir.write_raw(small_file(16, 4, 1, 1, 1, 1));
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.mode);
        const run_result table = dir.run(with_file({c.mode}));
        ASSERT_EQ(table.status, 0) << table.err;
        const auto rows = ionogram_rows(table.out);
        ASSERT_EQ(rows.size(), 16u);
        for (const auto& row : rows) {
            EXPECT_EQ(row[TPOWER], c.power);
            EXPECT_EQ(row[TSNR], c.snr);
            EXPECT_EQ(row[OPOWER], "23.01");
            EXPECT_EQ(row[OSNR], "0.01");
            EXPECT_EQ(row[XPOWER], "23.01");
            EXPECT_EQ(row[XSNR], "0.01");
            EXPECT_EQ(row[DPDT], "0.00");
            EXPECT_EQ(row[DPDTV], "0.00");
        }

        const run_result sa = dir.run(with_file({c.mode, "-sa"}));
        ASSERT_EQ(sa.status, 0) << sa.err;
        const auto sa_rows = spectrum_rows(sa.out);
        ASSERT_EQ(sa_rows.size(), 1u);
        // A flat window: minimum and peak at its first gate, 15 x 1.4989622 km.
        const std::vector<std::string> want{"10.00000", "2.00000", "0",     c.power, "22.48", c.noise,
                                            c.power,    "22.48",   "23.01", "22.48", "23.00", "23.01",
                                            "22.48",    "23.01",   "22.48", "23.00", "23.01", "22.48"};
        EXPECT_EQ(sa_rows[0], want);
    }

    // "-d" dumps the linear powers "(2I4,3F12.2)" before the decibels.
    const run_result debug = dir.run(with_file({"-d", "-i"}));
    ASSERT_EQ(debug.status, 0) << debug.err;
    const std::string dump = "   1   7" + right("100.00", 12) + right("200.00", 12) + right("200.00", 12);
    EXPECT_NE(debug.out.find("\n" + dump + "\n"), std::string::npos);
    // "-a 3" names receiver 3 in the Rx field.
    const run_result one = dir.run(with_file({"-a", "3", "-sa"}));
    ASSERT_EQ(spectrum_rows(one.out).size(), 1u);
    EXPECT_EQ(spectrum_rows(one.out)[0][SA_RX], "3");
}

// Every statistic of the spectrum row from its own gate: one column of 24
// gates on 2 receivers, station XX000 (Range0 0; receiver 1 weights O 1,
// X 1; receiver 2 O -i, X +i), the default window gates 15 to 24. With
// receiver samples a and b, NumAve 2 and the incoherent total:
//   O = |a - i b|^2 / 2,  X = |a + i b|^2 / 2,  T = (|a|^2 + |b|^2) / 2.
// Gate   a          b          a - ib      a + ib      O     X     T
// other  (15, -5)   (5, -5)    (10, -10)   (20, 0)     100   200   150
// 16     (50, 50)   (50, 50)   (100, 0)    (0, 100)    5000  5000  5000  T peak
// 17     (10, 0)    (0, -10)   (0, 0)      (20, 0)     1*    200   100   O min
// 19     (55, 5)    (15, -45)  (10, -10)   (100, 20)   100   5200  2650  X peak
// 20     (3, 3)     (1, 1)     (4, 2)      (2, 4)      10    10    10    T min
// 22     (70, 20)   (-20, 50)  (120, 40)   (20, 0)     8000  200   4100  O peak
// 23     (6, -5)    (5, 4)     (10, -10)   (2, 0)      100   2     51    X min
// (* 0 raised to the power floor 1.) In dB: 10 log10 of 1, 2, 10, 51, 100,
// 150, 200, 2650, 4100, 5000, 5200, 8000 = 0, 3.0103, 10, 17.076, 20,
// 21.761, 23.010, 34.232, 36.128, 36.990, 37.160, 39.031. Noise: the modal
// 1-dB bin (nearest integer) of the 10 window gates; the four other gates
// (15, 18, 21, 24) put O in bin 20 (with gates 19 and 23: 6 of 10), X in
// bin 23 (with 17 and 22: 6 of 10) and T in bin 22 (4 of 10: the six gates
// left hold 10, 17.08, 20.00, 34.23, 36.13 and 36.99 dB, one per bin).
// Range(g) = g x 1.4989622 km: gate 16 23.98, 17 25.48, 19 28.48, 20 29.98,
// 22 32.98, 23 34.48.
TEST(Tables, ModeStatisticsLieAtTheirOwnGates) {
    rawgen_settings s = small_file(24, 2, 1, 1, 1, 1);
    s.constant = {{15.0f, -5.0f}, {5.0f, -5.0f}};
    std::vector<unsigned char> bytes = make_raw(s);
    // Samples follow the sct and the pulse's pct, gate after gate, receiver
    // after receiver, each I then Q as big-endian 16-bit words.
    const auto set_gate = [&bytes](int gate, std::array<std::int16_t, 4> iq) {
        std::size_t at = sct_size + pct_size + 8 * static_cast<std::size_t>(gate - 1);
        for (const std::int16_t value : iq) {
            const auto word = static_cast<std::uint16_t>(value);
            bytes[at++] = static_cast<unsigned char>(word >> 8);
            bytes[at++] = static_cast<unsigned char>(word & 0xFF);
        }
    };
    set_gate(16, {50, 50, 50, 50});
    set_gate(17, {10, 0, 0, -10});
    set_gate(19, {55, 5, 15, -45});
    set_gate(20, {3, 3, 1, 1});
    set_gate(22, {70, 20, -20, 50});
    set_gate(23, {6, -5, 5, 4});
    work_dir dir;
    dir.write_bytes(bytes);

    const run_result sa = dir.run(with_file({"-sa"}));
    ASSERT_EQ(sa.status, 0) << sa.err;
    const auto rows = spectrum_rows(sa.out);
    ASSERT_EQ(rows.size(), 1u) << sa.out;
    // Time 10 s past midnight, 2000 kHz, no "-a"; then per mode
    // min, min range, noise, peak, peak range.
    const std::vector<std::string> want{"10.00000", "2.00000", "0",
                                        "10.00", "29.98", "22.00", "36.99", "23.98",   // T: gates 20 and 16
                                        "0.00",  "25.48", "20.00", "39.03", "32.98",   // O: gates 17 and 22
                                        "3.01",  "34.48", "23.00", "37.16", "28.48"};  // X: gates 23 and 19
    EXPECT_EQ(rows[0], want);
}

// Four columns at 2000, 2100, 2200 and 2300 kHz; "-f1"/"-f2" keep the
// columns within them, both limits included.
TEST(Tables, FrequencyBandSelectsTheColumns) {
    struct band_case {
        std::vector<std::string> args;
        std::vector<std::string> columns;  // printed, by IFRQ
        std::vector<std::string> frequencies;
    };
    const band_case cases[] = {
        {{}, {"1", "2", "3", "4"}, {"2.00000", "2.10000", "2.20000", "2.30000"}},
        {{"-f1", "2100", "-f2", "2100"}, {"2"}, {"2.10000"}},
        {{"-f1", "2050", "-f2", "2250"}, {"2", "3"}, {"2.10000", "2.20000"}},
        {{"-f1", "2400"}, {}, {}},
        {{"-f2", "1999.9"}, {}, {}},
    };
    work_dir dir;
    dir.write_raw(small_file(16, 1, 1, 4, 1, 1));
    for (const band_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.push_back("-i");
        const run_result table = dir.run(with_file(args));
        ASSERT_EQ(table.status, 0) << table.err;
        // Every column prints its header, in band or not.
        EXPECT_EQ(debug_lines(table.out, "#").size(), 4u);
        std::vector<std::string> columns;
        for (const auto& row : ionogram_rows(table.out))
            if (row[IRNG] == "1") columns.push_back(row[IFRQ]);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(ionogram_rows(table.out).size(), 16 * c.columns.size());

        args.back() = "-sa";
        const run_result sa = dir.run(with_file(args));
        ASSERT_EQ(sa.status, 0) << sa.err;
        std::vector<std::string> frequencies;
        for (const auto& row : spectrum_rows(sa.out)) frequencies.push_back(row[SA_FREQ]);
        EXPECT_EQ(frequencies, c.frequencies);
    }
}

// "-bf": an empty line after each printed column (ionogram table) or row
// (spectrum table); a column out of band prints its header alone.
TEST(Tables, BlankLineAfterEachFrequency) {
    work_dir dir;
    dir.write_raw(small_file(16, 1, 1, 4, 1, 1));
    // Kinds of line: H header, R row, E empty line.
    const auto kinds = [](const std::string& out) {
        std::string seen;
        for (const std::string& line : split_lines(out)) seen += line.empty() ? 'E' : line[0] == '#' ? 'H' : 'R';
        return seen;
    };
    const run_result table = dir.run(with_file({"-i", "-bf", "-f1", "2100", "-f2", "2200"}));
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(kinds(table.out), "H" "H" + std::string(16, 'R') + "E" "H" + std::string(16, 'R') + "E" "H");
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')), ionogram_header());

    const run_result sa = dir.run(with_file({"-sa", "-bf", "-f1", "2100", "-f2", "2200"}));
    ASSERT_EQ(sa.status, 0) << sa.err;
    EXPECT_EQ(kinds(sa.out), "HRERE" "E");
    EXPECT_EQ(sa.out.substr(0, sa.out.find('\n')), spectrum_header());
}

// A file with only its sct fills no column: the spectrum table is its
// header and one empty line, the ionogram table nothing at all.
TEST(Tables, NoColumnGivesEmptyTables) {
    struct empty_case {
        std::vector<std::string> args;
        std::string out;
    };
    const empty_case cases[] = {
        {{"-sa"}, spectrum_header() + "\n\n"},
        {{"-sa", "-bf"}, spectrum_header() + "\n\n"},
        {{"-i"}, ""},
        {{"-i", "-bf"}, ""},
        {{"-sa", "-i"}, ""},
        {{"-i", "-sa"}, spectrum_header() + "\n\n"},
        {{}, ""},
    };
    work_dir dir;
    dir.write_raw(small_file(16, 1, 1, 4, 1, 0));
    for (const empty_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const run_result r = dir.run(with_file(c.args));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

// "-r1 30 -r2 20": gates min(round(30 / 1.5), 16) = 16 to round(20 / 1.5) = 13,
// an empty window: minimum 1.0e30 and peak -1.0e30 do not fit F9.2 (nine
// asterisks), the noise level is 0.0 and the ranges 0.0.
TEST(Tables, EmptyStatisticsWindowPrintsAsterisks) {
    work_dir dir;
    dir.write_raw(small_file(16, 1, 1, 1, 1, 1));
    const run_result sa = dir.run(with_file({"-sa", "-r1", "30", "-r2", "20"}));
    ASSERT_EQ(sa.status, 0) << sa.err;
    const auto rows = spectrum_rows(sa.out);
    ASSERT_EQ(rows.size(), 1u) << sa.out;
    const std::string stars(9, '*');
    for (const int first : {TMIN, OMIN, XMIN}) {
        EXPECT_EQ(rows[0][first], stars);           // min
        EXPECT_EQ(rows[0][first + 1], "0.00");      // min range
        EXPECT_EQ(rows[0][first + 2], "0.00");      // noise
        EXPECT_EQ(rows[0][first + 3], stars);       // peak
        EXPECT_EQ(rows[0][first + 4], "0.00");      // peak range
    }

    const run_result table = dir.run(with_file({"-i", "-r1", "30", "-r2", "20"}));
    ASSERT_EQ(table.status, 0) << table.err;
    const auto row = ionogram_row(table.out, 1, 16);
    EXPECT_EQ(row[TPOWER], "20.00");
    EXPECT_EQ(row[TSNR], "20.00");  // less a noise level of 0.0
}

// Two sweep blocks of 2 pulses x 2 steps: each column has the time of slot 3
// of its block, 10 s + 2 x 10 ms and 10 s + 6 x 10 ms; dt counts from the
// first column.
TEST(Tables, TimeAndDtOfTheColumns) {
    work_dir dir;
    dir.write_raw(small_file(16, 1, 2, 2, 1, 2));
    const run_result r = dir.run(with_file({"-i"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const char* times[] = {"10.02000", "10.02000", "10.06000", "10.06000"};
    const char* dts[] = {"0.00000", "0.00000", "0.04000", "0.04000"};
    for (int column = 1; column <= 4; ++column) {
        const auto row = ionogram_row(r.out, column, 1);
        EXPECT_EQ(row[UT_TIME], times[column - 1]) << column;
        EXPECT_EQ(row[DT], dts[column - 1]) << column;
    }
}

// "-pdf": one histogram of the total power per column, out of band too,
// before the table: header "('#',A7,10A8)", 181 bins "(F8.2,I8,F8.1,I8)"
// from -20 to 160 dB, an empty line. Window gates 15 and 16, both 20 dB.
TEST(Tables, HistogramsComeBeforeTheTable) {
    work_dir dir;
    dir.write_raw(small_file(16, 1, 1, 2, 1, 1));
    const run_result r = dir.run(with_file({"-sa", "-pdf", "-f1", "2100"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 2u * (1 + 181 + 1) + 3) << r.out;
    const std::string header = "#" + right("Freq", 7) + right("Bin", 8) + right("Val", 8) + right("Count", 8);
    const char* labels[] = {" 2000.00", " 2100.00"};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t at = k * 183;
        EXPECT_EQ(lines[at], header);
        EXPECT_EQ(lines[at + 1], std::string(labels[k]) + "     -20   -20.0       0");
        EXPECT_EQ(lines[at + 1 + 40], std::string(labels[k]) + "      20    20.0       2");
        EXPECT_EQ(lines[at + 181], std::string(labels[k]) + "     160   160.0       0");
        EXPECT_EQ(lines[at + 182], "");
    }
    EXPECT_EQ(lines[366], spectrum_header());
    EXPECT_EQ(spectrum_rows(r.out).size(), 1u);
    EXPECT_EQ(lines[368], "");
}

}  // namespace
}  // namespace sonde::e2e
