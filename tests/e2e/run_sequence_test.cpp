// End-to-end runs of sondeproc: which pulses a column sums, RTI columns,
// receiver sums and beams, shuffle selection, short files, block length,
// refused inputs and the failures of the command line and the raw file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"
#include "records/bytes.hpp"
#include "records/pct.hpp"
#include "records/sct.hpp"

namespace sonde::e2e {
namespace {

// Items of the line that follows every "KFRQ,IFRQ,IRAMP,IPULSET,ISUM,KPRI,..."
// line: kfrq, ifrq, iramp, ipulset, isum, kpri, frequency.
std::vector<std::vector<std::string>> summed_pulses(const std::string& out) {
    std::vector<std::vector<std::string>> found;
    const std::vector<std::string> lines = split_lines(out);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == " KFRQ,IFRQ,IRAMP,IPULSET,ISUM,KPRI,PRI(KPRI)%Frequency") found.push_back(tokens(lines[i + 1]));
    return found;
}

// The SKIPPRI logical of every pulse read whole, as one text ("FTFT...").
std::string skip_pattern(const std::string& out) {
    std::string pattern;
    for (const auto& items : debug_lines(out, "NUMPRI=")) pattern += item_after(items, "SKIPPRI=");
    return pattern;
}

// Whether `line` holds `number` as a whole number (not part of a longer
// number).
bool names_number(const std::string& line, const std::string& number) {
    const auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
    for (std::size_t at = line.find(number); at != std::string::npos; at = line.find(number, at + 1)) {
        const std::size_t end = at + number.size();
        const bool before = at > 0 && (digit(at - 1) || line[at - 1] == '-' || line[at - 1] == '.');
        const bool after = digit(end) || (end < line.size() && line[end] == '.' && digit(end + 1));
        if (!before && !after) return true;
    }
    return false;
}

// "# NPRI= n NFRQ= m" at the end of reading, as {n, m}.
std::pair<std::string, std::string> end_counts(const std::string& out) {
    const auto lines = debug_lines(out, "# NPRI=");
    if (lines.size() != 1) return {};
    return {item_after(lines[0], "NPRI="), item_after(lines[0], "NFRQ=")};
}

// Sweep block of 8 pulses x 4 steps x 4 repeats on 4 receivers, sample
// (10, 0) everywhere (power 100, 20 dB) and an echo of 90 at gate 5 on the
// pulses of the second frequency step only (sample (100, 0): 40 dB).
TEST(RunSequence, SweepColumnSumsTheSlotsOfItsFrequencyStep) {
    work_dir dir;
    rawgen_settings s = small_file(16, 4, 8, 4, 4, 1);
    rawgen_echo echo;
    echo.gate = 5;
    echo.amplitude = 90.0f;
    echo.frequency_steps = {1};
    s.echoes = {echo};
    std::vector<unsigned char> bytes = make_raw(s);
    // Slot 112, the last pulse that the second column sums, gets its own
    // frequency: the column keeps the frequency of its last pulse.
    const std::size_t pulse_bytes = pct_size + 4 * 16 * 4;
    store_le_f32(bytes.data() + sct_size + 111 * pulse_bytes + 40, 2150.0f);
    dir.write_bytes(bytes);

    const run_result r = dir.run({"-d", "-i", "in.raw"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> kpri;
    std::vector<std::string> isum;
    for (const auto& items : summed_pulses(r.out)) {
        ASSERT_EQ(items.size(), 7u);
        if (items[0] != "2") continue;
        EXPECT_EQ(items[1], "2");  // ifrq
        kpri.push_back(items[5]);
        isum.push_back(items[4]);
    }
    std::vector<std::string> want_kpri;
    std::vector<std::string> want_isum;
    for (int iramp = 1; iramp <= 4; ++iramp)
        for (int ipulset = 1; ipulset <= 8; ++ipulset) {
            // kpri = ipulset + (iramp - 1) x 4 x 8 + (2 - 1) x 8
            want_kpri.push_back(std::to_string(ipulset + (iramp - 1) * 32 + 8));
            want_isum.push_back(std::to_string(4 * ((iramp - 1) * 8 + ipulset)));  // 4 receivers a pulse
        }
    EXPECT_EQ(kpri, want_kpri);
    EXPECT_EQ(isum, want_isum);  // NumAve 128

    // Only the second column carries the echo: 100 x 100 over 128
    // receiver-pulses, normalised by NumAve 128, stays 10000 = 40 dB.
    for (int column = 1; column <= 4; ++column) {
        const auto row = ionogram_row(r.out, column, 5);
        EXPECT_EQ(row[TPOWER], column == 2 ? "40.00" : "20.00") << column;
        EXPECT_EQ(ionogram_row(r.out, column, 4)[TPOWER], "20.00") << column;
        // Every column has the time of slot 65: 10 s + 64 x 10 ms.
        EXPECT_EQ(row[UT_TIME], "10.64000") << column;
        EXPECT_EQ(row[DT], "0.00000") << column;
    }
    EXPECT_EQ(ionogram_row(r.out, 1, 1)[FREQ], "2.00000");
    EXPECT_EQ(ionogram_row(r.out, 2, 1)[FREQ], "2.15000");
    EXPECT_EQ(ionogram_row(r.out, 3, 1)[FREQ], "2.20000");
    EXPECT_EQ(ionogram_row(r.out, 4, 1)[FREQ], "2.30000");
    EXPECT_EQ(end_counts(r.out), std::make_pair(std::string("128"), std::string("4")));
}

// Three RTI blocks of one pulse set of 4: one column each, with the time of
// slot 3 of its block (10 s + (4b + 2) x 10 ms); without "-R" the same 12
// pulses never fill a sweep block of 4 x 2 x 2 = 16.
TEST(RunSequence, RtiBlockIsOneColumnWithTheTimeOfItsMiddlePulse) {
    work_dir dir;
    rawgen_settings s = small_file(16, 2, 4, 2, 2, 3);
    s.rti = true;
    dir.write_raw(s);

    const run_result rti = dir.run({"-R", "-d", "-sa", "in.raw"});
    ASSERT_EQ(rti.status, 0) << rti.err;
    const auto columns = debug_lines(rti.out, "KFRQ=");
    ASSERT_EQ(columns.size(), 3u);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        EXPECT_EQ(item_after(columns[k], "KFRQ="), std::to_string(k + 1));
        EXPECT_EQ(item_after(columns[k], "NFRQ="), std::to_string(k));
        EXPECT_EQ(item_after(columns[k], "IFRQ="), "0");
    }
    const auto rows = spectrum_rows(rti.out);
    ASSERT_EQ(rows.size(), 3u);
    const char* times[] = {"10.02000", "10.06000", "10.10000"};
    const char* frequencies[] = {"2.00000", "2.10000", "2.20000"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rows[k][SA_TIME], times[k]);
        EXPECT_EQ(rows[k][SA_FREQ], frequencies[k]);
        EXPECT_EQ(rows[k][TNOISE], "20.00");
    }
    EXPECT_EQ(end_counts(rti.out), std::make_pair(std::string("12"), std::string("3")));

    const run_result sweep = dir.run({"-d", "-sa", "in.raw"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    EXPECT_TRUE(spectrum_rows(sweep.out).empty());
    EXPECT_EQ(end_counts(sweep.out), std::make_pair(std::string("12"), std::string("0")));
}

// Gate 1 of the only column of a block of 2 pulses on 2 receivers.
// Station XX000 beams: odd receivers O 1, X 1; even receivers O -i, X +i.
// (3,4),(-3,-4): incoherent 25 + 25 per pulse over 2 receivers = 25 (13.98 dB);
//   coherent |0|^2 = 0, raised to the floor; O (3+4i) + (-4+3i) = -1+7i, |.|^2 = 50,
//   over 2 = 25; X (3+4i) + (4-3i) = 7+i, also 25.
// AA109 beams: odd 1, 1; even -1, 1. (1,0),(1,0): O 1 - 1 = 0 (floor),
//   X |2|^2 = 4 over 2 = 2 (3.01 dB); incoherent 2 over 2 = 1 (0 dB),
//   coherent |2|^2 = 4 over 2 = 2.
// No receiver selected ("-a 0"): NumAve 0, floor 1.0 (0 dB) or, with word
// format 2, 0.001 (-30 dB).
TEST(RunSequence, ReceiverSumsAndBeams) {
    struct sum_case {
        const char* name;
        std::vector<std::complex<float>> samples;
        const char* station;
        int word_format;
        std::vector<std::string> args;
        const char* total;
        const char* o_mode;
        const char* x_mode;
    };
    const std::complex<float> a{3.0f, 4.0f};
    const std::complex<float> b{-3.0f, -4.0f};
    const std::complex<float> one{1.0f, 0.0f};
    const sum_case cases[] = {
        {"incoherent", {a, b}, "XX000", 0, {"-i"}, "13.98", "13.98", "13.98"},
        {"coherent", {a, b}, "XX000", 0, {"-c"}, "0.00", "13.98", "13.98"},
        {"no receiver", {a, b}, "XX000", 0, {"-i", "-a", "0"}, "0.00", "0.00", "0.00"},
        {"no receiver, format 2", {a, b}, "XX000", 2, {"-i", "-a", "0"}, "-30.00", "-30.00", "-30.00"},
        {"coherent zero, format 2", {a, b}, "XX000", 2, {"-c"}, "-30.00", "13.98", "13.98"},
        {"AA109 incoherent", {one, one}, "AA109", 0, {"-i"}, "0.00", "0.00", "3.01"},
        {"AA109 coherent", {one, one}, "AA109", 0, {"-c"}, "3.01", "0.00", "3.01"},
    };
    for (const sum_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        rawgen_settings s = small_file(16, 2, 2, 1, 1, 1);
        s.constant = c.samples;
        s.station = c.station;
        s.word_format = c.word_format;
        dir.write_raw(s);
        std::vector<std::string> args = c.args;
        args.push_back("in.raw");
        const run_result r = dir.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto row = ionogram_row(r.out, 1, 1);
        EXPECT_EQ(row[TPOWER], c.total);
        EXPECT_EQ(row[OPOWER], c.o_mode);
        EXPECT_EQ(row[XPOWER], c.x_mode);
    }
}

// Every pulse is written twice (interleave 2): physical pulses 1..8 carry
// 2000, 2100, 2000, 2100, 2200, 2300, 2200, 2300 kHz, and only the second
// copies (2100, 2300) an echo of 90 at gate 15. Blocks are 2 pulses of one
// step, so each kept pair makes one column; its TPeak (window gates 15-16)
// is 40 dB for second copies, 20 dB for first copies, and
// 10 log10((100 + 10000) / 2) = 37.03 dB for a mixed pair.
// "-I" works on slots 1 to pulse_count of each block once the block is read.
// Sweep blocks of 2 pulses x 3 steps x 2 repeats on 8 receivers, an echo of
// 1000 at gate 1 whose phase turns by 0.5 rad from pulse to pulse of a block:
// the lines of each block carry the frequency of its first step (2000 and
// 2300 kHz) and, at gate 1, the phases of the block's first two pulses,
// 0 and 0.5 rad (28.6 degrees), as receiver 8's phase.
TEST(RunSequence, InterferometerSeesTheFirstPulseSetOfEachBlock) {
    work_dir dir;
    rawgen_settings s = small_file(2, 8, 2, 3, 2, 2);
    s.constant = {{0.0f, 0.0f}};
    rawgen_echo echo;
    echo.gate = 1;
    echo.amplitude = 1000.0f;
    echo.phase_step = 0.5f;
    s.echoes = {echo};
    dir.write_raw(s);
    const run_result r = dir.run({"-I", "in.raw"});
    ASSERT_EQ(r.status, 0) << r.err;

    // "(2(2I5, L5, 2I5, 5F8.1))": gate, baseline, wrap, b, a, phase of b,
    // phase of a, frequency, mean and difference; 2 blocks x 2 pulses x 2 gates.
    const std::vector<std::string> lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), 8u);
    for (int block = 0; block < 2; ++block) {
        for (int pulse = 0; pulse < 2; ++pulse) {
            for (int gate = 1; gate <= 2; ++gate) {
                SCOPED_TRACE("block " + std::to_string(block) + " pulse " + std::to_string(pulse) + " gate " +
                             std::to_string(gate));
                const auto f = fixed_fields(lines[static_cast<std::size_t>((block * 2 + pulse) * 2 + gate - 1)],
                                            {5, 5, 5, 5, 5, 8, 8, 8});
                EXPECT_EQ(f[0], std::to_string(gate));
                EXPECT_EQ(f[3], "8");
                EXPECT_EQ(f[7], block == 0 ? "2000.0" : "2300.0");
                if (gate == 1) {
                    EXPECT_EQ(f[5], pulse == 0 ? "0.0" : "28.6");
                }
            }
        }
    }
}

TEST(RunSequence, ShuffleSelectionKeepsOneInterleave) {
    struct shuffle_case {
        const char* name;
        int tune_type;
        std::vector<std::string> args;
        const char* shufflemode;
        const char* numshuffle;
        const char* skipped;  // SKIPPRI of pulses 1, 2, 3, ...
        std::vector<std::pair<std::string, std::string>> columns;  // Freq, TPeak
    };
    const shuffle_case cases[] = {
        {"no shuffle",
         2,
         {},
         "F",
         "1",
         "FFFFFFFF",
         {{"2.10000", "37.03"}, {"2.10000", "37.03"}, {"2.30000", "37.03"}, {"2.30000", "37.03"}}},
        {"-S 2", 2, {"-S", "2"}, "T", "2", "FTFTFTFT", {{"2.00000", "20.00"}, {"2.20000", "20.00"}}},
        {"-S 2 -P 2", 2, {"-S", "2", "-P", "2"}, "T", "2", "TFTFTFTF", {{"2.10000", "40.00"}, {"2.30000", "40.00"}}},
        {"tune type 4", 4, {}, "T", "2", "FTFTFTFT", {{"2.00000", "20.00"}, {"2.20000", "20.00"}}},
        {"tune type 5", 5, {}, "T", "2", "FTFTFTFT", {{"2.00000", "20.00"}, {"2.20000", "20.00"}}},
        {"tune type 4, -P 2", 4, {"-P", "2"}, "T", "2", "TFTFTFTF", {{"2.10000", "40.00"}, {"2.30000", "40.00"}}},
        {"-P 3 keeps nothing", 2, {"-P", "3"}, "T", "2", "TTTTTTTT", {}},
        {"tune type 4, -r keeps all", 4, {"-r"}, "F", "1", "FFFFFFFF", {}},
        {"tune type 4, -s", 4, {"-s"}, "T", "2", "FTFTFTFT", {}},
    };
    for (const shuffle_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        rawgen_settings s = small_file(16, 1, 2, 1, 1, 2);
        s.interleave = 2;
        s.tune_type = c.tune_type;
        rawgen_echo echo;
        echo.gate = 15;
        echo.amplitude = 90.0f;
        echo.copy = 1;
        s.echoes = {echo};
        dir.write_raw(s);
        std::vector<std::string> args{"-d", "-sa"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("in.raw");
        const run_result r = dir.run(args);
        ASSERT_EQ(r.status, 0) << r.err;

        const auto mode = debug_lines(r.out, "SHUFFLEMODE=");
        ASSERT_EQ(mode.size(), 1u);
        EXPECT_EQ(item_after(mode[0], "SHUFFLEMODE="), c.shufflemode);
        EXPECT_EQ(item_after(mode[0], "NUMSHUFFLE="), c.numshuffle);
        EXPECT_EQ(skip_pattern(r.out), c.skipped);
        std::vector<std::pair<std::string, std::string>> columns;
        for (const auto& row : spectrum_rows(r.out)) columns.emplace_back(row[SA_FREQ], row[TPEAK]);
        EXPECT_EQ(columns, c.columns);
    }
}

// Blocks of 2 pulses x 2 steps (4 pulses, 2 columns); one pulse is a
// 144-byte pct and 16 gates x 1 receiver x 4 bytes = 208 bytes. "# NPRI= "
// shows the pulses kept, the block in progress at the end adds no column.
TEST(RunSequence, FileEndingEarlyDropsTheBlockInProgress) {
    struct end_case {
        const char* name;
        int blocks;
        int extra;
        std::optional<std::uint64_t> cut;
        const char* npri;
        const char* nfrq;
    };
    constexpr std::uint64_t pulse = 208;
    const end_case cases[] = {
        {"only the sct", 0, 0, std::nullopt, "0", "0"},
        {"after a block", 2, 0, std::nullopt, "8", "4"},
        {"inside a block", 1, 3, std::nullopt, "7", "2"},
        {"inside a pct", 2, 0, sct_size + 5 * pulse + 100, "5", "2"},
        {"inside a sample", 2, 0, sct_size + 8 * pulse - 2, "7", "2"},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        rawgen_settings s = small_file(16, 1, 2, 2, 1, c.blocks);
        s.extra_pulses = c.extra;
        s.cut = c.cut;
        dir.write_raw(s);
        const run_result r = dir.run({"-d", "-sa", "in.raw"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(end_counts(r.out), std::make_pair(std::string(c.npri), std::string(c.nfrq)));
        EXPECT_EQ(std::to_string(spectrum_rows(r.out).size()), c.nfrq);
    }
}

// Reading stops at 3000 filled columns, and before a sweep block whose
// columns would pass column 3000: with 7 steps a block, 428 blocks fill
// 2996 columns and the 429th would reach 3003. Ending there, "# NPRI= "
// shows one less than the pulses kept (1 pulse a step: 2996 and 3000).
TEST(RunSequence, ColumnLimitStopsReadingBeforeTheBlock) {
    struct limit_case {
        const char* name;
        int ramp_steps;
        bool rti;
        int blocks;
        std::size_t columns;
        const char* npri;
    };
    const limit_case cases[] = {
        {"sweep of 7 steps", 7, false, 430, 2996, "2995"},
        // 1000 blocks of 3 steps end exactly at column 3000.
        {"sweep of 3 steps", 3, false, 1001, 3000, "2999"},
        {"RTI", 1, true, 3001, 3000, "2999"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        rawgen_settings s = small_file(1, 1, 1, c.ramp_steps, 1, c.blocks);
        s.rti = c.rti;
        dir.write_raw(s);
        const run_result r = dir.run({c.rti ? "-R" : "-i", "-d", "-sa", "in.raw"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(spectrum_rows(r.out).size(), c.columns);
        EXPECT_EQ(end_counts(r.out), std::make_pair(std::string(c.npri), std::to_string(c.columns)));
    }
}

// The frequency plan's three counts as little-endian hex bytes.
std::vector<std::string> plan_bytes(int pulse_count, int ramp_steps, int ramp_repeats) {
    const auto hex = [](int value) {
        char text[9];
        const auto bits = static_cast<std::uint32_t>(value);
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", bits & 0xFF, bits >> 8 & 0xFF, bits >> 16 & 0xFF,
                      bits >> 24);
        return std::string(text);
    };
    return {"frequency.pulse_count=" + hex(pulse_count), "frequency.ramp_steps=" + hex(ramp_steps),
            "frequency.ramp_repeats=" + hex(ramp_repeats)};
}

// A file of 16 gates and 1 receiver with `blocks` blocks; a file without
// pulses gets its counts as raw bytes, so that any values can stand there.
rawgen_settings plan_file(int pulse_count, int ramp_steps, int ramp_repeats, int blocks) {
    if (blocks > 0) return small_file(16, 1, pulse_count, ramp_steps, ramp_repeats, blocks);
    rawgen_settings s = small_file(16, 1, 1, 1, 1, 0);
    s.byte_sets = plan_bytes(pulse_count, ramp_steps, ramp_repeats);
    return s;
}

// Blocks of up to 2048 pulses run; 2049, as a pulse set, a sweep product or
// an RTI pulse set, end with the " Block length " line and status 2. So does
// a product that leaves 64 bits (its low 64 bits would read 2048), stated in
// words, and a product of two negative factors, stated as it is.
TEST(RunSequence, BlockLengthLimit) {
    struct block_case {
        const char* name;
        int pulse_count, ramp_steps, ramp_repeats, blocks;
        std::vector<std::string> args;
        int status;
        const char* length;  // in the refusal line; nullptr: no such line
    };
    const block_case cases[] = {
        {"2048 pulses", 2048, 1, 1, 1, {}, 0, nullptr},
        {"2049 pulses", 2049, 1, 1, 0, {}, 2, "2049"},
        {"683 x 3 x 1", 683, 3, 1, 0, {}, 2, "2049"},
        {"RTI 2049", 2049, 1, 1, 0, {"-R"}, 2, "2049"},
        {"RTI takes the pulse set only", 16, 16, 16, 0, {"-R"}, 0, nullptr},
        // 1374128128 x 1812606623 x 1911459663 = 4760975315301734494423222272
        // = 258093476 x 2^64 + 2048.
        {"product beyond 64 bits", 1374128128, 1812606623, 1911459663, 0, {}, 2,
         "more than 9223372036854775807"},
        // 504301568 x 481 x 152094785 = 36893488147419105280 = 2 x 2^64 + 2048.
        {"product just beyond 64 bits", 504301568, 481, 152094785, 0, {}, 2, "more than 9223372036854775807"},
        {"two negative factors", -2, -1100, 1, 0, {}, 2, "2200"},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        dir.write_raw(plan_file(c.pulse_count, c.ramp_steps, c.ramp_repeats, c.blocks));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-sa", "in.raw"});
        const run_result r = dir.run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto refusal = debug_lines(r.out, "Block length");
        if (c.length == nullptr) {
            EXPECT_TRUE(refusal.empty());
            EXPECT_EQ(spectrum_rows(r.out).size(), static_cast<std::size_t>(c.blocks));
            continue;
        }
        ASSERT_EQ(split_lines(r.out).size(), 1u) << r.out;
        ASSERT_EQ(refusal.size(), 1u);
        // The free-format line's blank, then the text " Block length ".
        EXPECT_EQ(r.out.rfind("  Block length ", 0), 0u);
        EXPECT_EQ(refusal[0], tokens(std::string("Block length ") + c.length + " greater than 2048"));
    }
}

// A run beyond the records' limits is refused before any pulse is read:
// one line on standard error naming the value, status 2 and no table.
// The values at the limit run (the spectrum table: header and empty line).
TEST(RunSequence, RefusedLimits) {
    struct limit_case {
        const char* name;
        int gates;
        int receivers;
        int pulse_count, ramp_steps, ramp_repeats;
        std::vector<std::string> sets;
        std::vector<std::string> args;
        const char* refused_value;  // nullptr: the run goes on
        bool names_the_remedy = false;  // the line names "-g" and "-r2"
    };
    const limit_case cases[] = {
        {"9 receivers", 16, 9, 2, 1, 1, {}, {}, "9"},
        {"8 receivers", 16, 8, 2, 1, 1, {}, {}, nullptr},
        {"4097 gates", 4097, 1, 2, 1, 1, {}, {}, "4097"},
        {"4096 gates", 4096, 1, 2, 1, 1, {}, {}, nullptr},
        {"3001 base frequencies", 16, 1, 2, 1, 1, {"frequency.base_steps=3001"}, {}, "3001"},
        {"3000 base frequencies", 16, 1, 2, 1, 1, {"frequency.base_steps=3000"}, {}, nullptr},
        {"table size 100001", 16, 1, 2, 1, 1, {"sounding_table_size=100001"}, {}, "100001"},
        {"table size 100000", 16, 1, 2, 1, 1, {"sounding_table_size=100000"}, {}, nullptr},
        {"-g 4097", 16, 1, 2, 1, 1, {}, {"-g", "4097"}, "4097"},
        {"-g 4096", 16, 1, 2, 1, 1, {}, {"-g", "4096"}, nullptr},
        {"pulse count 0", 16, 1, 0, 1, 1, {}, {}, "0"},
        {"ramp steps 0", 16, 1, 2, 0, 1, {}, {}, "0"},
        {"ramp repeats 0", 16, 1, 2, 1, 0, {}, {}, "0"},
        {"ramp steps 0 in RTI mode", 16, 1, 2, 0, 1, {}, {"-R"}, nullptr},
        // Products of 5 and of less than -2^63: each has a factor below 1.
        {"negative pulse count", 16, 1, -1, -5, 1, {}, {}, "-1"},
        {"negative ramp repeats", 16, 1, 1, 5, -1, {}, {}, "-1"},
        {"negative product beyond 64 bits", 16, 1, -2147483647 - 1, 2147483647, 2147483647, {}, {}, "-2147483648"},
        // Gates of 1.5 km; -r2 2000 gives gate 1333, limited to the sct's 200,
        // past the 100 gates that -g makes the run process.
        {"window past -g", 200, 1, 2, 1, 1, {}, {"-g", "100", "-r2", "2000"}, "200", true},
        // Without -r1/-r2 the window is gates 15 to 200.
        {"default window past -g", 200, 1, 2, 1, 1, {}, {"-g", "10"}, "200", true},
        // 16 + round((-3 - (-30)) / 1.5) = 34, past 16 gates.
        {"negative -r2 past the gates", 16, 1, 2, 1, 1, {}, {"-R0", "-30", "-r2", "-3"}, "34", true},
        // Gates round(30 / 1.5) = 20, limited to 16, to round(20 / 1.5) = 13: empty.
        {"empty window", 16, 1, 2, 1, 1, {}, {"-r1", "30", "-r2", "20"}, nullptr},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.name);
        work_dir dir;
        rawgen_settings s = small_file(c.gates, c.receivers, 1, 1, 1, 0);
        s.sets = c.sets;
        s.byte_sets = plan_bytes(c.pulse_count, c.ramp_steps, c.ramp_repeats);
        dir.write_raw(s);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-sa", "in.raw"});
        const run_result r = dir.run(args);
        if (c.refused_value == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, spectrum_header() + "\n\n");
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        const auto lines = split_lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_TRUE(names_number(lines[0], c.refused_value)) << lines[0];
        EXPECT_EQ(r.err.back(), '\n');
        if (c.names_the_remedy) {
            EXPECT_NE(lines[0].find("-g a larger value"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("-r2 for a window inside the gates read"), std::string::npos) << lines[0];
        }
    }
}

// The command line and the raw file: missing arguments and files, bad
// option values, a raw file that cannot be read.
TEST(RunSequence, CommandLineAndFileFailures) {
    struct failure_case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* out;
        bool message_on_stderr;
    };
    const failure_case cases[] = {
        {"no argument", {}, 255, " read_zvt-> ERROR: Input file must be specified\n", false},
        {"missing file", {"missing.raw"}, 255, "  readzvt - error - Missing input file\n", false},
        {"options only", {"-i", "-sa"}, 255, "  readzvt - error - Missing input file\n", false},
        {"-S not an integer", {"-S", "2.5", "in.raw"}, 2, "", true},
        {"-t not a real, then -h", {"-t", "abc", "-h"}, 2, "", true},
        {"value option last", {"in.raw", "-S"}, 2, "", true},
        // a metadata file named by -cf must open; the command line is read
        // before the raw file is looked for
        {"-cf names no file", {"-cf", "absent.txt", "in.raw"}, 2, "", true},
        {"-cf names no file, no raw file", {"-cf", "absent.txt"}, 2, "", true},
        {"-cf names a directory", {"-cf", ".", "in.raw"}, 2, "", true},
        {"-cf last", {"in.raw", "-cf"}, 2, "", true},
    };
    work_dir dir;
    dir.write_raw(small_file(16, 1, 2, 1, 1, 1));
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = dir.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(!r.err.empty(), c.message_on_stderr) << r.err;
    }
}

// A directory exists but is no byte stream to read: it is refused like a
// file that cannot be opened, with a message naming it and status 2.
TEST(RunSequence, DirectoryAsRawFileIsStatus2WithAMessage) {
    work_dir dir;
    std::filesystem::create_directory(dir.path("dir.raw"));
    const run_result r = dir.run({"-sa", "dir.raw"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("dir.raw"), std::string::npos) << r.err;
}

// Run without privileges: permissions do not stop root from reading. The
// same file made readable again is read, so the refusal is the file's own.
TEST(RunSequence, UnreadableRawFileIsStatus2WithAMessage) {
    work_dir dir;
    if (const std::string missing = dir.unprivileged_missing(); !missing.empty()) GTEST_SKIP() << missing;
    dir.write_raw(small_file(16, 1, 2, 1, 1, 1));
    std::filesystem::permissions(dir.path("in.raw"), std::filesystem::perms::none);
    const run_result r = dir.run({"-sa", "in.raw"}, "", run_as::unprivileged);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("in.raw"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::strerror(EACCES)), std::string::npos) << r.err;

    std::filesystem::permissions(dir.path("in.raw"), std::filesystem::perms::owner_read);
    const run_result readable = dir.run({"-sa", "in.raw"}, "", run_as::unprivileged);
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(readable.err, "");
}

}  // namespace
}  // namespace sonde::e2e
