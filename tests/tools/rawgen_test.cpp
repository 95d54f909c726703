/*
 * Tests the raw sounding file generator: encode_word's three sample word formats, encode_pct's
 * pulse table layout, and make_raw's file sizes, configuration table, pulse order, samples, noise
 * and truncation. It also tests write_raw and the rawgen program's options against the library
 * settings. Generated files are read back through getconftab, getpulsetab and getpulserec, so the
 * output is judged by the same readers that take real files. All written files share one temporary
 * folder through temp_path.
 */
#include "tools/rawgen.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/getconftab.hpp"
#include "records/getpulserec.hpp"
#include "records/getpulsetab.hpp"
#include "tests/support/sample_word.hpp"
#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

using Bytes = std::vector<unsigned char>;

// Widened to double so that EXPECT_EQ against double values is exact; every float converts to
// double without loss.
double decode_word(std::uint16_t word, int word_format) {
    return static_cast<double>(fixture::decode_sample_word(word, word_format));
}

// A file of the test's own temporary folder.
std::string temp_path(const std::string& name) {
    // A function-local static: the folder is made on first use and removed with its contents by
    // temp_dir's destructor when the program ends.
    static const fixture::temp_dir dir("rawgen-test");
    return dir.path(name).string();
}

// A small sweep: 3 gates, 2 receivers; blocks of 2 repeats x 3 steps x 2 pulses = 12 pulses.
rawgen_settings small_sweep() {
    rawgen_settings s;
    s.gate_count = 3;
    s.rx_chan = 2;
    s.pulse_count = 2;
    s.ramp_steps = 3;
    s.ramp_repeats = 2;
    return s;
}

// Every pulse of a file read back through getpulsetab and getpulserec.
struct pulse_read {
    pct table;
    std::unique_ptr<pri> rec;
};

// Reads past the configuration table, then alternates pulse table and pulse record until
// getpulsetab returns nonzero. The gate and receiver counts come from the caller's table, not the
// header read back, and are put into each pri before getpulserec.
std::vector<pulse_read> read_pulses(const Bytes& file, const sct& table) {
    auto raw = fixture::byte_stream(file);
    auto header = std::make_unique<sct>();
    EXPECT_EQ(getconftab(raw.get(), *header), 0);
    std::vector<pulse_read> pulses;
    pulse_read next{pct{}, std::make_unique<pri>()};
    while (getpulsetab(raw.get(), next.table) == 0) {
        next.rec->rx_chan = table.receiver.rx_chan;
        next.rec->gate_count = table.timing.gate_count;
        EXPECT_EQ(getpulserec(raw.get(), 0, table.receiver.word_format, *next.rec), 0);
        pulses.push_back(std::move(next));
        // Moving `next` leaves its unique_ptr empty, so a new pri is needed before the next read.
        next = {pct{}, std::make_unique<pri>()};
    }
    return pulses;
}

TEST(EncodeWord, DecodingExamplesOfTheFileFormat) {
    struct row {
        float value;
        int word_format;
        std::uint16_t word;
    };
    // Format 2 rows traced: 0x7FF0 is mantissa 2047 with field 0, so 2047 x 2^12 = 8384512. 0x001F
    // is mantissa 1 with field 15, so 2^-3 = 0.125. 0x7FFF is 2047 x 2^-3 = 255.875.
    const std::array<row, 13> rows{{
        {-32768.0f, 0, 0x8000},
        {32767.0f, 0, 0x7FFF},
        {-1.0f, 0, 0xFFFF},
        {1.0f, 0, 0x0001},
        {-32768.0f, 1, 0x8000},
        {32767.0f, 1, 0x7FFF},
        {-1.0f, 1, 0xFFFF},
        {1.0f, 1, 0x0001},
        {8384512.0f, 2, 0x7FF0},
        {-8388608.0f, 2, 0x8000},
        {0.125f, 2, 0x001F},
        {-0.125f, 2, 0xFFFF},
        {255.875f, 2, 0x7FFF},
    }};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.value << " in format " << r.word_format);
        EXPECT_EQ(encode_word(r.value, r.word_format), r.word);
    }
}

