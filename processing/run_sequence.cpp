#include "processing/run_sequence.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <memory>
#include <string>

#include "layout/layout.hpp"
#include "processing/accumulate.hpp"
#include "processing/checked_math.hpp"
#include "processing/cmdline.hpp"
#include "processing/dpdt.hpp"
#include "processing/finish.hpp"
#include "processing/initionogram.hpp"
#include "processing/powersum_raw.hpp"
#include "processing/pulse_steps.hpp"
#include "processing/raw_reader.hpp"
#include "records/ionogram_storage.hpp"
#include "records/zeroed_storage.hpp"
#include "processing/read_pulse_samples.hpp"
#include "processing/readconfig.hpp"
#include "processing/run_clock.hpp"
#include "processing/run_limits.hpp"
#include "processing/setrxbeams.hpp"
#include "processing/simple_interferometer.hpp"
#include "records/clearpulsetab.hpp"
#include "records/dumpsct.hpp"
#include "records/getconftab.hpp"
#include "records/getpulsetab.hpp"
#include "records/listpulsetab.hpp"
#include "records/mergetabs.hpp"
#include "records/padconftext.hpp"
#include "records/padpulsetext.hpp"
#include "records/pct_image.hpp"

namespace sonde {
namespace {

constexpr std::int32_t max_block_length = 2048;

// The 2048 pulse slots and one reading slot (see slot_to_read), allocated
// zero-filled once: pages are committed only for the slots and gates a run
// uses.
struct slot_storage {
    using slot_array = std::array<pri, max_block_length + 1>;
    zeroed_handle<slot_array> slots = make_zeroed<slot_array>();
    // Per slot, the rows of iq that may hold samples (read_pulse_samples).
    std::array<std::int32_t, max_block_length + 1> sample_rows{};
    pri& operator()(std::int32_t k) { return (*slots)[static_cast<std::size_t>(k - 1)]; }  // slot k, from 1
    pri& reading() { return (*slots)[max_block_length]; }
    std::int32_t& sample_rows_of(const pri& slot) {
        return sample_rows[static_cast<std::size_t>(&slot - slots->data())];
    }
};

// Everything the main flow owns from start-up to the end of the run.
struct run_state {
    run_settings settings;
    std::FILE* raw = nullptr;
    sct table{};
    pct pulse_table{};
    slot_storage slot;
    ionogram_handle record;
    rxbeam_array rxbeam{};
    pulse_work work{};
    // Runs that sum each pulse straight from its raw bytes (see
    // sums_raw_bytes) read the pulses through `reader`; `samples` are the
    // bytes of the pulse just read.
    std::unique_ptr<raw_reader> reader;
    raw_sum_plan plan{};
    const unsigned char* samples = nullptr;

    std::int32_t stat_gate_low = 0;
    std::int32_t stat_gate_high = 0;
    float power_floor = 1.0f;
    std::int32_t NPRIBLOCK = 0;

    std::int32_t read_status = 0;
    std::int32_t nfrq = 0;
    std::int64_t block_count = 0;
    std::int64_t numpri = 0;
    std::int64_t npri = 0;
    std::int64_t ishuffle = 0;

