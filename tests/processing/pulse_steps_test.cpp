/*
 * Tests run_pulse_steps, which writes a pulse's peak line, stacked listing and raw listing to a
 * stream. Each test builds a pulse slot, captures what is written and cuts each fixed-width line
 * into trimmed fields. make_pulse fills every sample with (5,0) and set overrides single samples
 * by 1-based receiver and gate. steps captures the lines, and sample_fields and raw_fields check a
 * line's width before cutting it. A pulse_work is passed through each call, and some tests check
 * what it holds afterwards or pre-fill it to show that it is cleared.
 */
#include "processing/pulse_steps.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include "tests/output_capture.hpp"

namespace sonde {
namespace {

using cfloat = std::complex<float>;

// A 5000 kHz pulse at 3600.5 s, gate 1 at 5 us, 10 us per gate, 1 us after
// PRI 1; every sample (5,0), 13.979 dB, so the modal noise level is 14 dB.
std::unique_ptr<pri> make_pulse(std::int32_t rx_chan, std::int32_t gate_count) {
    // range_start, range_step and time_offset are in ns, as the dt traces below show: gate g lies
    // at ((g - 1) x range_step + range_start + time_offset) ns. Every slot of iq is filled, not
    // only the first gate_count gates of rx_chan receivers.
    auto slot = std::make_unique<pri>();
    slot->frequency = 5000.0f;
    slot->ut_time = 3600.5f;
    slot->range_start = 5000.0f;
    slot->range_step = 10000.0f;
    slot->time_offset = 1000.0f;
    slot->rx_chan = rx_chan;
    slot->gate_count = gate_count;
    for (auto& gate : slot->iq) {
        for (auto& s : gate) s = {5.0f, 0.0f};
    }
    return slot;
}

// r and g count from 1 and iq is indexed [gate][receiver], so set(slot, 3, 400, s) writes
// iq[399][2].
void set(pri& slot, int r, int g, cfloat s) { slot.iq[g - 1][r - 1] = s; }

// Output of the steps on pulse `npri`; each line without its '\n', an
// unfinished last line marked.
std::vector<std::string> steps(const run_settings& settings, pri& slot, std::int64_t npri, pulse_work& work,
                               std::string_view ursi = "XX000") {
    // Each call captures a fresh stream, so the lines returned are only this pulse's output, while
    // `work` is whatever the caller passes, possibly kept from earlier pulses.
    return fixture::lines_written([&](std::FILE* f) { run_pulse_steps(settings, ursi, 0, slot, npri, work, f); });
}

// A line cut into fields of the given widths, blanks trimmed.
std::vector<std::string> cut(const std::string& line, std::initializer_list<int> head, int groups,
                             std::initializer_list<int> group) {
    // widths is head followed by `groups` copies of group; for sample_fields that makes 6 + 8 x 4
    // = 38 widths summing to 58 + 8 x 46 = 426.
    std::vector<int> widths(head);
    for (int k = 0; k < groups; ++k) widths.insert(widths.end(), group);
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (int w : widths) {
        // A field starting past the line's end is empty, and substr clips a last field that runs
        // past it.
        std::string field = at < line.size() ? line.substr(at, static_cast<std::size_t>(w)) : "";
        // Fields are right-aligned, so only leading blanks are removed; an all-blank field gives
        // npos here and is erased to "".
        field.erase(0, field.find_first_not_of(' '));
        fields.push_back(field);
        at += static_cast<std::size_t>(w);
    }
    return fields;
}

// Peak and stacked lines: npri, gate, Ascan, UT, dt, Freq, then I, Q, M, P
// of receivers 1 to 8; fields[6 + 4 * (r - 1)] is receiver r's I.
std::vector<std::string> sample_fields(const std::string& line) {
    // EXPECT rather than ASSERT, so a line of the wrong length is still cut and its fields
    // compared.
    EXPECT_EQ(line.size(), 426u);
    return cut(line, {6, 7, 7, 12, 14, 12}, 8, {13, 13, 10, 10});
}

// Raw lines: npri, receiver, gate, Ascan, Stack, UT, dt, Freq, I, Q, M, P.
std::vector<std::string> raw_fields(const std::string& line) {
    // 115 is the sum of the twelve raw widths.
    EXPECT_EQ(line.size(), 115u);
    return cut(line, {6, 4, 7, 7, 7, 12, 14, 12, 13, 13, 10, 10}, 0, {});
}

void expect_receiver(const std::vector<std::string>& fields, int r, const std::vector<std::string>& iqmp) {
    SCOPED_TRACE(testing::Message() << "receiver " << r);
    const auto first = fields.begin() + 6 + 4 * (r - 1);
    EXPECT_EQ(std::vector<std::string>(first, first + 4), iqmp);
}

// Raw and stacked listings are chosen exclusively here; the default window 1 to 100 takes in the
// pulse numbers most tests use.
run_settings listing(bool raw, std::int32_t first = 1, std::int32_t last = 100) {
    run_settings s;
    s.raw_output = raw;
    s.stacked_output = !raw;
    s.list_first = first;
    s.list_last = last;
    return s;
}

TEST(PulseSteps, HeadersAndTheirTitleColumns) {
    // The header printed alone keeps its '\n', while steps strips it, hence the '\n' appended
    // below.
    const std::string peak = fixture::text_written(print_peak_header);
    ASSERT_EQ(peak.size(), 427u);
    EXPECT_EQ(peak.back(), '\n');
    EXPECT_EQ(peak[0], '#');

    // Each title ends at its column (counted from 1) after a blank.
    auto expect_title = [](const std::string& header, const std::string& title, std::size_t end) {
        SCOPED_TRACE(title);
        ASSERT_GE(end, title.size() + 1);
        EXPECT_EQ(header.substr(end - title.size(), title.size()), title);
        EXPECT_EQ(header[end - title.size() - 1], end - title.size() == 1 ? '#' : ' ');
    };
    const std::pair<const char*, std::size_t> peak_titles[] = {{"PRI", 6},      {"Rgt", 13}, {"Ascan", 20},
                                                               {"UT_Time", 32}, {"dt", 46},  {"Freq", 58}};
    for (const auto& [title, end] : peak_titles) expect_title(peak, title, end);
    for (std::size_t k = 1; k <= 8; ++k) {
        // Each receiver's block is 13 + 13 + 10 + 10 = 46 wide after column 58; for k = 2, group
        // is 104, so I2 ends at 117 and P2 at 150.
        const std::size_t group = 58 + 46 * (k - 1);
        const std::string digit = std::to_string(k);
        expect_title(peak, "I" + digit, group + 13);
        expect_title(peak, "Q" + digit, group + 26);
        expect_title(peak, "M" + digit, group + 36);
        expect_title(peak, "P" + digit, group + 46);
    }

    auto slot = make_pulse(2, 3);
    pulse_work work{};
    // The stacked listing opens with the same header that print_peak_header writes.
    EXPECT_EQ(steps(listing(false), *slot, 1, work).front() + '\n', peak);

    // The raw listing's header is narrower, with Rx and Stack columns of its own.
    const std::string raw = steps(listing(true), *slot, 1, work).front();
    EXPECT_EQ(raw.size(), 115u);
    EXPECT_EQ(raw[0], '#');
    const std::pair<const char*, std::size_t> raw_titles[] = {
        {"PRI", 6},  {"Rx", 10},   {"Rgt", 17}, {"Ascan", 24}, {"Stack", 31}, {"UT_Time", 43},
        {"dt", 57},  {"Freq", 69}, {"I", 82},   {"Q", 95},     {"M", 105},    {"P", 115}};
    for (const auto& [title, end] : raw_titles) expect_title(raw, title, end);
}

TEST(PulseSteps, PeakLineSamplesEveryReceiverAtReceiver1PeakGate) {
    auto slot = make_pulse(8, 512);
    set(*slot, 1, 400, {100.0f, 0.0f});   // receiver 1's peak, 40 dB
    set(*slot, 2, 100, {1000.0f, 0.0f});  // receiver 2's own peak lies elsewhere
    set(*slot, 2, 400, {3.0f, 4.0f});
    set(*slot, 3, 400, {2.5f, -2.5f});
    run_settings s;
    s.peak_output = true;
    pulse_work work{};

    // Only peak_output is set, so pulse 12 gives exactly one line.
    const auto lines = steps(s, *slot, 12, work);
    ASSERT_EQ(lines.size(), 1u);
    const auto fields = sample_fields(lines[0]);
    // dt = (399 x 10000 + 5000 + 1000) ns = 0.003996 s.
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 6),
              (std::vector<std::string>{"12", "400", "0", "3600.500", "0.0039960", "5.000000"}));
    expect_receiver(fields, 1, {"100.000", "0.000", "40.000", "0.000"});
    expect_receiver(fields, 2, {"3.000", "4.000", "13.979", "53.130"});
    // I and Q rounded, halves away from zero; 10 log10(12.5) = 10.969.
    expect_receiver(fields, 3, {"3.000", "-3.000", "10.969", "-45.000"});
    for (int r = 4; r <= 8; ++r) expect_receiver(fields, r, {"5.000", "0.000", "13.979", "0.000"});
    // work keeps receiver 3's sample unrounded; only the printed peak line rounds it.
    EXPECT_EQ(work.ri[2], 2.5f);
    EXPECT_EQ(work.rq[2], -2.5f);
}

