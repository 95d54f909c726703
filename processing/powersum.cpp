#include "processing/powersum.hpp"

#include <algorithm>
#include <array>
#include <complex>
#include <cstdint>
#include <cstring>

#include "records/target_clones.hpp"

namespace sonde {

namespace {

// The gates are independent, so eight of them are summed side by side in one
// vector, each lane adding its gate's receivers in receiver order with the
// same single-precision operations as a gate-by-gate loop: the results are
// bit for bit those of the plain loop. (Vectors pass by reference: the
// 32-byte ones have no fixed calling convention without AVX.)
constexpr std::int32_t lanes = 8;
using vfloat = float __attribute__((vector_size(lanes * sizeof(float))));
using vint = std::int32_t __attribute__((vector_size(lanes * sizeof(float))));
static_assert(max_gates % lanes == 0, "a group of gates never runs past the sample array");

// A beam weight of 0, 1, -1, +i or -i (every weight of the station tables)
// makes each part of the product s x w = (I Re w - Q Im w, I Im w + Q Re w)
// a part of s, negated or not, or zero: for finite samples exactly, so the
// beam sums can add the parts themselves. (Only the sign of a zero sum can
// differ, and the square that follows removes it.)
enum class unit_weight : unsigned char { one, minus_one, plus_i, minus_i, zero, other };

unit_weight unit_of(std::complex<float> w) {
    const float re = w.real(), im = w.imag();
    if (im == 0.0f && re == 1.0f) return unit_weight::one;
    if (im == 0.0f && re == -1.0f) return unit_weight::minus_one;
    if (re == 0.0f && im == 1.0f) return unit_weight::plus_i;
    if (re == 0.0f && im == -1.0f) return unit_weight::minus_i;
    if (re == 0.0f && im == 0.0f) return unit_weight::zero;
    return unit_weight::other;
}

struct selection {
    bool summed[max_receivers];  // within rx_chan and selected by the mask
    std::int32_t pairs;          // pairs of receivers up to the last one summed
    std::int32_t count;
    float w1r[max_receivers], w1i[max_receivers], w2r[max_receivers], w2i[max_receivers];
    unit_weight unit1[max_receivers], unit2[max_receivers];
    bool unit_weights;  // every summed receiver's two weights are units
};

selection selected_receivers(std::int32_t rx_mask, std::int32_t rx_chan, const rxbeam_array& rxbeam) {
    selection sel{};
    sel.unit_weights = true;
    const std::int32_t last = std::clamp(rx_chan, std::int32_t{0}, std::int32_t{max_receivers});
    for (std::int32_t r = 0; r < last; ++r) {
        if (((rx_mask >> r) & 1) == 0) continue;
        sel.summed[r] = true;
        sel.pairs = r / 2 + 1;
        ++sel.count;
        sel.w1r[r] = rxbeam[0][r].real();
        sel.w1i[r] = rxbeam[0][r].imag();
        sel.w2r[r] = rxbeam[1][r].real();
        sel.w2i[r] = rxbeam[1][r].imag();
        sel.unit1[r] = unit_of(rxbeam[0][r]);
        sel.unit2[r] = unit_of(rxbeam[1][r]);
        sel.unit_weights =
            sel.unit_weights && sel.unit1[r] != unit_weight::other && sel.unit2[r] != unit_weight::other;
    }
    return sel;
}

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

struct gate_sums {
    vfloat p{}, zr{}, zi{}, b1r{}, b1i{}, b2r{}, b2i{};
};

// Adds s x w to the beam sum (re, im): multiplied out, or, for a unit
// weight, as a swap or a negation of the parts.
template <bool Units>
[[gnu::always_inline]] inline void add_product(vfloat& re, vfloat& im, const vfloat& i, const vfloat& q, float wr,
                                               float wi, unit_weight unit) {
    if constexpr (Units) {
        switch (unit) {
        case unit_weight::one: re = re + i; im = im + q; break;
        case unit_weight::minus_one: re = re - i; im = im - q; break;
        case unit_weight::plus_i: re = re - q; im = im + i; break;
        case unit_weight::minus_i: re = re + q; im = im - i; break;
        default: break;
        }
    } else {
        re = re + (i * wr - q * wi);
        im = im + (i * wi + q * wr);
    }
}

// Adds receiver r's samples: the incoherent power or the sample sum, as
// the total needs, and the two beams.
template <bool Coherent, bool Units>
[[gnu::always_inline]] inline void add_receiver(gate_sums& s, const vfloat& i, const vfloat& q,
                                                const selection& sel, std::int32_t r) {
    if constexpr (Coherent) {
        s.zr = s.zr + i;
        s.zi = s.zi + q;
    } else {
        s.p = (s.p + i * i) + q * q;
    }
    add_product<Units>(s.b1r, s.b1i, i, q, sel.w1r[r], sel.w1i[r], sel.unit1[r]);
    add_product<Units>(s.b2r, s.b2i, i, q, sel.w2r[r], sel.w2i[r], sel.unit2[r]);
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

// Loads and stores of the first `count` lanes (all eight but in the last
// group of gates), so that gates past the slot's gate count stay untouched.
[[gnu::always_inline]] inline void load_lanes(vfloat& v, const float* src, std::int32_t count) {
    if (count == lanes) {
        std::memcpy(&v, src, sizeof v);
        return;
    }
    v = vfloat{};
    for (std::int32_t j = 0; j < count; ++j) v[j] = src[j];
}

[[gnu::always_inline]] inline void store_lanes(float* dst, const vfloat& v, std::int32_t count) {
    if (count == lanes) {
        std::memcpy(dst, &v, sizeof v);
        return;
    }
    for (std::int32_t j = 0; j < count; ++j) dst[j] = v[j];
}

struct column_ref {
    float* total;
    float* o_mode;
    float* x_mode;
};

// Adds `used` gates (up to eight) of the group at g0 to the column.
template <bool Coherent>
[[gnu::always_inline]] inline void add_to_column(const gate_sums& s, column_ref col, std::int32_t g0,
                                                 std::int32_t used) {
    vfloat t, o, x;
    load_lanes(t, col.total + g0, used);
    load_lanes(o, col.o_mode + g0, used);
    load_lanes(x, col.x_mode + g0, used);
    if constexpr (Coherent) {
        t = (t + s.zr * s.zr) + s.zi * s.zi;
    } else {
        t = t + s.p;
    }
    o = o + (s.b1r * s.b1r + s.b1i * s.b1i);
    x = x + (s.b2r * s.b2r + s.b2i * s.b2i);
    store_lanes(col.total + g0, t, used);
    store_lanes(col.o_mode + g0, o, used);
    store_lanes(col.x_mode + g0, x, used);
}

// Adds gates 1 to `gates` of the slot to the column. With unit weights a
// group of gates whose samples are not all finite is summed again with the
// multiplications, which alone give the plain loop's NaN there.
template <bool Coherent>
SONDE_AVX2_CLONES
void sum_gates(const pri& slot, const selection& sel, column_ref col, std::int32_t gates) {
    for (std::int32_t g0 = 0; g0 < gates; g0 += lanes) {
        gate_sums s;
        if (sel.unit_weights) s = sum_group<Coherent, true>(slot, sel, g0);
        if (!sel.unit_weights || !finite_samples<Coherent>(s)) s = sum_group<Coherent, false>(slot, sel, g0);
        add_to_column<Coherent>(s, col, g0, std::min(lanes, gates - g0));
    }
}

}  // namespace

std::int32_t powersum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t kfrq,
                      const pri& slot, const rxbeam_array& rxbeam, ionogram& record) {
    if (!sums_anything(kfrq, slot)) return 0;
    const selection sel = selected_receivers(rx_mask, slot.rx_chan, rxbeam);
    const auto c = static_cast<std::size_t>(kfrq - 1);
    const column_ref col{record.total_power[c], record.O_mode_power[c], record.X_mode_power[c]};
    const std::int32_t gates = std::min(slot.gate_count, std::int32_t{max_gates});
    if (coherent != 0) {
        sum_gates<true>(slot, sel, col, gates);
    } else {
        sum_gates<false>(slot, sel, col, gates);
    }
    return sel.count;
}

std::int32_t summed_receivers(std::int32_t rx_mask, std::int32_t kfrq, const pri& slot) {
    if (!sums_anything(kfrq, slot)) return 0;
    return selected_receivers(rx_mask, slot.rx_chan, rxbeam_array{}).count;
}

}  // namespace sonde