TEST(EncodeWord, ScaledFormatPicksTheFinestExponent) {
    // 4096 and -4096, listed as 0010 and FFF0, have finer codings. With
    // exponent field 10 the mantissa step is 2^(12-10) = 4: 4096 = 1024 x 4
    // (field 11 would need 2048, past 2047). -4096 = -2048 x 2 fits field 11.
    EXPECT_EQ(decode_word(0x0010, 2), 4096.0);
    EXPECT_EQ(decode_word(0xFFF0, 2), -4096.0);
    EXPECT_EQ(encode_word(4096.0f, 2), 0x400A);
    EXPECT_EQ(encode_word(-4096.0f, 2), 0x800B);
    // 1000.3: field 14 needs mantissa 4001 (too wide); field 13 gives
    // 2000.6, rounded 2001 = 0x7D1, so 7D1D, decoding to 1000.5.
    EXPECT_EQ(encode_word(1000.3f, 2), 0x7D1D);
    // Magnitudes beyond the largest coded value clamp to the extreme words with field 0, the same
    // words as in the table of the test above.
    EXPECT_EQ(encode_word(1e9f, 2), 0x7FF0);
    EXPECT_EQ(encode_word(-1e9f, 2), 0x8000);
    // NaN has no coding. Whatever word comes out must decode to 0.
    EXPECT_EQ(decode_word(encode_word(std::nanf(""), 2), 2), 0.0);

    // Every value that a word codes comes back exactly, with an exponent
    // field that could not be one finer.
    for (unsigned w = 0; w <= 0xFFFF; ++w) {
        // Many words code the same value: 0x0010 and 0x400A both give 4096. The encoder only has
        // to give back a word that decodes to the same value, not the same word.
        const double value = decode_word(static_cast<std::uint16_t>(w), 2);
        const std::uint16_t word = encode_word(static_cast<float>(value), 2);
        ASSERT_EQ(decode_word(word, 2), value) << "word " << w;
        const int mantissa = static_cast<std::int16_t>(word) >> 4;
        // Finest means the next field up would not fit: doubling the mantissa would pass 2047 or
        // go below -2048, unless the field is already at its top, 15.
        ASSERT_TRUE((word & 0xF) == 15 || 2 * mantissa > 2047 || 2 * mantissa < -2048) << "word " << w;
    }
}

TEST(EncodeWord, IntegerFormatsRoundHalvesAwayAndClamp) {
    for (int format : {0, 1}) {
        // In the integer formats every word decodes to a value that encodes back to that same
        // word, so all 65536 words round-trip exactly.
        for (unsigned w = 0; w <= 0xFFFF; ++w)
            ASSERT_EQ(
                encode_word(static_cast<float>(decode_word(static_cast<std::uint16_t>(w), format)), format),
                w);
        // Halves round away from zero: 2.5 gives 3, and -2.5 gives -3 (0xFFFD). Rounding half to
        // even would give 2 and -2.
        EXPECT_EQ(encode_word(2.5f, format), 0x0003);
        EXPECT_EQ(encode_word(-2.5f, format), 0xFFFD);
        EXPECT_EQ(encode_word(0.49f, format), 0x0000);
        // Values outside the 16-bit range clamp to 32767 and -32768; they do not wrap.
        EXPECT_EQ(encode_word(40000.0f, format), 0x7FFF);
        EXPECT_EQ(encode_word(-40000.0f, format), 0x8000);
        EXPECT_EQ(encode_word(std::nanf(""), format), 0x0000);
    }
}

TEST(EncodePct, FieldsAtTheirOffsetsLittleEndian) {
    pct table = rawgen_pulse_template();
    table.record_id = 0x01020304;
    table.pri_ut = 1.0;            // 3FF0000000000000
    table.pri_time_offset = -2.0;  // C000000000000000
    table.aux_id1 = -1;
    table.frequency = 2000.0f;  // 44FA0000
    table.pa_flags = 0x0A0B0C0D;
    table.proc_noise_level = 1.5f;  // 3FC00000
    table.user[63] = 'Z';
    // The expected bytes show a packed layout. pri_ut starts at offset 4 with no alignment
    // padding, pri_time_offset at 12, aux_id1 at 28, frequency at 40, pa_flags at 52 and
    // proc_noise_level at 76. The 64 user bytes run from 80 to the end, making the 144 bytes
    // counted per pulse table below.
    const auto image = encode_pct(table);
    const Bytes expected_head{0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0,
                              0xF0, 0x3F, 0,    0,    0, 0, 0, 0, 0, 0xC0};
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 20), expected_head);
    EXPECT_EQ(Bytes(image.begin() + 28, image.begin() + 32), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(image.begin() + 40, image.begin() + 44), (Bytes{0x00, 0x00, 0xFA, 0x44}));
    EXPECT_EQ(Bytes(image.begin() + 52, image.begin() + 56), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(Bytes(image.begin() + 76, image.begin() + 80), (Bytes{0x00, 0x00, 0xC0, 0x3F}));
    // Only the last user byte was changed; the rest is the template's own text, "null" followed by
    // blanks.
    EXPECT_EQ(std::string(image.begin() + 80, image.end()), "null" + std::string(59, ' ') + "Z");
}