TEST(PulseSteps, StackedListingShowsSamplesAsTheyStand) {
    auto slot = make_pulse(8, 512);
    set(*slot, 3, 400, {2.5f, -2.5f});
    pulse_work work{};

    // A header and then one line per gate, 1 + 512 lines.
    const auto lines = steps(listing(false), *slot, 3, work);
    ASSERT_EQ(lines.size(), 513u);
    for (int g = 1; g <= 512; ++g) {
        const auto fields = sample_fields(lines[static_cast<std::size_t>(g)]);
        ASSERT_EQ(fields[1], std::to_string(g));
        ASSERT_EQ(fields[2], "16");  // Ascan = 8 receivers x (3 - 1)
    }
    const auto fields = sample_fields(lines[400]);
    // Unlike the peak line, the stacked listing prints receiver 3's halves as they are.
    expect_receiver(fields, 3, {"2.500", "-2.500", "10.969", "-45.000"});
    expect_receiver(fields, 8, {"5.000", "0.000", "13.979", "0.000"});
}

TEST(PulseSteps, ReceiversAboveRxChanPrintZero) {
    // Only 4 receivers are in use, so receivers 5 to 8 print zero even though make_pulse filled
    // their samples with (5,0).
    auto slot = make_pulse(4, 512);
    set(*slot, 1, 400, {100.0f, 0.0f});
    const std::vector<std::string> zero{"0.000", "0.000", "0.000", "0.000"};

    run_settings peak;
    peak.peak_output = true;
    pulse_work fresh{};
    const auto peak_fields = sample_fields(steps(peak, *slot, 1, fresh).at(0));
    EXPECT_EQ(peak_fields[1], "400");
    expect_receiver(peak_fields, 4, {"5.000", "0.000", "13.979", "0.000"});
    for (int r = 5; r <= 8; ++r) expect_receiver(peak_fields, r, zero);

    // The stacked listing clears the work values of every gate, whatever an
    // earlier pulse left in them.
    run_settings stacked = listing(false);
    // Selecting gate 400 leaves the header and one line.
    stacked.gate_select = true;
    stacked.single_gate = 400;
    pulse_work used{};
    // Pre-filled with 9 so that any value not cleared by the listing would show in receivers 5 to
    // 8.
    for (int r = 0; r < 8; ++r) used.ri[r] = used.rq[r] = used.rm[r] = used.rp[r] = 9.0f;
    const auto stacked_lines = steps(stacked, *slot, 1, used);
    ASSERT_EQ(stacked_lines.size(), 2u);
    const auto stacked_fields = sample_fields(stacked_lines[1]);
    expect_receiver(stacked_fields, 1, {"100.000", "0.000", "40.000", "0.000"});
    for (int r = 5; r <= 8; ++r) expect_receiver(stacked_fields, r, zero);
}