    ~run_state() {
        if (raw != nullptr) std::fclose(raw);
    }
};

void print_line(std::initializer_list<LayoutValue> items) { put(stdout, free_format(items)); }

void debug_line(const run_state& run, std::initializer_list<LayoutValue> items) {
    if (run.settings.debug) print_line(items);
}

void refuse(const std::string& fault) { std::fprintf(stderr, "%s\n", fault.c_str()); }

bool file_exists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0;
}

// Opens the raw file as a byte stream for reading. A directory opens on
// this system but holds no bytes to read: it is refused like any file that
// cannot be opened (errno says why).
std::FILE* open_raw_file(const std::string& name) {
    std::FILE* raw = std::fopen(name.c_str(), "rb");
    struct stat info {};
    if (raw != nullptr && ::fstat(::fileno(raw), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(raw);
        errno = EISDIR;
        return nullptr;
    }
    return raw;
}

// Nearest integer, halves away from zero, held within the int32 range; a
// value that is not a number gives 0.
std::int64_t round_half_away(float x) {
    if (std::isnan(x)) return 0;
    const float r = std::round(x);
    if (r >= 2147483648.0f) return INT32_MAX;
    if (r <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int64_t>(r);
}

std::int32_t limit_to(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::max(low, std::min(high, value)));
}

// The gates of the noise statistics, from "-r1"/"-r2" in km.
void set_statistics_window(run_state& run) {
    const ionogram& record = *run.record;
    const std::int32_t n = record.gate_count;
    const float r0 = record.Range0;
    const float gate_km = run.table.timing.gate_step * 0.15f;
    const run_settings& s = run.settings;

    run.stat_gate_low = 15;
    if (s.stat_range_low > 0.0f) run.stat_gate_low = limit_to(round_half_away((s.stat_range_low - r0) / gate_km), 1, n);

    run.stat_gate_high = n;
    if (s.stat_range_high > 0.0f) {
        run.stat_gate_high = limit_to(round_half_away((s.stat_range_high - r0) / gate_km), 1, n);
    } else if (s.stat_range_high < 0.0f) {
        run.stat_gate_high = limit_to(n + round_half_away((s.stat_range_high - r0) / gate_km), INT32_MIN, INT32_MAX);
    }
}

void write_history(ionogram& record) {
    static const Layout history("(\"Generated by sondeproc version \",F5.3, \" at \",A)");
    std::string date = date_text();
    date.erase(date.find_last_not_of(' ') + 1);
    std::string text = history.format({sondeproc_version, date});
    text.pop_back();  // the line's end
    text.resize(sizeof record.history, ' ');
    std::memcpy(record.history, text.data(), sizeof record.history);
}

void set_shuffle(run_state& run) {
    run_settings& s = run.settings;
    const std::int32_t tune_type = run.table.frequency.tune_type;
    s.shufflemode = s.shufflemode || tune_type == 4 || tune_type == 5;
    if (s.shufflemode && s.numshuffle == 0) s.numshuffle = 2;
    if (s.numshuffle == 0) s.numshuffle = 1;
    if (s.raw_output) {
        s.shufflemode = false;
        s.numshuffle = 1;
        s.pickshuffle = 1;
    }
    debug_line(run, {"SHUFFLEMODE= ", s.shufflemode, " NUMSHUFFLE= ", s.numshuffle});
}

// Pulses per block. The product of the frequency plan is checked, so that
// no overflow can hide a block that is too long.
wide_product block_length(const run_state& run) {
    const auto& f = run.table.frequency;
    if (run.settings.rti_mode) return {f.pulse_count, true};
    return checked_product({f.pulse_count, f.ramp_steps, f.ramp_repeats});
}

// The block length as the start-up's lines state it: a product beyond 64
// bits in words.
LayoutValue length_item(const wide_product& length) {
    if (length.fits) return static_cast<long long>(length.value);
    return length.value > 0 ? "more than 9223372036854775807" : "less than -9223372036854775808";
}

bool accumulates(const run_settings& s) { return !s.raw_output && !s.stacked_output; }

// Whether the run sums each pulse straight from its raw bytes: when no step
// needs the samples in a slot (the per-pulse steps, the block's "-I" and
// "-D", and a run that sums nothing).
bool sums_raw_bytes(const run_settings& s) {
    return accumulates(s) && !s.calibration && !s.peak_output && !s.interferometry && !s.dpdt_mode;
}

// Such a run reads the file unbuffered, in its own large chunks (see
// raw_reader). (A larger stream buffer for the other runs, which read a
// pulse's samples in one call, measured no faster.)
void set_read_buffer(std::FILE* raw, const run_settings& s) {
    if (sums_raw_bytes(s)) std::setvbuf(raw, nullptr, _IONBF, 0);
}

// Gates read per pulse: the table's gate count, or "-g" when it is given.
std::int32_t gates_read(const run_state& run) {
    const std::int32_t g = run.settings.gate_override;
    return g > 0 ? g : run.table.timing.gate_count;
}

// Start-up after the command line; returns -2 to go on, else the status.
int start_up(run_state& run) {
    run_settings& s = run.settings;
    debug_line(run, {"Start run", date_text(), processor_time()});

    if (!file_exists(s.input_file)) {
        print_line({" readzvt - error - Missing input file"});
        return -1;
    }
    // The slots come zero-filled from their allocation: resetting them
    // again would only commit a gigabyte of zeros.
    run.raw = open_raw_file(s.input_file);
    if (run.raw == nullptr) {
        std::fprintf(stderr, "sondeproc: cannot open raw file %s: %s\n", s.input_file.c_str(), std::strerror(errno));
        return 2;
    }
    set_read_buffer(run.raw, s);
    if (getconftab(run.raw, run.table) != 0) return 1;
    padconftext(run.table);
    if (s.verbose) dumpsct(run.table, stdout);
    if (std::string fault = table_limit_fault(run.table, s); !fault.empty()) {
        refuse(fault);
        return 2;
    }

    initionogram(run.table, s.ursi_override, s.range0_override, *run.record, true);
    readconfig(s.configfile, *run.record);
    set_statistics_window(run);
    run.power_floor = run.table.receiver.word_format == 2 ? 0.001f : 1.0f;
    write_history(*run.record);
    setrxbeams(std::string_view(run.record->URSI, sizeof run.record->URSI), run.record->epoch, run.rxbeam);
    set_shuffle(run);

    const wide_product length = block_length(run);
    debug_line(run, {"NPRIBLOCK= ", length_item(length)});
    if (length.value > max_block_length) {
        print_line({" Block length ", length_item(length), " greater than ", max_block_length});
        return 2;
    }
    if (std::string fault = block_limit_fault(run.table, s.rti_mode); !fault.empty()) {
        refuse(fault);
        return 2;
    }
    run.NPRIBLOCK = static_cast<std::int32_t>(length.value);
    if (std::string fault = window_limit_fault(run.stat_gate_low, run.stat_gate_high, gates_read(run));
        !fault.empty()) {
        refuse(fault);
        return 2;
    }
    return -2;
}

// The column accumulation of the run's blocks; the read loop sums each pulse
// as soon as its per-pulse steps are done.
accumulation_input accumulation(const run_state& run) {
    const run_settings& s = run.settings;
    return {.coherent = s.coherent,
            .rx_mask = s.rx_mask,
            .rti_mode = s.rti_mode,
            .interferometry = s.interferometry,
            .dpdt_mode = s.dpdt_mode,
            .debug = s.debug,
            .power_floor = run.power_floor,
            .NPRIBLOCK = run.NPRIBLOCK,
            .pulse_count = run.table.frequency.pulse_count,
            .ramp_steps = run.table.frequency.ramp_steps,
            .ramp_repeats = run.table.frequency.ramp_repeats,
            .rxbeam = run.rxbeam,
            .pulses_summed = true,
            .simple_interferometer = simple_interferometer,
            .dpdt = dpdt};
}

// The slot that pulse kpri of a block is read and processed in. After its
// per-pulse steps and its sum, a pulse's samples are read again only by the
// block's "-I" and "-D" steps, in slots 1 to pulse_count. Every other pulse
// goes through the one reading slot, which stays in the processor's cache;
// slot kpri still gets the pulse's header, which the block's columns take
// their frequency and time from. A run that sums the pulses' raw bytes
// reads no samples into a slot: slot kpri gets the header alone.
pri& slot_to_read(run_state& run, std::int32_t kpri) {
    const run_settings& s = run.settings;
    if (run.reader) return run.slot(kpri);
    const bool block_reads_samples = accumulates(s) && (s.interferometry || s.dpdt_mode);
    if (block_reads_samples && kpri <= run.table.frequency.pulse_count) return run.slot(kpri);
    return run.slot.reading();
}

void fill_header(const run_state& run, pri& slot) {
    mergetabs(run.table, run.pulse_table, run.record->Range0, slot);
    slot.gate_count = gates_read(run);
}

std::int32_t read_pulse_table(run_state& run) {
    clearpulsetab(run.pulse_table);
    if (!run.reader) return getpulsetab(run.raw, run.pulse_table);
    const unsigned char* image = run.reader->next(pct_size);
    if (image == nullptr) return 1;
    decode_pct(image, pct_size, run.pulse_table);
    return 0;
}

std::int32_t read_samples(run_state& run, pri& slot) {
    if (!run.reader)
        return read_pulse_samples(run.raw, run.settings.phase_flip_mask, run.table.receiver.word_format, slot,
                                  run.slot.sample_rows_of(slot));
    run.samples = run.reader->next(run.plan.sample_bytes);
    return run.samples != nullptr ? 0 : 1;
}

// Reads pulses for slot kpri until the shuffle selection keeps one, into
// `slot`; returns false when a read failed.
bool read_kept_pulse(run_state& run, std::int32_t kpri, pri& slot) {
    const run_settings& s = run.settings;
    for (bool skippri = true; skippri;) {
        ++run.numpri;
        run.read_status = read_pulse_table(run);
        if (run.read_status != 0) return false;
        padpulsetext(run.pulse_table);
        if (s.verbose) listpulsetab(run.pulse_table, stdout);
        fill_header(run, run.slot(kpri));
        if (&slot != &run.slot(kpri)) fill_header(run, slot);
        run.read_status = read_samples(run, slot);
        if (run.read_status != 0) return false;
        run.ishuffle = (run.numpri - 1) % s.numshuffle;
        skippri = s.shufflemode && run.ishuffle != std::int64_t{s.pickshuffle} - 1;
        debug_line(run, {" NUMPRI= ", static_cast<long long>(run.numpri), "SKIPPRI= ", skippri, " ISHUFFLE= ",
                         static_cast<long long>(run.ishuffle), " PICKSHUFFLE= ", s.pickshuffle});
        debug_line(run, {" PRI%Frequency = ", slot.frequency});
    }
    return true;
}

// Adds the kept pulse in `slot`, slot kpri of the block, to its column.
void sum_pulse(run_state& run, const accumulation_input& in, std::int32_t kpri, const pri& slot) {
    if (!run.reader) {
        accumulate_pulse(in, kpri, slot, *run.record, run.nfrq);
        return;
    }
    const std::int32_t kfrq = pulse_column(in, kpri, slot.gate_count, *run.record, run.nfrq);
    if (kfrq > 0) powersum_raw(run.plan, run.samples, kfrq, *run.record);
}

// Reads one block, summing each kept pulse into its column; returns false
// when reading ended inside it, and then nothing of the block stays in a
// column.
bool read_block(run_state& run, const accumulation_input& in) {
    const bool summing = accumulates(run.settings);
    for (std::int32_t kpri = 1; kpri <= run.NPRIBLOCK; ++kpri) {
        run.npri = kpri + std::int64_t{run.NPRIBLOCK} * run.block_count;
        pri& slot = slot_to_read(run, kpri);
        if (!read_kept_pulse(run, kpri, slot)) {
            if (summing) discard_block(in, run.slot(1).gate_count, *run.record, run.nfrq);
            return false;
        }
        run_pulse_steps(run.settings, std::string_view(run.record->URSI, sizeof run.record->URSI),
                        run.record->epoch, slot, run.npri, run.work, stdout);
        if (summing) sum_pulse(run, in, kpri, slot);
    }
    ++run.block_count;
    return true;
}

// Before a block: reading stops at 3000 columns, and before a sweep block
// whose columns would pass column 3000.
bool room_for_block(const run_state& run) {
    const run_settings& s = run.settings;
    if (run.nfrq > max_columns - 1) return false;
    if (accumulates(s) && !s.rti_mode) return run.nfrq + std::int64_t{run.table.frequency.ramp_steps} <= max_columns;
    return true;
}

// The reader and the sum of the pulses' raw bytes; every pulse of the run
// has the shape that the table (and "-g") give the slots' headers.
void start_raw_sums(run_state& run) {
    static_assert(raw_reader::overread >= raw_sum_overread);
    const run_settings& s = run.settings;
    run.reader = std::make_unique<raw_reader>(run.raw);
    run.plan = plan_raw_sum(s.coherent, s.rx_mask, s.phase_flip_mask, run.table.receiver.word_format,
                            run.table.receiver.rx_chan, gates_read(run), run.rxbeam);
}

void read_loop(run_state& run) {
    const run_settings& s = run.settings;
    run.read_status = 0;
    run.nfrq = 0;
    run.block_count = 0;
    run.ishuffle = 0;
    debug_line(run, {"Start Read Loop ", date_text(), processor_time()});
    run.numpri = 0;
    if (s.peak_output) print_peak_header(stdout);

    const accumulation_input in = accumulation(run);
    if (sums_raw_bytes(s)) start_raw_sums(run);
    while (run.read_status == 0 && room_for_block(run)) {
        debug_line(run, {"Time= ", date_text(), "CPUTIME= ", processor_time(), "NFRQ= ", run.nfrq});
        if (!read_block(run, in)) break;
        if (accumulates(s)) accumulate_block(in, &run.slot(1), *run.record, run.nfrq, stdout);
    }
    run.npri -= 1;
    debug_line(run, {"End Read Loop ", date_text()});
    debug_line(run, {"# NPRI= ", static_cast<long long>(run.npri), " NFRQ= ", run.nfrq});
}

}  // namespace

int run_sondeproc(int argc, const char* const* argv) {
    auto run = std::make_unique<run_state>();
    const cmdline_outcome outcome = read_command_line(argc, argv, run->settings, stdout, stderr);
    if (!outcome.run) return outcome.status;
    run->record = make_ionogram();

    if (const int status = start_up(*run); status != -2) return status;
    read_loop(*run);

    finish_input fin{};
    fin.settings = &run->settings;
    fin.nfrq = run->nfrq;
    fin.gates = run->slot(1).gate_count;
    fin.stat_gate_low = run->stat_gate_low;
    fin.stat_gate_high = run->stat_gate_high;
    const int status = finish(fin, *run->record);
    debug_line(*run, {"End Run ", date_text()});
    return status;
}

}  // namespace sonde