TEST(MakeRaw, FileSizes) {
    rawgen_settings s = small_sweep();
    s.blocks = 0;
    // With no blocks and no extra pulses, the file is the configuration table image alone.
    EXPECT_EQ(make_raw(s).size(), 90076u);
    // 2 blocks of 12 pulses and 5 more: 29 pulses of 144 + 4 x 3 gates x 2 receivers = 168 bytes.
    s.blocks = 2;
    s.extra_pulses = 5;
    EXPECT_EQ(make_raw(s).size(), 90076u + 29u * 168u);
    // RTI blocks are one pulse set: 3 blocks of 2 pulses.
    s.rti = true;
    s.blocks = 3;
    s.extra_pulses = 0;
    EXPECT_EQ(make_raw(s).size(), 90076u + 6u * 168u);
    // Interleaving writes every pulse twice.
    s.interleave = 2;
    // 3 blocks of 2 pulses, each written twice: 12 pulse records.
    EXPECT_EQ(make_raw(s).size(), 90076u + 12u * 168u);
}

TEST(MakeRaw, SctReadsBackWithShortcutsAndMemberSettings) {
    rawgen_settings s = small_sweep();
    s.gate_step = 7.5f;
    s.word_format = 2;
    s.tune_type = 5;
    s.station = "BD840";
    s.start_epoch = 1709210096;  // 2024-02-29 12:34:56 UTC, day 31 + 29 = 60 of the year
    s.pri = 5000.0f;
    s.raw_data_size = 0;
    // Each set is path=value, and the "sct." prefix may be left out. Array indices count from 1:
    // drive_table[3] lands at index 2, rx_map[16] at 15 and data_baud[2] at 1. A member given
    // without an index fills every element. Texts take backslash escapes, hex numbers wrap as
    // 32-bit values, and a complex value is given as real,imaginary.
    s.sets = {"sct.frequency.drive_table[3]=5",
              "station.rx_antenna_type=dipole",
              "sct.readme=A\\0B",
              "sct.receiver.rx_map[16]=0xFFFFFFFF",
              "sct.timing.data_baud[2]=1.5,-2",
              "sct.station.rx_latitude=-33.25"};
    const Bytes file = make_raw(s);
    auto raw = fixture::byte_stream(file);
    auto t = std::make_unique<sct>();
    ASSERT_EQ(getconftab(raw.get(), *t), 0);

    EXPECT_EQ(t->timing.gate_count, 3);
    EXPECT_EQ(t->timing.gate_step, 7.5f);
    EXPECT_EQ(t->timing.gate_end, 15.0f);  // gate_start 0 + 2 gates x 7.5
    EXPECT_EQ(t->timing.pri, 5000.0f);
    // One block's pulse count: 2 pulses x 3 steps x 2 repeats = 12.
    EXPECT_EQ(t->timing.pri_count, 12);
    EXPECT_EQ(t->receiver.rx_chan, 2);
    EXPECT_EQ(t->receiver.word_format, 2);
    EXPECT_EQ(t->frequency.pulse_count, 2);
    EXPECT_EQ(t->frequency.ramp_steps, 3);
    EXPECT_EQ(t->frequency.ramp_repeats, 2);
    EXPECT_EQ(t->frequency.tune_type, 5);
    EXPECT_EQ(t->frequency.base_start, 2000.0f);
    EXPECT_EQ(t->frequency.linear_step, 100.0f);
    EXPECT_EQ(t->frequency.base_steps, 3);
    // The default sweep starts at 2000 with step 100, so 3 steps end at 2000 + 2 x 100 = 2200.
    EXPECT_EQ(t->frequency.base_end, 2200.0f);
    // The station name is blank-padded to the 8 bytes of ursi_id.
    EXPECT_EQ(std::string(t->station.ursi_id, 8), "BD840   ");
    EXPECT_EQ(t->start_epoch, 1709210096);
    EXPECT_EQ(t->start_year, 2024);
    EXPECT_EQ(t->start_daynumber, 60);
    EXPECT_EQ(t->start_month, 2);
    EXPECT_EQ(t->start_day, 29);
    EXPECT_EQ(t->start_hour, 12);
    EXPECT_EQ(t->start_minute, 34);
    EXPECT_EQ(t->start_second, 56);
    EXPECT_EQ(t->sounding_table_size, 90076);
    EXPECT_EQ(t->pulse_table_size, 144);
    EXPECT_EQ(t->raw_data_size, 0);
    EXPECT_EQ(t->struct_version, 1.2f);  // untouched defaults stay
    EXPECT_EQ(t->station.rf_control, -1);

    EXPECT_EQ(t->frequency.drive_table[1], 0.0f);
    EXPECT_EQ(t->frequency.drive_table[2], 5.0f);
    EXPECT_EQ(t->frequency.drive_table[3], 0.0f);
    for (const auto& type : t->station.rx_antenna_type)
        EXPECT_EQ(std::string(type, 32), "dipole" + std::string(26, ' '));
    EXPECT_EQ(std::string(t->readme, 128), std::string("A\0B", 3) + std::string(125, ' '));
    EXPECT_EQ(t->receiver.rx_map[15], -1);
    EXPECT_EQ(t->receiver.rx_map[14], 0);
    EXPECT_EQ(t->timing.data_baud[1], std::complex<float>(1.5f, -2.0f));
    EXPECT_EQ(t->station.rx_latitude, -33.25f);
}

