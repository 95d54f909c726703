/*
 * Tests listpulsetab's text dump of a pct. One test fixes the exact lines for chosen values: a
 * blank comment line, a title, then one line per member except aux_id2, and finally the user text.
 * In those lines, integers and reals are right-aligned in 12 characters, two members are shown as
 * hex, and a real too wide for two decimals is shown as twelve asterisks. The other test builds
 * 20000 tables and requires that listpulsetab write the same bytes as the dump:: layout helpers
 * called in the same order. The first tables take special values in pri_ut and frequency, and the
 * rest take random bit patterns and values.
 */
#include "records/listpulsetab.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/dump_lines.hpp"
#include "tests/records/dump_fixture.hpp"

namespace sonde {
namespace {

using fixture::dump_line;
using fixture::right;

TEST(Listpulsetab, ListsEveryMemberButAuxId2) {
    pct table{};
    table.record_id = 7;
    table.pri_ut = 43200.5;
    table.pri_time_offset = -0.25;
    table.base_id = 12;
    table.pulse_id = 0;
    table.aux_id1 = -3;
    table.repeat_id = 2;
    table.aux_id2 = 99;
    table.frequency = 2500.0f;
    table.nco_tune_word = 0x1234ABCD;
    table.drive_attenuation = 6.5f;
    // A negative word is shown in hex as its 32-bit pattern: -1 gives 0xFFFFFFFF.
    table.pa_flags = -1;
    table.pa_forward_power = 1e9f;  // 13 characters with 2 decimals: too wide
    table.pa_reflected_power = 0.0f;
    table.pa_vswr = 1.5f;
    table.pa_temperature = 40.25f;
    table.proc_range_count = 500;
    table.proc_noise_level = 0.75f;
    std::memset(table.user, ' ', sizeof table.user);
    // user holds "abc", a NUL, "d", then blanks; the expected text drops the trailing blanks but
    // keeps the inner NUL and the byte after it.
    std::memcpy(table.user, "abc\0d", 5);

    const std::vector<std::string> expected{
        "# ",
        "# PCT:",
        dump_line("pct.record_id", 31, right("7", 12)),
        dump_line("pct.pri_ut", 31, right("43200.50", 12)),
        dump_line("pct.pri_time_offset", 31, right("-0.25", 12)),
        dump_line("pct.base_id", 31, right("12", 12)),
        dump_line("pct.pulse_id", 31, right("0", 12)),
        dump_line("pct.aux_id1", 31, right("-3", 12)),
        dump_line("pct.repeat_id", 31, right("2", 12)),
        dump_line("pct.frequency", 31, right("2500.00", 12)),
        dump_line("pct.nco_tune_word", 33, "0x1234ABCD"),
        dump_line("pct.drive_attenuation", 31, right("6.50", 12)),
        dump_line("pct.pa_flags", 33, "0xFFFFFFFF"),
        dump_line("pct.pa_forward_power", 31, std::string(12, '*')),
        dump_line("pct.pa_reflected_power", 31, right("0.00", 12)),
        dump_line("pct.pa_vswr", 31, right("1.50", 12)),
        dump_line("pct.pa_temperature", 31, right("40.25", 12)),
        dump_line("pct.proc_range_count", 31, right("500", 12)),
        dump_line("pct.proc_noise_level", 31, right("0.75", 12)),
        dump_line("pct.user:", 31, std::string("abc\0d", 5)),
    };
    // lines_written captures what listpulsetab writes to the FILE and splits it into lines for
    // comparison.
    EXPECT_EQ(fixture::lines_written([&](std::FILE* f) { listpulsetab(table, f); }), expected);
}

// The listing as the layout engine writes the dump lines of each kind.
std::string listing_by_layouts(const pct& t) {
    // Mirrors listpulsetab member by member: reals through dump::real, counts and ids through
    // dump::integer, the two word fields through dump::hex, and no aux_id2; user passes through
    // dump::trimmed with its full size.
    std::string text;
    dump::separator(text);
    dump::title(text, "PCT:");
    dump::integer(text, "pct.record_id", t.record_id);
    dump::real(text, "pct.pri_ut", t.pri_ut);
    dump::real(text, "pct.pri_time_offset", t.pri_time_offset);
    dump::integer(text, "pct.base_id", t.base_id);
    dump::integer(text, "pct.pulse_id", t.pulse_id);
    dump::integer(text, "pct.aux_id1", t.aux_id1);
    dump::integer(text, "pct.repeat_id", t.repeat_id);
    dump::real(text, "pct.frequency", t.frequency);
    dump::hex(text, "pct.nco_tune_word", t.nco_tune_word);
    dump::real(text, "pct.drive_attenuation", t.drive_attenuation);
    dump::hex(text, "pct.pa_flags", t.pa_flags);
    dump::real(text, "pct.pa_forward_power", t.pa_forward_power);
    dump::real(text, "pct.pa_reflected_power", t.pa_reflected_power);
    dump::real(text, "pct.pa_vswr", t.pa_vswr);
    dump::real(text, "pct.pa_temperature", t.pa_temperature);
    dump::integer(text, "pct.proc_range_count", t.proc_range_count);
    dump::real(text, "pct.proc_noise_level", t.proc_noise_level);
    dump::text(text, "pct.user:", dump::trimmed(t.user, sizeof t.user));
    return text;
}

// Values that an F12.2 field treats specially: NaNs and infinities of both
// signs, zeros of both signs, the widest values that fit and the first that
// do not, halfway cases that round to even, subnormals and the extremes.
std::vector<double> special_values() {
    // 999999999.99 is 12 characters, the widest positive value that fits, while 999999999.995
    // rounds up to 1000000000.00, which is 13. With its sign, -99999999.99 also fills 12
    // characters.
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::bit_cast<double>(0x7FF0000000000001ull), inf, -inf, 0.0, -0.0,
        999999999.99, 999999999.994, 999999999.995, 1e9, -99999999.99, -99999999.995, -1e8,
        0.125, 0.375, -0.125, 2.675, 0.005, -0.005, 0.004999, -0.0049, 1.005, 1e-300,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), 43200.5, 86399.995, 1e22, 123456789.125};
    // The float values are widened to double so the same list serves the double pri_ut and,
    // narrowed back, the float frequency.
    const float float_specials[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                    16777216.0f, -0.5f, 0.015625f, 1e9f, 3e38f};
    for (float f : float_specials) v.push_back(f);
    return v;
}

