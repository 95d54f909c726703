// End-to-end runs of sondeproc: the gates of the noise statistics that
// "-r1" and "-r2" choose, and the window that the gates processed allow.
#include <regex>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"

namespace sonde::e2e {
namespace {

// 512 gates of 10 us, gates 1.5 km long for the window; the range axis
// puts gate g at Range0 + g x 1.4989622 km. Gate g holds (10 + g, 0): the
// power grows with the gate, so the minimum of the window lies at its
// first gate and the peak at its last, and their ranges tell the window.
TEST(StatisticsWindow, GatesFromTheRangeLimits) {
    struct window_case {
        const char* name;
        std::vector<std::string> args;
        const char* first_range;  // TMinRng: Range of stat_gate_low
        const char* last_range;   // TPeakRng: Range of stat_gate_high
    };
    const window_case cases[] = {
        // Gate 15 and gate N = 512: 22.484433 and 767.46863 km.
        {"no -r1, no -r2", {}, "22.48", "767.47"},
        // round(30 / 1.5) = 20: 29.979244 km.
        {"-r1 30", {"-r1", "30"}, "29.98", "767.47"},
        // 512 + round(-30 / 1.5) = 492: 737.48940 km.
        {"-r2 -30", {"-r2", "-30"}, "22.48", "737.49"},
        // round(2000 / 1.5) = 1333, limited to 512.
        {"-r2 2000", {"-r2", "2000"}, "22.48", "767.47"},
        // Range0 -6: round((30 + 6) / 1.5) = 24: -6 + 35.975093 km;
        // 512 + round((-30 + 6) / 1.5) = 496: -6 + 743.48525 km;
        // round((600 + 6) / 1.5) = 404: -6 + 605.58073 km.
        {"-R0 -6 -r1 30", {"-R0", "-6", "-r1", "30"}, "29.98", "761.47"},
        {"-R0 -6 -r2 -30", {"-R0", "-6", "-r2", "-30"}, "16.48", "737.49"},
        {"-R0 -6 -r2 600", {"-R0", "-6", "-r2", "600"}, "16.48", "599.58"},
        // WI937 has a range offset of -6 km.
        {"WI937 -r1 30", {"-U", "WI937", "-r1", "30"}, "29.98", "761.47"},
    };
    work_dir dir;
    rawgen_settings s = small_file(512, 1, 1, 1, 1, 1);
    for (int g = 1; g <= 512; ++g) {
        rawgen_echo echo;
        echo.gate = g;
        echo.amplitude = static_cast<float>(g);
        s.echoes.push_back(echo);
    }
    dir.write_raw(s);
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-sa", "in.raw"});
        const run_result r = dir.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = spectrum_rows(r.out);
        ASSERT_EQ(rows.size(), 1u) << r.out;
        EXPECT_EQ(rows[0][TMINRNG], c.first_range);
        EXPECT_EQ(rows[0][TPEAKRNG], c.last_range);
    }
}

// The last gate of the window may be the last gate processed ("-g", else
// the sct's gate count), not one more: a run is refused with a line that
// names the gate and status 2.
TEST(StatisticsWindow, LastGateMustLieWithinTheGatesProcessed) {
    struct limit_case {
        const char* name;
        int gates;
        std::vector<std::string> args;
        const char* refused_gate;  // nullptr: the run goes on
    };
    const limit_case cases[] = {
        {"-r2 150 ends at gate 100 of -g 100", 200, {"-g", "100", "-r2", "150"}, nullptr},
        {"-r2 151 ends at gate 101 of -g 100", 200, {"-g", "100", "-r2", "151"}, "101"},  // round(100.67)
        {"default window ends at the sct's 16 of -g 16", 16, {"-g", "16"}, nullptr},
        {"default window ends at the sct's 16 of -g 15", 16, {"-g", "15"}, "16"},
        {"-r2 -1 ends at 16 - 1 of -g 15", 16, {"-g", "15", "-r2", "-1"}, nullptr},  // round(-0.67) = -1
        {"-r2 -0.5 ends at 16 + 0 of -g 15", 16, {"-g", "15", "-r2", "-0.5"}, "16"},  // round(-0.33) = 0
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        dir.write_raw(small_file(c.gates, 1, 1, 1, 1, 1));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-sa", "in.raw"});
        const run_result r = dir.run(args);
        if (c.refused_gate == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(spectrum_rows(r.out).size(), 1u);
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(std::regex_search(r.err, std::regex(std::string("\\b") + c.refused_gate + "\\b"))) << r.err;
    }
}

}  // namespace
}  // namespace sonde::e2e