TEST(MakeRaw, ByteSettingsGoToTheFileButNotIntoThePulses) {
    rawgen_settings s = small_sweep();
    s.byte_sets = {"sct.timing.gate_count=00100000",  // 4096 in the file
                   "station.ursi_id[1]=4142",         // text elements: the whole text
                   "@0=FFFE"};
    const Bytes file = make_raw(s);
    // Byte sets write their hex bytes as given, at the member's offset; read as a little-endian
    // word, 00 10 00 00 is the 4096 of the comment above.
    EXPECT_EQ(Bytes(file.begin() + 3636, file.begin() + 3640), (Bytes{0x00, 0x10, 0x00, 0x00}));
    // The two bytes replace only the first two characters of the default station text; the rest
    // stays.
    EXPECT_EQ(std::string(file.begin() + 380, file.begin() + 388), "AB000   ");
    // "@offset" addresses the image directly. The bytes after the two written are left as
    // generated.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0xFF, 0xFE, 0x56, 0x54}));
    EXPECT_EQ(file.size(), 90076u + 12u * 168u);  // still 3 gates per pulse
}

TEST(MakeRaw, RefusesBadSettings) {
    // Each breaker spoils one setting. The cases are: an unknown member, and indices 8193 and 0
    // outside the 1-based range. A 9-character text goes into 8 bytes; a number has trailing junk
    // or is past 32 bits; a set has no value; an escape is unknown. Byte sets have 9 bytes for 8,
    // a bad hex digit, or two bytes from 90075 running past the table. Then come a long station
    // and a negative block count, interleave 0 and negative noise. The last two give pulse or
    // sample counts far past the 32-bit range.
    const std::array<void (*)(rawgen_settings&), 18> breakers{{
        [](rawgen_settings& s) { s.sets = {"sct.no_such_member=1"}; },
        [](rawgen_settings& s) { s.sets = {"sct.frequency.drive_table[8193]=1"}; },
        [](rawgen_settings& s) { s.sets = {"sct.frequency.drive_table[0]=1"}; },
        [](rawgen_settings& s) { s.sets = {"sct.station.ursi_id=123456789"}; },
        [](rawgen_settings& s) { s.sets = {"sct.timing.gate_count=12x"}; },
        [](rawgen_settings& s) { s.sets = {"sct.timing.gate_count=4294967296"}; },
        [](rawgen_settings& s) { s.sets = {"sct.timing.gate_step"}; },
        [](rawgen_settings& s) { s.sets = {"sct.readme=\\q"}; },
        [](rawgen_settings& s) { s.byte_sets = {"sct.station.ursi_id=414243444546474849"}; },
        [](rawgen_settings& s) { s.byte_sets = {"sct.magic=0G"}; },
        [](rawgen_settings& s) { s.byte_sets = {"@90075=0102"}; },
        [](rawgen_settings& s) { s.station = "TOOLONG12"; },
        [](rawgen_settings& s) { s.blocks = -1; },
        [](rawgen_settings& s) { s.interleave = 0; },
        [](rawgen_settings& s) {
            // Echo gates count from 1 (gate 2 lands in iq[1] in the echo test), so gate 0 is out
            // of range.
            s.echoes = {rawgen_echo{0, 1.0f, {}, 0.0f, {}, -1}};
        },
        [](rawgen_settings& s) { s.noise = -1.0f; },
        [](rawgen_settings& s) { s.pulse_count = s.ramp_steps = s.ramp_repeats = 2147483647; },
        [](rawgen_settings& s) {
            s.sets = {"sct.timing.gate_count=2147483647", "sct.receiver.rx_chan=8"};
        },
    }};
    for (std::size_t i = 0; i < breakers.size(); ++i) {
        SCOPED_TRACE(i);
        rawgen_settings s = small_sweep();
        breakers[i](s);
        EXPECT_THROW(make_raw(s), std::invalid_argument);
        // write_raw refuses bad settings by throwing, unlike an unwritable path, where it returns
        // false.
        EXPECT_THROW(write_raw(s, temp_path("rawgen_refused.raw")), std::invalid_argument);
    }
}