TEST(PulseSteps, ThresholdOnReceiver1PowerAboveItsNoise) {
    // Receiver 1's noise level is 14 dB; (10,0) lies 20 - 14 = 6 dB above it,
    // and (10.01152,0) 6.01 dB. With receiver 1 not selected the peak gate is
    // the last one, 13.979 dB, measured against 0 dB.
    const struct {
        const char* name;
        float peak_i;
        std::int32_t rx_mask;
        bool threshold_on;
        float threshold;
        const char* gate;  // of the peak line; nullptr: none printed
    } cases[] = {
        {"exactly 6 dB above", 10.0f, -1, true, 6.0f, nullptr},
        {"6.01 dB above", 10.01152f, -1, true, 6.0f, "400"},
        {"threshold off", 10.0f, -1, false, 6.0f, "400"},
        {"receiver 1 not selected, below", 10.0f, 0xFE, true, 13.98f, nullptr},
        {"receiver 1 not selected, above", 10.0f, 0xFE, true, 13.97f, "512"},
    };
    // rx_mask -1 sets every bit and 0xFE clears bit 0, receiver 1's. The cases show that the peak
    // must exceed the threshold: 6 dB against 6 prints nothing while 6.01 dB prints, and 13.979 dB
    // prints gate 512 against 13.97 but not against 13.98.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto slot = make_pulse(2, 512);
        set(*slot, 1, 400, {c.peak_i, 0.0f});
        run_settings s;
        s.peak_output = true;
        s.rx_mask = c.rx_mask;
        s.threshold_on = c.threshold_on;
        s.threshold = c.threshold;
        // With both blanking flags set, two empty lines close the pulse's output.
        s.blank_ascan = true;
        s.blank_pri = true;
        pulse_work work{};
        const auto lines = steps(s, *slot, 1, work);
        // The two empty lines follow whether or not the peak line is printed.
        ASSERT_EQ(lines.size(), c.gate ? 3u : 2u);
        if (c.gate) {
            EXPECT_EQ(sample_fields(lines[0])[1], c.gate);
        }
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), "");
    }
}

