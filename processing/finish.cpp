/*
 * Finishes an ionogram record column by column and prints it. For each frequency column from 1 to
 * nfrq, finish_column turns the total, O-mode and X-mode power columns into decibels in place. It
 * then runs modalfloor on each of them to fill noise, peak and minimum values, together with the
 * ranges of their gates. finish then writes the NetCDF file if asked, and prints either the
 * ionogram table or the spectrum table to standard output, so both outputs see decibel powers. The
 * tables are built in a line_sink's text and leave it in chunks.
 */
#include "processing/finish.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "layout/layout.hpp"
#include "layout/line_sink.hpp"
#include "ncwriter/write_netcdf3.hpp"
#include "processing/ionogram_rows.hpp"
#include "processing/modalfloor.hpp"
#include "processing/run_clock.hpp"

namespace sonde {
namespace {

// The tables leave for the stream in chunks of about a megabyte.
constexpr std::size_t table_chunk = std::size_t{1} << 20;

// Range of a gate reported by the estimator; a gate it did not report
// (an empty window) has no range and gives 0.0.
float range_of(const ionogram& record, std::int32_t gate) {
    // Gates count from 1 here, so gate 1 reads Range[0]. Gate 0 or a gate past max_range_gates
    // gives 0.0.
    if (gate < 1 || gate > max_range_gates) return 0.0f;
    return record.Range[gate - 1];
}

// Where estimate stores its five results for column i: each field is a per-column array indexed
// from 0.
struct column_statistics {
    float* noise;
    float* peak;
    float* peak_range;
    float* min;
    float* min_range;
};

void estimate(const finish_input& in, std::int32_t i, const float* profile, std::int32_t print,
              const column_statistics& stats, ionogram& record, std::FILE* out) {
    // The results start at 0 and are read back from these locals after modalfloor. The statistics
    // window, gate count and noisemod fraction come from the input, and the label is the column's
    // frequency.
    std::int32_t min_gate = 0;
    std::int32_t max_gate = 0;
    float min_value = 0.0f;
    float max_value = 0.0f;
    float noise_level = 0.0f;
    std::int32_t first = in.stat_gate_low;
    std::int32_t last = in.stat_gate_high;
    std::int32_t size = in.gates;
    float fraction = in.settings->noisemod;
    float label = record.Frequency[i - 1];
    modalfloor(first, last, size, fraction, print, label, profile, min_value, min_gate, max_value, max_gate,
               noise_level, out);
    // Column i is stored at index i-1. The gate numbers become ranges through range_of.
    stats.noise[i - 1] = noise_level;
    stats.peak[i - 1] = max_value;
    stats.peak_range[i - 1] = range_of(record, max_gate);
    stats.min[i - 1] = min_value;
    stats.min_range[i - 1] = range_of(record, min_gate);
}

void dump_column(const finish_input& in, std::int32_t i, const ionogram& record, std::FILE* out) {
    static const Layout dump("(2I4,3F12.2)");
    line_sink sink(out, table_chunk);
    // One line per gate from 1 to gates, holding the column and gate numbers and the three powers
    // as they are before to_decibels.
    for (std::int32_t g = 1; g <= in.gates; ++g) {
        dump.write(sink.text(), {i, g, record.total_power[i - 1][g - 1], record.O_mode_power[i - 1][g - 1],
                                 record.X_mode_power[i - 1][g - 1]});
        sink.line_done();
    }
}

void to_decibels(float* column, std::int32_t gates) {
    // Converts in place. Following std::log10, zero power becomes -inf and a negative one NaN;
    // e.g. 100 becomes 20 dB.
    for (std::int32_t g = 0; g < gates; ++g) column[g] = 10.0f * std::log10(column[g]);
}

bool in_band(const run_settings& s, float frequency) {
    // Both ends count, so with the defaults 0 and 999000 kHz a column at exactly 999000 kHz is
    // printed.
    return s.band_low <= frequency && frequency <= s.band_high;
}

void debug_stamp(const finish_input& in, const char* what) {
    if (in.settings->debug) put(stdout, free_format({what, date_text()}));
}

}  // namespace

void finish_column(const finish_input& in, std::int32_t i, ionogram& record, std::FILE* out) {
    // The dump must come first, because it shows the linear powers that the next lines overwrite
    // with decibels.
    if (in.settings->debug) dump_column(in, i, record, out);
    float* total = record.total_power[i - 1];
    float* o_mode = record.O_mode_power[i - 1];
    float* x_mode = record.X_mode_power[i - 1];
    to_decibels(total, in.gates);
    to_decibels(o_mode, in.gates);
    to_decibels(x_mode, in.gates);
    // Only the total-power estimate may print (print = 1), and only with -pdf; the O-mode and
    // X-mode calls pass 0.
    estimate(in, i, total, in.settings->pdf_output ? 1 : 0,
             {record.total_noise, record.total_peak, record.total_peak_range, record.total_min,
              record.total_min_range},
             record, out);
    estimate(in, i, o_mode, 0,
             {record.O_mode_noise, record.O_mode_peak, record.O_mode_peak_range, record.O_mode_min,
              record.O_mode_min_range},
             record, out);
    estimate(in, i, x_mode, 0,
             {record.X_mode_noise, record.X_mode_peak, record.X_mode_peak_range, record.X_mode_min,
              record.X_mode_min_range},
             record, out);
}

void print_ionogram_table(const finish_input& in, const ionogram& record, std::FILE* out) {
    static const Layout header_layout("('#',A7,A8,1X,4A12,A8,8A8)");
    static const std::string header =
        header_layout.format({"IFRQ", "IRNG", "UT_Time", "dt", "Freq", "Range", "TPower", "TSNR", "OPower", "OSNR",
                              "XPower", "XSNR", "DPDT", "DPDTv"});
    const run_settings& s = *in.settings;
    // Rows stop at max_range_gates even when gates is larger.
    const ionogram_rows rows(record.Range, std::min(in.gates, max_range_gates));
    line_sink sink(out, table_chunk);
    std::string& text = sink.text();
    for (std::int32_t i = 1; i <= in.nfrq; ++i) {
        // The header is appended for each column before the band test, so it is also added for a
        // column that is then skipped.
        text += header;
        const std::size_t c = static_cast<std::size_t>(i - 1);
        const float frequency = record.Frequency[c];
        if (!in_band(s, frequency)) continue;
        // dt is measured from column 1's time, whether or not column 1 is in band. mhz converts
        // the frequency from kHz.
        ionogram_column column{.i = i,
                               .time = record.Time[c],
                               .dt = record.Time[c] - record.Time[0],
                               .mhz = frequency / 1000.0f,
                               .total = record.total_power[c],
                               .o_mode = record.O_mode_power[c],
                               .x_mode = record.X_mode_power[c],
                               .total_noise = record.total_noise[c],
                               .o_mode_noise = record.O_mode_noise[c],
                               .x_mode_noise = record.X_mode_noise[c]};
        // The Doppler pointers are set only in -D mode; otherwise they keep ionogram_column's own
        // defaults.
        if (s.dpdt_mode) {
            column.doppler_mean = record.doppler_mean[c];
            column.doppler_variance = record.doppler_variance[c];
        }
        rows.append(text, column);
        // -bf adds an empty line after each printed column.
        if (s.blank_freq) text += '\n';
        sink.line_done();
    }
}

void print_spectrum_table(const finish_input& in, const ionogram& record, std::FILE* out) {
    static const Layout header("('#',A11,A12,A4,3(5A9))");
    static const Layout row("(2F12.5,I4,3(5F9.2))");
    const run_settings& s = *in.settings;
    line_sink sink(out, table_chunk);
    std::string& text = sink.text();
    // The header is written once, not once per column.
    header.write(text, {"Time", "Freq", "Rx", "TMin", "TMinRng", "TNoise", "TPeak", "TPeakRng", "OMin", "OMinRng",
                        "ONoise", "OPeak", "OPeakRng", "XMin", "XMinRng", "XNoise", "XPeak", "XPeakRng"});
    for (std::int32_t i = 1; i <= in.nfrq; ++i) {
        const std::int32_t c = i - 1;
        if (!in_band(s, record.Frequency[c])) continue;
        // The Rx field shows the receiver chosen by -a, or 0 when -a was not given.
        row.write(text, {record.Time[c], record.Frequency[c] / 1000.0f, s.single_receiver, record.total_min[c],
                         record.total_min_range[c], record.total_noise[c], record.total_peak[c],
                         record.total_peak_range[c], record.O_mode_min[c], record.O_mode_min_range[c],
                         record.O_mode_noise[c], record.O_mode_peak[c], record.O_mode_peak_range[c],
                         record.X_mode_min[c], record.X_mode_min_range[c], record.X_mode_noise[c],
                         record.X_mode_peak[c], record.X_mode_peak_range[c]});
        if (s.blank_freq) text += '\n';
        sink.line_done();
    }
    text += '\n';
}

int finish(const finish_input& in, ionogram& record) {
    const run_settings& s = *in.settings;
    // Every column is converted and estimated before any output, so the NetCDF file and both
    // tables see decibel powers and filled statistics.
    for (std::int32_t i = 1; i <= in.nfrq; ++i) finish_column(in, i, record, stdout);

    debug_stamp(in, "Start NetCDF write ");
    bool written = true;
    if (s.netcdf_output) {
        // The writer reports on standard error; keep the order of the
        // lines already written to standard output.
        std::fflush(stdout);
        // A failed write does not stop the tables; it only turns the status into 3.
        written = write_netcdf3(s.netcdfile, record, s.input_file);
    }
    debug_stamp(in, "Start Ionogram Output ");
    // -i or -c wins over -sa when both flags are set, and nothing is printed when neither flag is
    // set.
    if (s.ionogram_output) {
        print_ionogram_table(in, record, stdout);
    } else if (s.spectrum_output) {
        print_spectrum_table(in, record, stdout);
    }
    return written ? 0 : 3;
}

}  // namespace sonde