TEST(MakeRaw, SweepBlockLayoutOfThePulseTables) {
    rawgen_settings s = small_sweep();
    s.blocks = 2;
    s.extra_pulses = 3;
    s.start_epoch = 1704110400 + 3 * 3600 + 25;  // 15:00:25 UTC: 54025 s of the day
    const std::unique_ptr<sct> table = std::make_unique<sct>(make_sct(s));
    const auto pulses = read_pulses(make_raw(s), *table);
    // 2 full blocks of 12 pulses and the 3 extra pulses.
    ASSERT_EQ(pulses.size(), 27u);
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        // record_id counts from 1 and runs on across blocks.
        EXPECT_EQ(pulses[i].table.record_id, static_cast<std::int32_t>(i + 1));
        // pri 10000 µs: 0.01 s per record.
        EXPECT_DOUBLE_EQ(pulses[i].table.pri_ut, 54025.0 + 0.01 * static_cast<double>(i));
    }
    // Slot kpri = ipulset + (iramp-1) x ramp_steps x pulse_count + (ifrq-1) x pulse_count.
    for (int block = 0; block < 2; ++block)
        for (int iramp = 1; iramp <= 2; ++iramp)
            for (int ifrq = 1; ifrq <= 3; ++ifrq)
                for (int ipulset = 1; ipulset <= 2; ++ipulset) {
                    const int kpri = ipulset + (iramp - 1) * 3 * 2 + (ifrq - 1) * 2;
                    const pct& p = pulses[static_cast<std::size_t>(block * 12 + kpri - 1)].table;
                    SCOPED_TRACE(testing::Message() << "block " << block << " slot " << kpri);
                    // pulse_id and repeat_id count from 0, where the loop counters count from 1.
                    EXPECT_EQ(p.pulse_id, ipulset - 1);
                    EXPECT_EQ(p.repeat_id, iramp - 1);
                    // The frequency depends on the step, not the repeat. It runs on across blocks:
                    // block 1 starts at base index 3, which is 2300.
                    EXPECT_EQ(p.frequency, 2000.0f + 100.0f * static_cast<float>(block * 3 + ifrq - 1));
                }
    // The partial third block: its first three slots.
    const std::array<std::array<int, 3>, 3> partial{{{0, 0, 2600}, {1, 0, 2600}, {0, 0, 2700}}};
    for (std::size_t j = 0; j < 3; ++j) {
        const pct& p = pulses[24 + j].table;
        EXPECT_EQ(p.pulse_id, partial[j][0]);
        EXPECT_EQ(p.repeat_id, partial[j][1]);
        EXPECT_EQ(p.frequency, static_cast<float>(partial[j][2]));
        // The pulse tables carry the template's default user text.
        EXPECT_EQ(std::string(p.user, 64), "null" + std::string(60, ' '));
    }
}

