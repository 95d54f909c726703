#include "processing/powersum.hpp"

#include <algorithm>
#include <array>
#include <complex>
#include <cstdint>
#include <cstring>

#include "records/target_clones.hpp"
#include "processing/gate_sums.hpp"

namespace sonde {

namespace {

using namespace gate_lanes;
static_assert(max_gates % lanes == 0, "a group of gates never runs past the sample array");

// Gates to sum and a column of the record to add them to.
bool sums_anything(std::int32_t kfrq, const pri& slot) {
    return slot.gate_count >= 1 && kfrq >= 1 && kfrq <= max_columns;
}

// The parts of receivers a = 2k + 1 and b = 2k + 2 (k from 0) at gates
// g0 + 1 to g0 + 8, one gate per lane. A gate holds the pair's parts in 16
// bytes; a blend of two 32-byte loads puts them for gate j in the lower and
// for gate j + 4 in the upper half of one vector, and in-lane shuffles then
// finish the transpose. (The loads reach 16 bytes into the rows beside;
// they stay within the samples of the group.)
[[gnu::always_inline]] inline void pair_parts(const pri& slot, std::int32_t g0, std::int32_t k, vfloat (&i)[2],
                                              vfloat (&q)[2]) {
    const auto* samples = reinterpret_cast<const unsigned char*>(slot.iq);
    const std::size_t pair_bytes = 2 * sizeof(std::complex<float>);
    const std::size_t row_bytes = sizeof slot.iq[0];
    // A select, which leaves the shuffle unit to the transpose below.
    const vint lower_half{-1, -1, -1, -1, 0, 0, 0, 0};
    vfloat v[4];  // v[j]: Ia Qa Ib Qb of gate g0 + j + 1, then of gate g0 + j + 5
#pragma GCC unroll 4
    for (std::int32_t j = 0; j < 4; ++j) {
        const std::size_t low_at =
            static_cast<std::size_t>(g0 + j) * row_bytes + static_cast<std::size_t>(k) * pair_bytes;
        vfloat low, high;
        std::memcpy(&low, samples + low_at, sizeof low);
        std::memcpy(&high, samples + low_at + 4 * row_bytes - pair_bytes, sizeof high);
        v[j] = lower_half ? low : high;
    }
    // Receiver a of gates 1, 2 | 5, 6 and of gates 3, 4 | 7, 8; then b.
    const vfloat a12 = __builtin_shufflevector(v[0], v[1], 0, 1, 8, 9, 4, 5, 12, 13);
    const vfloat a34 = __builtin_shufflevector(v[2], v[3], 0, 1, 8, 9, 4, 5, 12, 13);
    const vfloat b12 = __builtin_shufflevector(v[0], v[1], 2, 3, 10, 11, 6, 7, 14, 15);
    const vfloat b34 = __builtin_shufflevector(v[2], v[3], 2, 3, 10, 11, 6, 7, 14, 15);
    i[0] = __builtin_shufflevector(a12, a34, 0, 2, 8, 10, 4, 6, 12, 14);
    q[0] = __builtin_shufflevector(a12, a34, 1, 3, 9, 11, 5, 7, 13, 15);
    i[1] = __builtin_shufflevector(b12, b34, 0, 2, 8, 10, 4, 6, 12, 14);
    q[1] = __builtin_shufflevector(b12, b34, 1, 3, 9, 11, 5, 7, 13, 15);
}

// The sums of the eight gates from g0 + 1.
template <bool Coherent, bool Units>
[[gnu::always_inline]] inline gate_sums sum_group(const pri& slot, const selection& sel, std::int32_t g0) {
    gate_sums s;
    for (std::int32_t k = 0; k < sel.pairs; ++k) {
        vfloat i[2], q[2];
        pair_parts(slot, g0, k, i, q);
        if (sel.summed[2 * k]) add_receiver<Coherent, Units>(s, i[0], q[0], sel, 2 * k);
        if (sel.summed[2 * k + 1]) add_receiver<Coherent, Units>(s, i[1], q[1], sel, 2 * k + 1);
    }
    return s;
}

// Whether every sample summed was finite: a sample that is not makes the
// power sum (or the sample sum) infinite or NaN, and x - x is then NaN
// rather than 0.
template <bool Coherent>
[[gnu::always_inline]] inline bool finite_samples(const gate_sums& s) {
    using vbits = std::uint64_t __attribute__((vector_size(lanes * sizeof(float))));
    const vbits nonzero = Coherent
                              ? __builtin_bit_cast(vbits, s.zr - s.zr) | __builtin_bit_cast(vbits, s.zi - s.zi)
                              : __builtin_bit_cast(vbits, s.p - s.p);
    return (nonzero[0] | nonzero[1] | nonzero[2] | nonzero[3]) == 0;
}

// Adds gates 1 to `gates` of the slot to the column. With unit weights a
// group of gates whose samples are not all finite is summed again with the
// multiplications, which alone give the plain loop's NaN there.
template <bool Coherent>
[[gnu::always_inline]] inline void sum_gates(const pri& slot, const selection& sel, column_ref col, std::int32_t gates) {
    for (std::int32_t g0 = 0; g0 < gates; g0 += lanes) {
        gate_sums s;
        if (sel.unit_weights) s = sum_group<Coherent, true>(slot, sel, g0);
        if (!sel.unit_weights || !finite_samples<Coherent>(s)) s = sum_group<Coherent, false>(slot, sel, g0);
        add_to_column<Coherent>(s, col, g0, std::min(lanes, gates - g0));
    }
}

// The two sums, each also built for AVX2, which is picked at run time where
// the processor has it.
SONDE_AVX2_CLONES
void sum_incoherent(const pri& slot, const selection& sel, column_ref col, std::int32_t gates) {
    sum_gates<false>(slot, sel, col, gates);
}

SONDE_AVX2_CLONES
void sum_coherent(const pri& slot, const selection& sel, column_ref col, std::int32_t gates) {
    sum_gates<true>(slot, sel, col, gates);
}

}  // namespace

std::int32_t powersum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t kfrq,
                      const pri& slot, const rxbeam_array& rxbeam, ionogram& record) {
    if (!sums_anything(kfrq, slot)) return 0;
    const selection sel = selected_receivers(rx_mask, slot.rx_chan, rxbeam);
    const column_ref col = column_of(record, kfrq);
    const std::int32_t gates = std::min(slot.gate_count, std::int32_t{max_gates});
    if (coherent != 0) {
        sum_coherent(slot, sel, col, gates);
    } else {
        sum_incoherent(slot, sel, col, gates);
    }
    return sel.count;
}

std::int32_t summed_receivers(std::int32_t rx_mask, std::int32_t kfrq, const pri& slot) {
    if (!sums_anything(kfrq, slot)) return 0;
    return selected_receivers(rx_mask, slot.rx_chan, rxbeam_array{}).count;
}

}  // namespace sonde
