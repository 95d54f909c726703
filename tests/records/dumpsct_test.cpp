/*
 * Tests dumpsct, which writes an sct record as text lines that each begin with '#'. reset_record
 * gives a record holding the clearconftab defaults, and dump_of captures the dump as lines.
 * find_line, rows_of and labels_of locate lines, count the rows of a table and list the member
 * labels. The tests check the order of labels and section titles, chosen lines of a reset record,
 * how counts in the record limit the rows of tables, and the format of set values.
 */
#include "records/dumpsct.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "records/clearconftab.hpp"
#include "tests/records/dump_fixture.hpp"

namespace sonde {
namespace {

using fixture::dump_line;
using fixture::right;
using Lines = std::vector<std::string>;

// Every test starts from the defaults, so the dump differs only where a test changes a member.
std::unique_ptr<sct> reset_record() {
    auto table = std::make_unique<sct>();  // zero-filled, as the program's record
    clearconftab(*table);
    return table;
}

Lines dump_of(const sct& table) {
    return fixture::lines_written([&](std::FILE* f) { dumpsct(table, f); });
}

// Index of the `nth` line equal to `line` (from 0), or the line count.
std::size_t find_line(const Lines& lines, const std::string& line, int nth = 0) {
    // Searches again from just past each match, with nth counting down. The post-decrement
    // compares before decrementing, so nth 0 stops at the first match and nth 1 at the second.
    // When no match is left, the index equals lines.size().
    auto it = lines.begin();
    for (;; ++it) {
        it = std::find(it, lines.end(), line);
        if (it == lines.end() || nth-- == 0) break;
    }
    return static_cast<std::size_t>(it - lines.begin());
}

// Rows of the table whose title is the `nth` line `title`: the lines after
// its title and header up to the next labelled line.
std::size_t rows_of(const Lines& lines, const std::string& title, int nth = 0, std::size_t header = 0) {
    // Skips the title line and `header` column-title lines, then counts until a line starting with
    // "# sct." or the end. The receive antenna table, for example, has one header line, so header
    // is 1.
    std::size_t i = find_line(lines, title, nth) + 1 + header;
    std::size_t rows = 0;
    for (; i < lines.size() && lines[i].rfind("# sct.", 0) != 0; ++i) ++rows;
    return rows;
}

// The label of every labelled line, titles of row tables included.
Lines labels_of(const Lines& lines) {
    Lines labels;
    for (const std::string& line : lines) {
        // The label runs from after "# " up to the first blank. "# sct.magic:" followed by blanks
        // gives "sct.magic:", and a line with no blank gives the rest of the line.
        if (line.rfind("# sct.", 0) == 0) labels.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return labels;
}

TEST(Dumpsct, ListsTheMembersInOrderUnderSectionTitles) {
    const Lines lines = dump_of(*reset_record());
    // Labels ending in ':' are the general members. Each bare "sct.station." is the title of a
    // table: the first for the receive antennas, the second for the drive bands.
    const Lines expected{
        "sct.magic:", "sct.sounding_table_size:", "sct.pulse_table_size:", "sct.raw_data_size:",
        "sct.struct_version:", "sct.start_year:", "sct.start_daynumber:", "sct.start_month:",
        "sct.start_day:", "sct.start_hour:", "sct.start_minute:", "sct.start_second:",
        "sct.start_epoch:", "sct.readme:", "sct.user:",
        "sct.station.file_id", "sct.station.ursi_id", "sct.station.rx_name",
        "sct.station.rx_latitude", "sct.station.rx_longitude", "sct.station.rx_altitude",
        "sct.station.rx_count", "sct.station.", "sct.station.frontend_atten",
        "sct.station.tx_name", "sct.station.tx_latitude", "sct.station.tx_longitude",
        "sct.station.tx_altitude", "sct.station.tx_vector", "sct.station.tx_height",
        "sct.station.tx_cable_length", "sct.station.drive_band_count", "sct.station.",
        "sct.station.rf_control", "sct.station.ref_type", "sct.station.clock_type",
        "sct.station.user",
        "sct.timing.file_id", "sct.timing.pri", "sct.timing.pri_count",
        "sct.timing.ionogram_count", "sct.timing.holdoff", "sct.timing.range_gate_offset",
        "sct.timing.gate_count", "sct.timing.gate_start", "sct.timing.gate_end",
        "sct.timing.gate_step", "sct.timing.data_start", "sct.timing.data_width",
        "sct.timing.data_baud_count", "sct.timing.data_wave_file", "sct.timing.data_baud",
        "sct.timing.data_pairs", "sct.timing.cal_start", "sct.timing.cal_width",
        "sct.timing.cal_baud_count", "sct.timing.cal_wave_file", "sct.timing.cal_baud",
        "sct.timing.cal_pairs", "sct.timing.user",
        "sct.frequency.file_id", "sct.frequency.base_start", "sct.frequency.base_end",
        "sct.frequency.base_steps", "sct.frequency.tune_type", "sct.frequency.base_table",
        "sct.frequency.linear_step", "sct.frequency.log_step", "sct.frequency.freq_table_id",
        "sct.frequency.tune_steps", "sct.frequency.pulse_count", "sct.frequency.pulse_pattern",
        "sct.frequency.pulse_offset", "sct.frequency.ramp_steps", "sct.frequency.ramp_repeats",
        "sct.frequency.drive_table", "sct.frequency.user",
        "sct.receiver.file_id", "sct.receiver.rx_chan", "sct.receiver.rx_map",
        "sct.receiver.word_format", "sct.receiver.cic2_dec", "sct.receiver.cic2_interp",
        "sct.receiver.cic2_scale", "sct.receiver.cic5_dec", "sct.receiver.cic5_scale",
        "sct.receiver.rcf_type", "sct.receiver.rcf_dec", "sct.receiver.rcf_taps",
        "sct.receiver.coefficients", "sct.receiver.user",
        "sct.exciter.file_id", "sct.exciter.cic_scale", "sct.exciter.cic2_dec",
        "sct.exciter.cic2_interp", "sct.exciter.cic5_interp", "sct.exciter.rcf_type",
        "sct.exciter.rcf_taps", "sct.exciter.rcf_taps_phase", "sct.exciter.coefficients",
        "sct.exciter.user",
        "sct.monitor.balun_currents", "sct.monitor.balun_status",
        "sct.monitor.front_end_status", "sct.monitor.receiver_status",
        "sct.monitor.exciter_status", "sct.monitor.user",
    };
    EXPECT_EQ(labels_of(lines), expected);

    // Each section opens with a separator and its title; the dump ends
    // with the monitor's user text, without a separator.
    std::size_t previous = 0;
    for (const char* title : {"# GENERAL:", "# STATION:", "# TIMING:", "# FREQUENCY:",
                              "# RECEIVER:", "# EXCITER:", "# MONITOR:"}) {
        const std::size_t at = find_line(lines, title);
        ASSERT_LT(at, lines.size()) << title;
        EXPECT_EQ(lines[at - 1], "# ") << title;
        EXPECT_LE(previous, at) << title;
        previous = at;
    }
    EXPECT_EQ(lines.front(), "# ");
    EXPECT_EQ(lines.back(), dump_line("sct.monitor.user", 31, "blank"));
    // ASSERT stops at the first line that does not begin with '#'.
    for (const std::string& line : lines) ASSERT_EQ(line.substr(0, 1), "#");
}

TEST(Dumpsct, FreshResetRecordLines) {
    const Lines lines = dump_of(*reset_record());
    // right(text, n) gives text right-aligned in n columns. 714 shows "# " plus right("dipole",
    // 32) as 34 characters.
    const std::string zero8 = right("0.00", 8);
    const std::string antenna_row = "# " + right("none", 32);
    // Each line only has to occur somewhere in the dump. An antenna row has a 32-column name, six
    // 8-column values, a height of 12 columns and a cable length of 18.
    for (const std::string& expected : {
             dump_line("sct.magic:", 33, "0x54565A00"),
             dump_line("sct.struct_version:", 31, right("1.20", 12)),
             dump_line("sct.start_year:", 31, right("1970", 12)),
             dump_line("sct.station.ursi_id", 31, right("XX000", 12)),
             dump_line("sct.station.rf_control", 31, right("-1", 12)),
             dump_line("sct.readme:", 31, "Dummy Test Header"),
             dump_line("sct.monitor.exciter_status", 31, " 00000000 00000000"),
             antenna_row + zero8 + zero8 + zero8 + zero8 + zero8 + zero8 + right("0.00", 12) +
                 right("0.00", 18),
             antenna_row + zero8 + zero8 + zero8,  // the transmit antenna
             std::string("#     1 (  0.00,  0.00 )"),
             std::string("#     1     0"),
         }) {
        // Reports the missing line in quotes, so trailing blanks show.
        EXPECT_NE(find_line(lines, expected), lines.size()) << '"' << expected << '"';
    }
    // Header titles are right-aligned over their columns.
    EXPECT_EQ(lines[find_line(lines, "# sct.station.") + 1],
              "# " + right("rx_antenna_type", 32) + right("rx_position X Y Z", 24) +
                  right("rx_direction X Y Z", 24) + right("rx_height", 12) +
                  right("rx_cable_length", 18));
    // The second "sct.station." title heads the drive band table, whose column header is checked
    // here.
    EXPECT_EQ(lines[find_line(lines, "# sct.station.", 1) + 1],
              "# " + right("drive_band_bounds", 20) + right("drive_band_bounds", 20) +
                  right("drive_band_atten", 20));
}

// A count above its array's size prints only the array's size, e.g. rx_chan 20 gives 16 rows. A
// negative count prints one row, and a small count prints exactly that many. The tx_vector table
// keeps one row whatever rx_count holds.
TEST(Dumpsct, RowTablesShowTheirCountCappedAndAtLeastOneRow) {
    struct Case {
        const char* title;
        int nth;
        std::size_t header;
        std::function<void(sct&)> set;
        std::size_t rows;
    };
    // The `set` member changes one count in the reset record. The `rows` member is the row count
    // expected under the title, where nth and header are passed on to rows_of.
    const std::vector<Case> cases{
        {"# sct.receiver.rx_map", 0, 0, [](sct& t) { t.receiver.rx_chan = 20; }, 16},
        {"# sct.receiver.rx_map", 0, 0, [](sct& t) { t.receiver.rx_chan = 3; }, 3},
        {"# sct.receiver.rx_map", 0, 0, [](sct& t) { t.receiver.rx_chan = -5; }, 1},
        {"# sct.exciter.coefficients", 0, 0, [](sct& t) { t.exciter.rcf_taps = 200; }, 160},
        {"# sct.receiver.coefficients", 0, 0, [](sct& t) { t.receiver.rcf_taps = 200; }, 160},
        {"# sct.frequency.base_table", 0, 0, [](sct& t) { t.frequency.base_steps = 10000; }, 8192},
        {"# sct.frequency.drive_table", 0, 0, [](sct& t) { t.frequency.base_steps = 10000; }, 8192},
        {"# sct.frequency.pulse_pattern", 0, 0, [](sct& t) { t.frequency.pulse_count = 300; }, 256},
        {"# sct.timing.data_baud", 0, 0, [](sct& t) { t.timing.data_baud_count = 2000; }, 1024},
        {"# sct.timing.cal_baud", 0, 0, [](sct& t) { t.timing.cal_baud_count = 5; }, 5},
        {"# sct.station.", 0, 1, [](sct& t) { t.station.rx_count = 40; }, 32},
        {"# sct.station.", 1, 1, [](sct& t) { t.station.drive_band_count = 65; }, 64},
        {"# sct.station.tx_vector", 0, 0, [](sct& t) { t.station.rx_count = 40; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.rows));
        auto table = reset_record();
        c.set(*table);
        EXPECT_EQ(rows_of(dump_of(*table), c.title, c.nth, c.header), c.rows);
    }
}

// Sets one value for each kind of formatting: hexadecimal status words, complex bauds, drive and
// base tables, and texts made of blanks, filling a field, or shorter than it.
TEST(Dumpsct, FieldContents) {
    auto table = reset_record();
    table->monitor.balun_status[0] = -1;
    table->monitor.exciter_status[0] = 0x0A0B0C0D;
    table->timing.data_baud[0] = {123.4f, -0.5f};
    table->frequency.drive_table[0] = -10.0f;
    table->frequency.base_table[0] = 2000.125f;
    std::memset(table->station.user, ' ', sizeof table->station.user);
    std::memcpy(table->station.ursi_id, "AB123XYZ", 8);
    std::memcpy(table->station.rx_antenna_type[0], "dipole", 6);

    const Lines lines = dump_of(*table);
    // -1 prints as FFFFFFFF, and a real part of 123.4 too wide for its field prints as *****. All
    // 8 characters of ursi_id appear, with no terminator needed.
    for (const std::string& expected : {
             dump_line("sct.monitor.balun_status", 31,
                       " FFFFFFFF 00000000 00000000 00000000 00000000 00000000 00000000 00000000"),
             dump_line("sct.monitor.exciter_status", 31, " 0A0B0C0D 00000000"),
             std::string("#     1 ( *****, -0.50 )"),
             std::string("#     1 -10.0"),
             std::string("#     1    2000.125000"),
             dump_line("sct.station.user", 31, ""),  // blanks up to column 30
             dump_line("sct.station.ursi_id", 31, right("AB123XYZ", 12)),
         }) {
        EXPECT_NE(find_line(lines, expected), lines.size()) << '"' << expected << '"';
    }
    // The first antenna row sits two lines below its title, after the column header, and starts
    // with the name right-aligned in 32 columns.
    EXPECT_EQ(lines[find_line(lines, "# sct.station.") + 2].substr(0, 34), "# " + right("dipole", 32));
}

}  // namespace
}  // namespace sonde