TEST(PulseSteps, PeakLineOfAPulseWithoutGates) {
    // A pulse with zero or a negative gate count still gets a peak line, at gate 0, with every
    // receiver zero.
    for (std::int32_t gate_count : {0, -5}) {
        SCOPED_TRACE(gate_count);
        auto slot = make_pulse(2, gate_count);
        run_settings s;
        s.peak_output = true;
        pulse_work work{};
        // Pre-filled so the zeros below show that the work values are cleared, not merely left
        // untouched.
        work.ri[0] = work.rm[1] = 9.0f;
        const auto fields = sample_fields(steps(s, *slot, 1, work).at(0));
        EXPECT_EQ(fields[1], "0");
        expect_receiver(fields, 1, {"0.000", "0.000", "0.000", "0.000"});
        expect_receiver(fields, 2, {"0.000", "0.000", "0.000", "0.000"});
    }
}

TEST(PulseSteps, RawListingOfTheSelectedReceivers) {
    auto slot = make_pulse(4, 100);
    set(*slot, 3, 37, {3.0f, 4.0f});
    run_settings s = listing(true);
    s.rx_mask = 5;  // receivers 1 and 3
    s.blank_ascan = true;
    s.blank_pri = true;
    pulse_work work{};

    // Ascan in the raw listing is rx_chan x (npri - 1) + receiver, so 4 x 1 + 1 = 5 and 4 x 1 + 3
    // = 7. Stack counts every receiver's gates, selected or not, as (receiver - 1) x gate_count +
    // gate, so receiver 3 starts at 201.
    const auto lines = steps(s, *slot, 2, work);
    // Header, 100 lines of receiver 1, empty, 100 of receiver 3, empty, empty.
    ASSERT_EQ(lines.size(), 204u);
    EXPECT_EQ(lines[0][0], '#');
    EXPECT_EQ(lines[101], "");
    EXPECT_EQ(lines[202], "");
    EXPECT_EQ(lines[203], "");
    const struct {
        std::size_t first_line;
        const char *rx, *ascan;
        int first_stack;
    } receivers[] = {{1, "1", "5", 1}, {102, "3", "7", 201}};
    for (const auto& rx : receivers) {
        for (int g = 1; g <= 100; ++g) {
            const auto fields = raw_fields(lines[rx.first_line + static_cast<std::size_t>(g - 1)]);
            ASSERT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 5),
                      (std::vector<std::string>{"2", rx.rx, std::to_string(g), rx.ascan,
                                                std::to_string(rx.first_stack + g - 1)}));
        }
    }
    // Receiver 3, gate 37: dt = (36 x 10000 + 5000 + 1000) ns.
    EXPECT_EQ(raw_fields(lines[102 + 36]),
              (std::vector<std::string>{"2", "3", "37", "7", "237", "3600.500", "0.0003660", "5.000000", "3.000",
                                        "4.000", "13.979", "53.130"}));
}