TEST(MakeRaw, RtiAndInterleavedLayouts) {
    rawgen_settings s = small_sweep();
    s.rti = true;
    s.pulse_count = 3;
    s.blocks = 2;
    s.freq_start = 5000.0;
    s.freq_step = 0.0;
    // With the step set to 0, every RTI pulse stays at freq_start, and pulse_id cycles 0, 1, 2 in
    // each block.
    const auto rti = read_pulses(make_raw(s), make_sct(s));
    ASSERT_EQ(rti.size(), 6u);
    for (std::size_t i = 0; i < rti.size(); ++i) {
        EXPECT_EQ(rti[i].table.pulse_id, static_cast<std::int32_t>(i % 3));
        EXPECT_EQ(rti[i].table.repeat_id, 0);
        EXPECT_EQ(rti[i].table.frequency, 5000.0f);
    }

    // Sweep of 1 repeat x 2 steps x 1 pulse, every pulse written twice:
    // copy c of base index k sits at frequency index 2k + c.
    rawgen_settings w = small_sweep();
    w.pulse_count = 1;
    w.ramp_steps = 2;
    w.ramp_repeats = 1;
    w.interleave = 2;
    const auto copies = read_pulses(make_raw(w), make_sct(w));
    ASSERT_EQ(copies.size(), 4u);
    // Base index 0 gives copies at indices 0 and 1, and base index 1 gives copies at 2 and 3. With
    // step 100 the four records run from 2000 to 2300.
    const std::array<float, 4> frequency{2000.0f, 2100.0f, 2200.0f, 2300.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copies[i].table.record_id, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(copies[i].table.frequency, frequency[i]);
        EXPECT_EQ(copies[i].table.pulse_id, 0);
    }
}

TEST(MakeRaw, ConstantSamplesPerReceiver) {
    rawgen_settings s = small_sweep();
    s.constant = {{3.0f, 4.0f}, {-3.0f, -4.0f}};
    const auto pulses = read_pulses(make_raw(s), make_sct(s));
    ASSERT_EQ(pulses.size(), 12u);
    for (const auto& p : pulses)
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(p.rec->iq[g][0], std::complex<float>(3.0f, 4.0f));
            EXPECT_EQ(p.rec->iq[g][1], std::complex<float>(-3.0f, -4.0f));
        }
    // The words themselves: sample 1 of the first pulse is 0003 0004, sample 2 FFFD FFFC.
    const Bytes file = make_raw(s);
    EXPECT_EQ(Bytes(file.begin() + 90076 + 144, file.begin() + 90076 + 152),
              (Bytes{0x00, 0x03, 0x00, 0x04, 0xFF, 0xFD, 0xFF, 0xFC}));
}

TEST(MakeRaw, EchoesWithReceiverPhasesDopplerStepAndColumns) {
    rawgen_settings s = small_sweep();
    s.constant = {{10.0f, 0.0f}};
    // The first echo is at gate 2 with amplitude 1000, receiver phases 0 and pi/2, and a turn of
    // 0.25 rad per slot. The second is at gate 3 with amplitude 500, only in base index 1.
    s.echoes = {rawgen_echo{2, 1000.0f, {0.0f, 1.5707964f}, 0.25f, {}, -1},
                rawgen_echo{3, 500.0f, {}, 0.0f, {1}, -1}};
    s.blocks = 2;
    const auto pulses = read_pulses(make_raw(s), make_sct(s));
    ASSERT_EQ(pulses.size(), 24u);
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        SCOPED_TRACE(i);
        const pri& rec = *pulses[i].rec;
        // Gate 2: 10 + 1000 e^(i(phase + 0.25 x slot)), the slot counted from 0 in the block.
        const double turned = 0.25 * static_cast<double>(i % 12);
        EXPECT_EQ(rec.iq[1][0],
                  std::complex<float>(static_cast<float>(std::round(10 + 1000 * std::cos(turned))),
                                      static_cast<float>(std::round(1000 * std::sin(turned)))));
        const double rx2 = static_cast<double>(1.5707964f) + turned;
        EXPECT_EQ(rec.iq[1][1], std::complex<float>(static_cast<float>(std::round(10 + 1000 * std::cos(rx2))),
                                                    static_cast<float>(std::round(1000 * std::sin(rx2)))));
        // Gate 3 carries its echo only at base index 1: the second step of the first block.
        const bool echo_column = pulses[i].table.frequency == 2100.0f;
        EXPECT_EQ(rec.iq[2][0], std::complex<float>(echo_column ? 510.0f : 10.0f, 0.0f));
        // Gate 1 has no echo, and the single constant also reaches receiver 2.
        EXPECT_EQ(rec.iq[0][1], std::complex<float>(10.0f, 0.0f));
    }
}

