#include "processing/accumulate.hpp"

#include <algorithm>
#include <string>

#include "layout/layout.hpp"
#include "processing/checked_math.hpp"
#include "processing/powersum.hpp"
#include "processing/run_clock.hpp"

namespace sonde {

namespace {

// One block on its way into the record.
struct block_walk {
    const accumulation_input& in;
    pri* slots;
    ionogram& record;
    std::FILE* out;
    std::int32_t gates;  // gate count of slot 1
    std::string text;    // debug lines
};

bool block_fits(const accumulation_input& in) {
    if (in.pulse_count < 1 || in.NPRIBLOCK < 1) return false;
    if (in.rti_mode) return in.pulse_count <= in.NPRIBLOCK;
    if (in.ramp_steps < 1 || in.ramp_repeats < 1) return false;
    // Once the whole layout fits the slots, every slot number of the column
    // walk (at most the product) fits in 32 bits.
    const wide_product needed = checked_product({in.ramp_repeats, in.ramp_steps, in.pulse_count});
    return needed.fits && needed.value <= in.NPRIBLOCK;
}

// The columns a block fills after the nfrq filled so far: in sweep mode one
// per frequency step, up to column 3000; in RTI mode one.
std::int32_t block_columns(const accumulation_input& in, std::int32_t nfrq) {
    if (in.rti_mode) return nfrq < max_columns ? 1 : 0;
    return std::max(std::min(in.ramp_steps, max_columns - nfrq), std::int32_t{0});
}

// Gates 1 to `gates` of column kfrq := 0.
void clear_column(ionogram& record, std::int32_t kfrq, std::int32_t gates) {
    const auto c = static_cast<std::size_t>(kfrq - 1);
    std::fill_n(record.total_power[c], gates, 0.0f);
    std::fill_n(record.O_mode_power[c], gates, 0.0f);
    std::fill_n(record.X_mode_power[c], gates, 0.0f);
}

void clear_block(const accumulation_input& in, std::int32_t gates, ionogram& record, std::int32_t nfrq) {
    const std::int32_t g = std::clamp(gates, 0, max_range_gates);
    for (std::int32_t c = 1; c <= block_columns(in, nfrq); ++c) clear_column(record, nfrq + c, g);
}

// The frequency step (from 1) whose column holds slot kpri of the block;
// RTI mode counts its one column as step 1. 0: the slot is in no column.
std::int32_t step_of(const accumulation_input& in, std::int32_t kpri) {
    if (in.rti_mode) return kpri <= in.pulse_count ? 1 : 0;
    if (kpri > checked_product({in.ramp_repeats, in.ramp_steps, in.pulse_count}).value) return 0;
    return (kpri - 1) / in.pulse_count % in.ramp_steps + 1;
}

void start_column(block_walk& w, std::int32_t kfrq, std::int32_t nfrq, std::int32_t ifrq) {
    if (w.in.debug) {
        w.text.clear();
        append_free_format(w.text, {"KFRQ= ", kfrq, " NFRQ= ", nfrq, " IFRQ= ", ifrq});
        put(w.out, w.text);
    }
    if (!w.in.pulses_summed) clear_column(w.record, kfrq, w.gates);
}

void add_pulse(block_walk& w, std::int32_t kfrq, std::int32_t ifrq, std::int32_t iramp,
               std::int32_t ipulset, std::int32_t kpri, std::int32_t& isum) {
    const pri& slot = w.slots[kpri - 1];
    w.record.Frequency[kfrq - 1] = slot.frequency;
    isum += w.in.pulses_summed ? summed_receivers(w.in.rx_mask, kfrq, slot)
                               : powersum(w.in.coherent, w.in.rx_mask, kfrq, slot, w.in.rxbeam, w.record);
    if (w.in.debug) {
        w.text.clear();
        append_free_format(w.text, {"Time = ", processor_time()});
        append_free_format(w.text, {"KFRQ,IFRQ,IRAMP,IPULSET,ISUM,KPRI,PRI(KPRI)%Frequency"});
        append_free_format(w.text, {kfrq, ifrq, iramp, ipulset, isum, kpri, slot.frequency});
        put(w.out, w.text);
    }
}

// Mean over the receiver-pulses, raised to the floor; a quotient that is
// not a number (no receiver-pulse summed) also becomes the floor.
void normalise(float* column, std::int32_t gates, std::int32_t count, float floor) {
    const float n = static_cast<float>(count);
    for (std::int32_t g = 0; g < gates; ++g) {
        const float v = column[g] / n;
        column[g] = v >= floor ? v : floor;
    }
}

void finish_column(block_walk& w, std::int32_t kfrq, std::int32_t isum) {
    const auto c = static_cast<std::size_t>(kfrq - 1);
    w.record.NumAve[c] = isum;
    normalise(w.record.total_power[c], w.gates, isum, w.in.power_floor);
    normalise(w.record.O_mode_power[c], w.gates, isum, w.in.power_floor);
    normalise(w.record.X_mode_power[c], w.gates, isum, w.in.power_floor);
}

// The time of every column of a block is that of its middle pulse.
void set_time(block_walk& w, std::int32_t kfrq) {
    w.record.Time[kfrq - 1] = w.slots[w.in.NPRIBLOCK / 2].ut_time;
}

// Sweep mode: one column per frequency step, summing the step's pulse sets
// of every ramp repeat. Returns the number of columns filled.
std::int32_t sweep_columns(block_walk& w, std::int32_t nfrq) {
    const accumulation_input& in = w.in;
    const std::int32_t steps = block_columns(in, nfrq);
    for (std::int32_t ifrq = 1; ifrq <= steps; ++ifrq) {
        const std::int32_t kfrq = nfrq + ifrq;
        start_column(w, kfrq, nfrq, ifrq);
        std::int32_t isum = 0;
        for (std::int32_t iramp = 1; iramp <= in.ramp_repeats; ++iramp) {
            for (std::int32_t ipulset = 1; ipulset <= in.pulse_count; ++ipulset) {
                const std::int32_t kpri = ipulset + (iramp - 1) * in.ramp_steps * in.pulse_count +
                                          (ifrq - 1) * in.pulse_count;
                add_pulse(w, kfrq, ifrq, iramp, ipulset, kpri, isum);
            }
        }
        finish_column(w, kfrq, isum);
        set_time(w, kfrq);
    }
    return steps;
}

// RTI mode: the block is one pulse set and fills one column; the "-d" lines
// print 0 for the frequency step and the ramp repeat, which RTI mode does not
// count.
std::int32_t rti_column(block_walk& w, std::int32_t nfrq) {
    const accumulation_input& in = w.in;
    if (block_columns(in, nfrq) == 0) return 0;
    const std::int32_t kfrq = nfrq + 1;
    start_column(w, kfrq, nfrq, 0);
    std::int32_t isum = 0;
    for (std::int32_t ipulset = 1; ipulset <= in.pulse_count; ++ipulset) {
        add_pulse(w, kfrq, 0, 0, ipulset, ipulset, isum);
    }
    finish_column(w, kfrq, isum);
    // Hand-over point: the Doppler estimate of the column ("-D").
    if (in.dpdt_mode && in.dpdt != nullptr) {
        in.dpdt(in.pulse_count, in.rx_mask, kfrq, w.slots, w.record);
    }
    set_time(w, kfrq);
    return 1;
}

}  // namespace

void accumulate_block(const accumulation_input& in, pri* slots, ionogram& record,
                      std::int32_t& nfrq, std::FILE* out) {
    if (nfrq < 0 || !block_fits(in)) return;
    // Hand-over point: the interferometer lines of the block ("-I").
    if (in.interferometry && in.simple_interferometer != nullptr) {
        for (std::int32_t k = 0; k < in.pulse_count; ++k) in.simple_interferometer(slots[k], out);
    }
    block_walk w{in, slots, record, out, std::clamp(slots[0].gate_count, 0, max_range_gates), {}};
    nfrq += in.rti_mode ? rti_column(w, nfrq) : sweep_columns(w, nfrq);
    record.NumFrequency = std::max(record.NumFrequency, nfrq);
}

std::int32_t pulse_column(const accumulation_input& in, std::int32_t kpri, std::int32_t gates, ionogram& record,
                          std::int32_t nfrq) {
    if (nfrq < 0 || !block_fits(in)) return 0;
    if (kpri == 1) clear_block(in, gates, record, nfrq);
    const std::int32_t step = step_of(in, kpri);
    if (step < 1 || step > block_columns(in, nfrq)) return 0;
    return nfrq + step;
}

void accumulate_pulse(const accumulation_input& in, std::int32_t kpri, const pri& slot, ionogram& record,
                      std::int32_t nfrq) {
    const std::int32_t kfrq = pulse_column(in, kpri, slot.gate_count, record, nfrq);
    if (kfrq > 0) powersum(in.coherent, in.rx_mask, kfrq, slot, in.rxbeam, record);
}

void discard_block(const accumulation_input& in, std::int32_t gates, ionogram& record, std::int32_t nfrq) {
    if (nfrq < 0 || !block_fits(in)) return;
    clear_block(in, gates, record, nfrq);
}

}  // namespace sonde