TEST(PulseSteps, SingleGateSelection) {
    // 4 receivers of 100 gates, all selected; "-bp" adds one empty line.
    const struct {
        const char* name;
        bool raw;
        std::int32_t gate;
        std::vector<std::string> gates_and_stacks;  // per listed line: gate, then the raw line's Stack
    } cases[] = {
        {"raw, gate 37", true, 37, {"37", "37", "37", "137", "37", "237", "37", "337"}},
        {"stacked, gate 37", false, 37, {"37"}},
        {"raw, gate 0", true, 0, {}},
        {"stacked, gate 101", false, 101, {}},
    };
    // Gates 0 and 101 lie outside 1 to 100, so only the header and the closing empty line are
    // written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto slot = make_pulse(4, 100);
        run_settings s = listing(c.raw);
        s.gate_select = true;
        s.single_gate = c.gate;
        s.blank_pri = true;
        pulse_work work{};
        const auto lines = steps(s, *slot, 1, work);
        std::vector<std::string> seen;
        // Skips the header and the empty line that blank_pri adds at the end.
        for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
            if (c.raw) {
                const auto fields = raw_fields(lines[k]);
                seen.insert(seen.end(), {fields[2], fields[4]});
            } else {
                seen.push_back(sample_fields(lines[k])[1]);
            }
        }
        EXPECT_EQ(seen, c.gates_and_stacks);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0][0], '#');
        EXPECT_EQ(lines.back(), "");
    }
}

TEST(PulseSteps, ListingsOnlyForPulsesOfTheListWindow) {
    for (bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "raw" : "stacked");
        // One receiver of two gates, so each listed pulse writes a header and two lines; the
        // window 5 to 7 includes both its ends, and pulses outside it write nothing at all, header
        // included.
        auto slot = make_pulse(1, 2);
        const run_settings s = listing(raw, 5, 7);
        pulse_work work{};
        std::vector<std::string> pulses;  // per line: '#' or the line's pulse number
        for (std::int64_t npri = 1; npri <= 9; ++npri) {
            for (const std::string& line : steps(s, *slot, npri, work)) {
                pulses.push_back(line[0] == '#' ? "#" : cut(line, {6}, 0, {})[0]);
            }
        }
        EXPECT_EQ(pulses, (std::vector<std::string>{"#", "5", "5", "#", "6", "6", "#", "7", "7"}));
    }
}

TEST(PulseSteps, CalibrationComesFirstAndStays) {
    // AA109 receiver 2 at 5000 kHz is turned by -0.52396 rad:
    // 1000 x (0.8658441, -0.5003139).
    const struct {
        const char* name;
        bool calibration;
        std::int32_t cal_method;
        const char *peak_i, *peak_q, *stacked_i, *stacked_q;
    } cases[] = {
        {"-cal 1", true, 1, "866.000", "-500.000", "865.844", "-500.314"},
        {"-cal 0", true, 0, "1000.000", "0.000", "1000.000", "0.000"},
        {"no -cal", false, 1, "1000.000", "0.000", "1000.000", "0.000"},
    };
    // Under -cal 1 both the peak line (rounded) and the stacked line (unrounded) show receiver 2
    // turned, so the calibration is applied before either output and the stacked listing sees the
    // calibrated samples. cal_method 0, or calibration off, leaves them as set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto slot = make_pulse(2, 512);
        set(*slot, 1, 400, {100.0f, 0.0f});
        set(*slot, 2, 400, {1000.0f, 0.0f});
        run_settings s = listing(false);
        s.peak_output = true;
        s.gate_select = true;
        s.single_gate = 400;
        s.calibration = c.calibration;
        s.cal_method = c.cal_method;
        pulse_work work{};
        // The station code is passed as the ursi argument, and the expected values above depend on
        // it.
        const auto lines = steps(s, *slot, 1, work, "AA109");
        ASSERT_EQ(lines.size(), 3u);  // peak line, stacked header, stacked line
        const auto peak = sample_fields(lines[0]);
        EXPECT_EQ(peak[6 + 4], c.peak_i);
        EXPECT_EQ(peak[6 + 5], c.peak_q);
        EXPECT_EQ(lines[1][0], '#');
        const auto stacked = sample_fields(lines[2]);
        EXPECT_EQ(stacked[6 + 4], c.stacked_i);
        EXPECT_EQ(stacked[6 + 5], c.stacked_q);
    }
}

}  // namespace
}  // namespace sonde
