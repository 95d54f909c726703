// The arithmetic of the power sum, eight gates side by side: shared by the
// sum over a decoded pulse slot (powersum) and the sum straight from a
// pulse's raw sample bytes (powersum_raw).
//
// The gates are independent, so eight of them are summed in one vector, each
// lane adding its gate's receivers in receiver order with the same
// single-precision operations as a gate-by-gate loop: the results are bit
// for bit those of the plain loop. (Vectors pass by reference: the 32-byte
// ones have no fixed calling convention without AVX.)
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <cstring>

#include "processing/setrxbeams.hpp"
#include "records/ionogram.hpp"
#include "records/pri.hpp"

namespace sonde::gate_lanes {

inline constexpr std::int32_t lanes = 8;
using vfloat = float __attribute__((vector_size(lanes * sizeof(float))));
using vint = std::int32_t __attribute__((vector_size(lanes * sizeof(float))));

// A beam weight of 0, 1, -1, +i or -i (every weight of the station tables)
// makes each part of the product s x w = (I Re w - Q Im w, I Im w + Q Re w)
// a part of s, negated or not, or zero: for finite samples exactly, so the
// beam sums can add the parts themselves. (Only the sign of a zero sum can
// differ, and the square that follows removes it.)
enum class unit_weight : unsigned char { one, minus_one, plus_i, minus_i, zero, other };

inline unit_weight unit_of(std::complex<float> w) {
    const float re = w.real(), im = w.imag();
    if (im == 0.0f && re == 1.0f) return unit_weight::one;
    if (im == 0.0f && re == -1.0f) return unit_weight::minus_one;
    if (re == 0.0f && im == 1.0f) return unit_weight::plus_i;
    if (re == 0.0f && im == -1.0f) return unit_weight::minus_i;
    if (re == 0.0f && im == 0.0f) return unit_weight::zero;
    return unit_weight::other;
}

// The receivers a sum takes and their beam weights.
struct selection {
    bool summed[max_receivers];  // within rx_chan and selected by the mask
    std::int32_t pairs;          // pairs of receivers up to the last one summed
    std::int32_t count;
    float w1r[max_receivers], w1i[max_receivers], w2r[max_receivers], w2i[max_receivers];
    unit_weight unit1[max_receivers], unit2[max_receivers];
    bool unit_weights;  // every summed receiver's two weights are units
};

inline selection selected_receivers(std::int32_t rx_mask, std::int32_t rx_chan, const rxbeam_array& rxbeam) {
    selection sel{};
    sel.unit_weights = true;
    const std::int32_t last = std::clamp(rx_chan, std::int32_t{0}, std::int32_t{max_receivers});
    for (std::int32_t r = 0; r < last; ++r) {
        if (((rx_mask >> r) & 1) == 0) continue;
        sel.summed[r] = true;
        sel.pairs = r / 2 + 1;
        ++sel.count;
        const std::complex<float> w1 = rxbeam[0][static_cast<std::size_t>(r)];
        const std::complex<float> w2 = rxbeam[1][static_cast<std::size_t>(r)];
        sel.w1r[r] = w1.real();
        sel.w1i[r] = w1.imag();
        sel.w2r[r] = w2.real();
        sel.w2i[r] = w2.imag();
        sel.unit1[r] = unit_of(w1);
        sel.unit2[r] = unit_of(w2);
        sel.unit_weights =
            sel.unit_weights && sel.unit1[r] != unit_weight::other && sel.unit2[r] != unit_weight::other;
    }
    return sel;
}

struct gate_sums {
    vfloat p{}, zr{}, zi{}, b1r{}, b1i{}, b2r{}, b2i{};
};

// Adds s x w to the beam sum (re, im): multiplied out, or, for a unit
// weight, as a swap or a negation of the parts (a weight of another value
// is then still multiplied out).
template <bool Units>
[[gnu::always_inline]] inline void add_product(vfloat& re, vfloat& im, const vfloat& i, const vfloat& q, float wr,
                                               float wi, unit_weight unit) {
    if constexpr (Units) {
        switch (unit) {
        case unit_weight::one: re = re + i; im = im + q; break;
        case unit_weight::minus_one: re = re - i; im = im - q; break;
        case unit_weight::plus_i: re = re - q; im = im + i; break;
        case unit_weight::minus_i: re = re + q; im = im - i; break;
        case unit_weight::zero: break;
        case unit_weight::other: add_product<false>(re, im, i, q, wr, wi, unit); break;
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

// Loads and stores of the first `count` lanes (all eight but in the last
// group of gates), so that gates past the pulse's gate count stay untouched.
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

// The three power arrays of one column.
struct column_ref {
    float* total;
    float* o_mode;
    float* x_mode;
};

inline column_ref column_of(ionogram& record, std::int32_t kfrq) {
    const auto c = static_cast<std::size_t>(kfrq - 1);
    return {record.total_power[c], record.O_mode_power[c], record.X_mode_power[c]};
}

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

}  // namespace sonde::gate_lanes