// A random double: any bit pattern, or a value of few decimals (near the
// rounding boundaries), or one in the range the field shows.
double random_double(std::mt19937_64& random) {
    // Four kinds of value, picked by the generator's residue mod 4.
    switch (random() % 4) {
    case 0: return std::bit_cast<double>(random());
    // An integer in [-1e9, 1e9] divided by 1000 gives values up to ±1e6 with three decimals, where
    // the third decimal decides how two-decimal rounding goes.
    case 1: return static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) / 1000.0;
    case 2:  // few fraction bits: ties such as x.125 are frequent
        // A signed 40-bit integer scaled by 2^0 to 2^-11 has at most 11 fraction bits, so exact
        // binary ties at the second decimal are common.
        return std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % (1ull << 40)) - (1ll << 39)),
                          -static_cast<int>(random() % 12));
    // The uniform range of ±2e9 straddles the widths where the field overflows, near 1e9 for
    // positives and -1e8 for negatives.
    default: return std::uniform_real_distribution<double>(-2e9, 2e9)(random);
    }
}

// Half the results are raw 32-bit patterns, which include NaNs, infinities and subnormals; the
// other half are a random double rounded to float.
float random_float(std::mt19937_64& random) {
    if (random() % 2 == 0) return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    return static_cast<float>(random_double(random));
}

std::string written(const pct& table) {
    return fixture::text_written([&](std::FILE* f) { listpulsetab(table, f); });
}

TEST(Listpulsetab, SameBytesAsTheLayoutsForAnyValues) {
    // A fixed seed makes any failing case repeat on every run.
    std::mt19937_64 random(105);
    const std::vector<double> specials = special_values();
    for (int k = 0; k < 20000; ++k) {
        pct t{};
        const auto i32 = [&] { return static_cast<std::int32_t>(static_cast<std::uint32_t>(random())); };
        t.record_id = i32();
        // Every third base_id, every fifth pulse_id and every seventh pa_flags take a fixed
        // extreme or zero, so these cases are sure to appear.
        t.base_id = k % 3 == 0 ? std::numeric_limits<std::int32_t>::min() : i32();
        t.pulse_id = k % 5 == 0 ? std::numeric_limits<std::int32_t>::max() : i32();
        t.aux_id1 = i32();
        t.repeat_id = i32();
        t.nco_tune_word = i32();
        t.pa_flags = k % 7 == 0 ? 0 : i32();
        t.proc_range_count = i32();
        const std::size_t n = specials.size();
        // The first specials.size() tables take their pri_ut, and later their frequency, from the
        // special list in order.
        t.pri_ut = k < static_cast<int>(n) ? specials[static_cast<std::size_t>(k)] : random_double(random);
        t.pri_time_offset = random_double(random);
        float* reals[] = {&t.frequency, &t.drive_attenuation, &t.pa_forward_power, &t.pa_reflected_power,
                          &t.pa_vswr, &t.pa_temperature, &t.proc_noise_level};
        for (float* f : reals) *f = random_float(random);
        if (k < static_cast<int>(n)) t.frequency = static_cast<float>(specials[static_cast<std::size_t>(k)]);
        // Texts of any bytes, trailing blanks often, all blank now and then.
        const std::size_t used = k % 11 == 0 ? 0 : random() % 65;
        for (std::size_t c = 0; c < sizeof t.user; ++c)
            t.user[c] = c < used ? static_cast<char>(random() % 4 == 0 ? ' ' : random() % 256) : ' ';
        const std::string want = listing_by_layouts(t);
        // ASSERT stops at the first differing table and reports its two seeded reals.
        ASSERT_EQ(written(t), want) << "pri_ut " << t.pri_ut << " frequency " << t.frequency;
    }
}

}  // namespace
}  // namespace sonde
