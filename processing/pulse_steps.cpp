/*
 * Runs the per-pulse steps on one kept pulse and writes their lines through a line_sink wrapping
 * the output file. Calibration goes first, then the peak step fills the shared pulse_work with
 * receiver 1's peak-gate samples. The stacked listing reuses that same pulse_work as scratch for
 * each gate. Every sample passes through sample_at, which derives power in dB and phase in
 * degrees, and every line is formatted by a Fortran-style Layout.
 */
#include "processing/pulse_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "layout/layout.hpp"
#include "layout/line_sink.hpp"
#include "processing/calibrate.hpp"
#include "processing/peakpri.hpp"

namespace sonde {

namespace {

// Clamps the pulse's own counts, so a negative count makes the loops run no times and a larger one
// stops at max_receivers or max_gates.
std::int32_t receivers_of(const pri& slot) { return std::clamp(slot.rx_chan, 0, max_receivers); }
std::int32_t gates_of(const pri& slot) { return std::clamp(slot.gate_count, 0, max_gates); }
// Receiver r maps to bit r-1 of rx_mask; a mask of 5 (binary 101) selects receivers 1 and 3.
bool selected(std::int32_t rx_mask, std::int32_t r) { return (rx_mask >> (r - 1) & 1) != 0; }

struct sample_values {
    float i, q, m, p;
};

// Receiver r at gate g, both from 1.
sample_values sample_at(const pri& slot, std::int32_t r, std::int32_t g) {
    const std::complex<float> s = slot.iq[g - 1][r - 1];
    const float i = s.real();
    const float q = s.imag();
    // Power is 10·log10(I²+Q²) and phase is atan2 in radians times 180/π: I=3, Q=4 gives 13.979 dB
    // and 53.130 degrees, while a (0,0) sample gives minus infinity dB.
    return {i, q, 10.0f * std::log10(i * i + q * q), 57.295776f * std::atan2(q, i)};
}

void store(pulse_work& work, std::int32_t r, const sample_values& v) {
    const auto k = static_cast<std::size_t>(r - 1);
    work.ri[k] = v.i;
    work.rq[k] = v.q;
    work.rm[k] = v.m;
    work.rp[k] = v.p;
}

// Delay of gate g after the start of PRI record 1, in seconds.
float gate_time(const pri& slot, std::int32_t g) {
    // With range_step 1000, range_start 500 and time_offset 0, gate 3 lies at (2·1000+500)/1e9 =
    // 2.5e-6 s.
    return (static_cast<float>(g - 1) * slot.range_step + slot.range_start + slot.time_offset) / 1.0e9f;
}

// Gates the listings print: all, or only "-G"'s gate when the pulse has it.
struct gate_span {
    std::int32_t first, last;
};
gate_span listed_gates(const run_settings& settings, std::int32_t gates) {
    if (!settings.gate_select) return {1, gates};
    if (settings.single_gate >= 1 && settings.single_gate <= gates) return {settings.single_gate, settings.single_gate};
    // A selected gate beyond the pulse's gates gives the empty span 1..0, so the listings print no
    // sample lines for that pulse.
    return {1, 0};
}

void blank_lines(const run_settings& settings, line_sink& sink) {
    if (settings.blank_ascan) sink.text() += '\n';
    if (settings.blank_pri) sink.text() += '\n';
}

// The layout of the peak and the stacked lines, and of their header.
constexpr std::string_view sample_line_layout = "(I6,2I7,F12.3,F14.7,F12.6,8(1X,F12.3,1X,F12.3,1X,F9.3,1X,F9.3))";
constexpr std::string_view sample_header_layout = "('#',A5,2A7,A12,A14,A12,8(2(11X,A1,I1),2(8X,A1,I1)))";
constexpr std::size_t receiver_fields = 4 * max_receivers;

struct line_head {
    std::int64_t npri;
    std::int32_t gate;
    std::int64_t ascan;
    float ut_time;
    float dt;
    float freq;
};

// The index pack spreads every receiver field into one array of 6 + receiver_fields values without
// a loop; the static Layout is parsed only on the first call.
template <std::size_t... k>
void write_sample_line(std::string& out, const line_head& h, const std::array<float, receiver_fields>& fields,
                       std::index_sequence<k...>) {
    static const Layout layout(sample_line_layout);
    const std::array<LayoutValue, 6 + sizeof...(k)> values{
        LayoutValue(h.npri), LayoutValue(h.gate), LayoutValue(h.ascan), LayoutValue(h.ut_time),
        LayoutValue(h.dt),   LayoutValue(h.freq), LayoutValue(fields[k])...};
    layout.write(out, values);
}

// One peak or stacked line from the work values of all eight receivers;
// the peak line shows I and Q rounded to whole numbers.
void sample_line(std::string& out, const line_head& h, const pulse_work& work, bool round_iq) {
    std::array<float, receiver_fields> fields{};
    for (std::size_t r = 0; r < max_receivers; ++r) {
        fields[4 * r] = round_iq ? std::round(work.ri[r]) : work.ri[r];
        fields[4 * r + 1] = round_iq ? std::round(work.rq[r]) : work.rq[r];
        fields[4 * r + 2] = work.rm[r];
        fields[4 * r + 3] = work.rp[r];
    }
    write_sample_line(out, h, fields, std::make_index_sequence<receiver_fields>{});
}

const std::string& sample_header() {
    // Built on the first call only; each receiver adds four pairs of a letter and its receiver
    // number, which the header layout prints as I1, Q1, M1, P1 and so on.
    static const std::string header = [] {
        std::vector<LayoutValue> titles{"PRI", "Rgt", "Ascan", "UT_Time", "dt", "Freq"};
        for (int k = 1; k <= max_receivers; ++k) {
            for (const char* title : {"I", "Q", "M", "P"}) {
                titles.emplace_back(title);
                titles.emplace_back(k);
            }
        }
        std::string text;
        Layout(sample_header_layout).write(text, titles);
        return text;
    }();
    return header;
}

const std::string& raw_header() {
    static const std::string header = Layout("('#',A5,A4,3A7,A12,A14,A12,8(2A13,2A10))")
                                          .format({"PRI", "Rx", "Rgt", "Ascan", "Stack", "UT_Time", "dt",
                                                   "Freq", "I", "Q", "M", "P"});
    return header;
}

void peak_step(const run_settings& settings, pri& slot, std::int64_t npri, pulse_work& work, line_sink& sink) {
    peakpri(settings.rx_mask, slot);
    const std::int32_t g = slot.rx_peak_gate[0];
    const bool has_sample = g >= 1 && g <= gates_of(slot);
    for (std::int32_t r = 1; r <= receivers_of(slot); ++r) {
        // Without a sample, receivers 1..rx_chan get all four values zero, while receivers above
        // rx_chan keep what the work held before.
        store(work, r, has_sample ? sample_at(slot, r, g) : sample_values{});
    }
    // A difference equal to the threshold prints nothing.
    if (!settings.threshold_on || work.rm[0] - slot.rx_noise[0] > settings.threshold) {
        // A peak power of 40 dB over a noise of 25 dB passes a threshold of 10 but not one of 15;
        // the gate is printed even without a sample.
        sample_line(sink.text(), {npri, g, 0, slot.ut_time, gate_time(slot, g), slot.frequency / 1000.0f}, work,
                    true);
    }
    blank_lines(settings, sink);
}

void raw_listing(const run_settings& settings, const pri& slot, std::int64_t npri, line_sink& sink) {
    static const Layout layout("(I6,I4,3I7,F12.3,F14.7,F12.6,4(1X,F12.3,1X,F12.3,1X,F9.3,1X,F9.3))");
    sink.text() += raw_header();
    const std::int32_t receivers = receivers_of(slot);
    const std::int32_t gates = gates_of(slot);
    const gate_span span = listed_gates(settings, gates);
    const float freq = slot.frequency / 1000.0f;
    for (std::int32_t r = 1; r <= receivers; ++r) {
        if (!selected(settings.rx_mask, r)) continue;
        // Running numbers of this receiver's A-scan in the run and of a
        // gate among the pulse's receivers.
        const std::int64_t ascan = r + (npri - 1) * receivers;
        for (std::int32_t g = span.first; g <= span.last; ++g) {
            // Both numbers are computed in 64 bits: with 4 receivers, pulse 3's receiver 2 is
            // A-scan 2+2·4 = 10, and with 100 gates its gate 5 is stack 5+1·100 = 105.
            const std::int64_t stack = g + std::int64_t{r - 1} * gates;
            const sample_values v = sample_at(slot, r, g);
            layout.write(sink.text(), {npri, r, g, ascan, stack, slot.ut_time, gate_time(slot, g), freq, v.i, v.q,
                                       v.m, v.p});
            sink.line_done();
        }
        if (settings.blank_ascan) sink.text() += '\n';
    }
    if (settings.blank_pri) sink.text() += '\n';
}

void stacked_listing(const run_settings& settings, const pri& slot, std::int64_t npri, pulse_work& work,
                     line_sink& sink) {
    sink.text() += sample_header();
    const std::int32_t receivers = receivers_of(slot);
    const gate_span span = listed_gates(settings, gates_of(slot));
    // The count of A-scans before this pulse: 4 receivers at pulse 3 give 8.
    const std::int64_t ascan = receivers * (npri - 1);
    for (std::int32_t g = span.first; g <= span.last; ++g) {
        // Clearing for each gate makes receivers above rx_chan print 0.0 instead of what the peak
        // step left; afterwards the work holds the last listed gate.
        work = pulse_work{};
        for (std::int32_t r = 1; r <= receivers; ++r) store(work, r, sample_at(slot, r, g));
        sample_line(sink.text(), {npri, g, ascan, slot.ut_time, gate_time(slot, g), slot.frequency / 1000.0f},
                    work, false);
        sink.line_done();
    }
    blank_lines(settings, sink);
}

}  // namespace

void print_peak_header(std::FILE* out) { put(out, sample_header()); }

void run_pulse_steps(const run_settings& settings, std::string_view ursi, std::int32_t epoch, pri& slot,
                     std::int64_t npri, pulse_work& work, std::FILE* out) {
    line_sink sink(out);
    // calibrate takes the slot by reference and runs before the other steps, so they see the slot
    // as it leaves it.
    if (settings.calibration) calibrate(ursi, epoch, settings.cal_method, settings.rx_mask, slot);
    if (settings.peak_output) peak_step(settings, slot, npri, work, sink);
    // The window is inclusive and applies only to the listings: list_first 5 and list_last 7 list
    // pulses 5, 6 and 7, while the peak step runs for every pulse.
    const bool listed = settings.list_first <= npri && npri <= settings.list_last;
    if (settings.raw_output && listed) raw_listing(settings, slot, npri, sink);
    if (settings.stacked_output && listed) stacked_listing(settings, slot, npri, work, sink);
}

}  // namespace sonde