TEST(MakeRaw, ScaledWordFormatReadsBack) {
    rawgen_settings s = small_sweep();
    s.word_format = 2;
    // 100000 needs a mantissa step of 2^6 = 64: 100000 / 64 = 1562.5, rounded 1563, so 100032.
    s.echoes = {rawgen_echo{1, 100000.0f, {}, 0.0f, {}, -1}};
    s.constant = {{0.125f, -0.375f}};
    const auto pulses = read_pulses(make_raw(s), make_sct(s));
    ASSERT_FALSE(pulses.empty());
    // The single constant applies to receiver 2 as well. With no phases given, the echo reaches it
    // too. Its real part, 100000.125, rounds to 100032, while -0.375 is exactly -3 steps of 2^-3
    // in the finest field.
    EXPECT_EQ(pulses[0].rec->iq[0][1], std::complex<float>(100032.0f, -0.375f));
    // Gate 3 holds only the constant: 0.125 is one step of 2^-3.
    EXPECT_EQ(pulses[0].rec->iq[2][0], std::complex<float>(0.125f, -0.375f));
}

TEST(MakeRaw, SeededNoise) {
    rawgen_settings s = small_sweep();
    s.gate_count = 500;
    s.rx_chan = 4;
    s.noise = 100.0f;
    s.seed = 7;
    const Bytes first = make_raw(s);
    // The same seed must give the same bytes, and another seed different ones.
    EXPECT_EQ(make_raw(s), first);
    s.seed = 8;
    EXPECT_NE(make_raw(s), first);

    // 12 pulses x 500 gates x 4 receivers = 24000 samples of each part:
    // the mean lies within a few sigma/sqrt(48000) = 0.46 of 0, the deviation near 100.
    s.seed = 7;
    double sum = 0.0;
    double squares = 0.0;
    std::size_t n = 0;
    // Each pass skips a pulse's 144-byte table and reads its 2 x 500 x 4 big-endian words. It then
    // moves on by the full pulse size, 144 + 8000 bytes.
    for (std::size_t at = 90076 + 144; at < first.size(); at += 144 + 4 * 500 * 4)
        for (std::size_t w = 0; w < 2 * 500 * 4; ++w, ++n) {
            const double v =
                decode_word(static_cast<std::uint16_t>(first[at + 2 * w] << 8 | first[at + 2 * w + 1]), 0);
            sum += v;
            squares += v * v;
        }
    ASSERT_EQ(n, 48000u);
    const double mean = sum / static_cast<double>(n);
    EXPECT_NEAR(mean, 0.0, 3.0);
    // The standard deviation, taken as the mean of the squares minus the squared mean.
    EXPECT_NEAR(std::sqrt(squares / static_cast<double>(n) - mean * mean), 100.0, 3.0);
}

TEST(MakeRaw, CutTruncatesTheFile) {
    rawgen_settings s = small_sweep();
    const Bytes whole = make_raw(s);
    // The cuts fall inside the table, inside the first pulse, at the exact end and past the end. A
    // cut past the end leaves the whole file; any shorter cut gives its prefix.
    for (std::uint64_t cut : {std::uint64_t{0}, std::uint64_t{90075}, std::uint64_t{90076 + 144 + 5},
                              std::uint64_t{whole.size()}, std::uint64_t{whole.size() + 100}}) {
        SCOPED_TRACE(cut);
        s.cut = cut;
        const Bytes file = make_raw(s);
        const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(cut, whole.size()));
        ASSERT_EQ(file.size(), expected);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), whole.begin()));
    }
}

// ------------------------------------------------------------------ files and the program

