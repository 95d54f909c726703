// End-to-end runs of sondeproc: the O-mode and X-mode beams of every
// station row of the weight table, on receivers whose samples differ in
// phase, so that a weight taken from the wrong row, receiver or mode shows.
#include <complex>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"

namespace sonde::e2e {
namespace {

// Six receivers: the odd ones hold a = (30, 0), the even ones b = (10, 20).
// With "-m" selecting two receivers, a beam's power is |sum of weight x
// sample|^2 over the 2 receiver-pulses of the one pulse:
//   a - b    = (20, -20)  -> 800 / 2  = 400  -> 26.02 dB
//   a + b    = (40, 20)   -> 2000 / 2 = 1000 -> 30.00 dB
//   a - i b  = (50, -10)  -> 2600 / 2 = 1300 -> 31.14 dB
//   a + i b  = (10, 10)   -> 200 / 2  = 100  -> 20.00 dB
//   -i a + b = (10, -10)  -> 200 / 2  = 100  -> 20.00 dB
//   i a + b  = (10, 50)   -> 2600 / 2 = 1300 -> 31.14 dB
//   a alone  -> 900 / 2 = 450 -> 26.53 dB;     b alone -> 500 / 2 = 250 -> 23.98 dB
TEST(ReceiveBeams, EveryStationRowGivesItsOAndXPower) {
    struct beam_case {
        const char* station;
        std::int64_t epoch;
        const char* mask;
        const char* o_mode;
        const char* x_mode;
    };
    // JM91J limits: 1231398000 (row change), 1236664799 (receiver 5
    // reversed up to it), 1227164399 (receivers 1 and 2 exchanged up to it).
    const beam_case cases[] = {
        {"AA109", 1704067210, "3", "26.02", "30.00"},       // odd 1, 1; even -1, 1: a - b, a + b
        {"BD840", 1704067210, "3", "31.14", "20.00"},       // even -i, +i: a - i b, a + i b
        {"KI100", 1704067210, "3", "20.00", "31.14"},       // even +i, -i: a + i b, a - i b
        {"SJJ18", 1704067210, "3", "20.00", "31.14"},       // odd -i, +i; even 1, 1: -i a + b, i a + b
        {"TZJ2J", 1704067210, "3", "20.00", "31.14"},       // as KI100
        {"WI937", 1704067210, "3", "31.14", "20.00"},       // as BD840
        {"XX000", 1704067210, "3", "31.14", "20.00"},       // as BD840
        {"ZZ999", 1704067210, "3", "20.00", "31.14"},       // any other code: as SJJ18
        {"xx000", 1704067210, "3", "20.00", "31.14"},       // no row in this letter case
        {"JM91J", 1236664800, "3", "26.02", "30.00"},       // odd 1, 1; even -1, 1
        {"JM91J", 1236664800, "18", "26.02", "30.00"},      // receivers 2 and 5: -b + a, b + a
        {"JM91J", 1231398001, "18", "30.00", "26.02"},      // receiver 5 -1, -1: -b - a, b - a
        {"JM91J", 1236664799, "18", "30.00", "26.02"},
        {"JM91J", 1231398000, "3", "26.53", "23.98"},       // odd 1, 0; even 0, 1: a, b
        {"JM91J", 1227164400, "3", "26.53", "23.98"},
        {"JM91J", 1227164399, "3", "23.98", "26.53"},       // receivers 1 and 2 exchanged: b, a
    };
    const std::complex<float> a{30.0f, 0.0f};
    const std::complex<float> b{10.0f, 20.0f};
    for (const beam_case& c : cases) {
        SCOPED_TRACE(std::string(c.station) + " " + std::to_string(c.epoch) + " -m " + c.mask);
        work_dir dir;
        rawgen_settings s = small_file(1, 6, 1, 1, 1, 1);
        s.constant = {a, b, a, b, a, b};
        s.station = c.station;
        s.start_epoch = c.epoch;
        dir.write_raw(s);
        const run_result r = dir.run({"-i", "-m", c.mask, "in.raw"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto row = ionogram_row(r.out, 1, 1);
        EXPECT_EQ(row[OPOWER], c.o_mode);
        EXPECT_EQ(row[XPOWER], c.x_mode);
    }
}

}  // namespace
}  // namespace sonde::e2e
