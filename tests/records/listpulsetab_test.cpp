#include "records/listpulsetab.hpp"

#include <gtest/gtest.h>

#include <cstring>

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
    table.pa_flags = -1;
    table.pa_forward_power = 1e9f;  // 13 characters with 2 decimals: too wide
    table.pa_reflected_power = 0.0f;
    table.pa_vswr = 1.5f;
    table.pa_temperature = 40.25f;
    table.proc_range_count = 500;
    table.proc_noise_level = 0.75f;
    std::memset(table.user, ' ', sizeof table.user);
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
    EXPECT_EQ(fixture::lines_written([&](std::FILE* f) { listpulsetab(table, f); }), expected);
}

}  // namespace
}  // namespace sonde