Bytes file_bytes(const std::string& path) {
    // A path that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the built program through the shell, so the arguments are subject to shell quoting.
// Standard output is discarded and standard error goes to err_path. The result is the exit status,
// or -1 when the program did not exit normally.
int run_rawgen(const std::string& arguments, const std::string& err_path) {
    const int status =
        std::system((std::string(RAWGEN_EXE) + " " + arguments + " >/dev/null 2>" + err_path).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WriteRaw, WritesWhatMakeRawMakes) {
    rawgen_settings s = small_sweep();
    s.noise = 20.0f;
    // A cut inside the first pulse and seeded noise make the byte comparison cover both truncation
    // and random samples.
    s.cut = 90076 + 500;
    const std::string path = temp_path("rawgen_write.raw");
    ASSERT_TRUE(write_raw(s, path));
    EXPECT_EQ(file_bytes(path), make_raw(s));
    // A missing parent folder makes write_raw return false rather than throw.
    EXPECT_FALSE(write_raw(s, temp_path("no_such_dir/x.raw")));
}

TEST(RawgenProgram, OptionsMatchTheLibrarySettings) {
    rawgen_settings s;
    s.gate_count = 5;
    s.rx_chan = 2;
    s.word_format = 2;
    s.pulse_count = 2;
    s.ramp_steps = 2;
    s.ramp_repeats = 1;
    s.blocks = 3;
    s.extra_pulses = 1;
    s.station = "BD840";
    s.start_epoch = 1709210096;
    s.freq_start = 3000.0;
    s.freq_step = 50.0;
    s.constant = {{3.0f, 4.0f}, {-3.0f, -4.0f}};
    s.echoes = {rawgen_echo{4, 200.0f, {0.0f, 1.5f}, 0.1f, {1, 2}, -1}};
    s.noise = 2.0f;
    s.seed = 11;
    s.sets = {"sct.timing.pri=5000", "sct.readme=x\\0y"};
    s.byte_sets = {"sct.magic=01020304"};
    // Gives the template's user text "AB", a NUL and "KL", which --pct-user passes as an escaped
    // text.
    std::memcpy(s.pulse_template.user, "AB\0KL", 5);
    const std::string out = temp_path("rawgen_cli.raw");
    const std::string err = temp_path("rawgen_cli.err");
    // Single quotes keep each backslash through the shell, so the program receives the \0 escape
    // itself. --extra=1 also tries the name=value form of an option.
    const std::string args =
        "--gates 5 --receivers 2 --word-format 2 --pulses 2 --ramp-steps 2 --ramp-repeats 1 --blocks 3 "
        "--extra=1 --station BD840 --start 1709210096 --freq-start 3000 --freq-step 50 --constant 3,4:-3,-4 "
        "--echo gate=4,amp=200,phase=0:1.5,step=0.1,steps=1:2 --noise 2 --seed 11 "
        "--set sct.timing.pri=5000 --set 'sct.readme=x\\0y' --set-bytes sct.magic=01020304 "
        "--pct-user 'AB\\0KL' " +
        out;
    ASSERT_EQ(run_rawgen(args, err), 0);
    EXPECT_EQ(file_bytes(out), make_raw(s));

    s = small_sweep();
    s.rti = true;
    s.interleave = 2;
    // 90100 keeps the table and the first 24 bytes of the first pulse table.
    s.cut = 90100;
    ASSERT_EQ(
        run_rawgen("--gates 3 --receivers 2 --pulses 2 --ramp-steps 3 --ramp-repeats 2 --rti --interleave 2 "
                   "--cut 90100 " +
                       out,
                   err),
        0);
    EXPECT_EQ(file_bytes(out), make_raw(s));
}

TEST(RawgenProgram, BadOptionsGiveStatus2AndAMessage) {
    const std::string out = temp_path("rawgen_bad.raw");
    const std::string err = temp_path("rawgen_bad.err");
    // Each entry must give status 2 and a message. The cases are an unknown option, a missing
    // value, a value that is not a number, an unknown set path and an unknown echo field. Then
    // come a constant without an imaginary part, a value given to a flag, a negative cut, and no
    // arguments at all.
    const std::array<std::string, 9> bad{{
        "--no-such-option " + out,
        "--gates",
        "--gates ten " + out,
        "--set sct.no_such=1 " + out,
        "--echo gate=2,width=3 " + out,
        "--constant 1 " + out,
        "--rti=1 " + out,
        "--cut -5 " + out,
        "",
    }};
    for (const std::string& args : bad) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run_rawgen(args, err), 2);
        EXPECT_FALSE(file_bytes(err).empty());
    }
}

// "-h" and "--help" print the usage on standard output and write no file.
TEST(RawgenProgram, HelpPrintsTheUsageAndWritesNothing) {
    // A folder of its own, so counting its entries shows what the program wrote.
    std::string pattern = (std::filesystem::temp_directory_path() / "rawgen_help_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    for (const std::string option : {"-h", "--help"}) {
        SCOPED_TRACE(option);
        // Run inside the folder: if the option were taken as OUTFILE, a file of that name would
        // appear there.
        const std::string command = "cd '" + dir.string() + "' && " + RAWGEN_EXE + " " + option + " > usage.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const Bytes usage = file_bytes((dir / "usage.txt").string());
        // rfind with position 0 matches only at the start, so this checks that the usage begins
        // with this line.
        EXPECT_EQ(std::string(usage.begin(), usage.end()).rfind("Usage: rawgen [options] OUTFILE\n", 0), 0u);
        EXPECT_FALSE(std::filesystem::exists(dir / option));
        // Exactly one entry: usage.txt itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sonde
