#include "processing/powersum.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace sonde {

namespace {

// The gates are independent, so eight of them are summed side by side in one
// vector, each lane adding its gate's receivers in receiver order with the
// same single-precision operations as a gate-by-gate loop: the results are
// bit for bit those of the plain loop.
constexpr std::int32_t lanes = 8;
using vfloat = float __attribute__((vector_size(lanes * sizeof(float))));

struct receiver_weights {
    std::int32_t r;  // receiver index from 0
    vfloat w1r, w1i, w2r, w2i;
};

struct selection {
    std::array<receiver_weights, max_receivers> rx;
    std::int32_t count = 0;
};

selection selected_receivers(std::int32_t rx_mask, std::int32_t rx_chan,
                             const rxbeam_array& rxbeam) {
    selection sel;
    const std::int32_t last = std::clamp(rx_chan, std::int32_t{0}, std::int32_t{max_receivers});
    for (std::int32_t r = 0; r < last; ++r) {
        if (((rx_mask >> r) & 1) == 0) continue;
        receiver_weights& w = sel.rx[static_cast<std::size_t>(sel.count++)];
        w.r = r;
        for (std::int32_t j = 0; j < lanes; ++j) {
            w.w1r[j] = rxbeam[0][r].real();
            w.w1i[j] = rxbeam[0][r].imag();
            w.w2r[j] = rxbeam[1][r].real();
            w.w2i[j] = rxbeam[1][r].imag();
        }
    }
    return sel;
}

// 8 x 8 transpose: m[g] holds one value of each receiver for gate g on entry
// and one value of each gate for receiver g on exit.
[[gnu::always_inline]] inline void transpose(vfloat (&m)[lanes]) {
    vfloat a[lanes], b[lanes];
#pragma GCC unroll 4
    for (std::int32_t g = 0; g < lanes; g += 2) {
        a[g] = __builtin_shufflevector(m[g], m[g + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        a[g + 1] = __builtin_shufflevector(m[g], m[g + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
#pragma GCC unroll 2
    for (std::int32_t g = 0; g < lanes; g += 4) {
        b[g] = __builtin_shufflevector(a[g], a[g + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        b[g + 1] = __builtin_shufflevector(a[g], a[g + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        b[g + 2] = __builtin_shufflevector(a[g + 1], a[g + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        b[g + 3] = __builtin_shufflevector(a[g + 1], a[g + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
#pragma GCC unroll 4
    for (std::int32_t g = 0; g < lanes / 2; ++g) {
        m[g] = __builtin_shufflevector(b[g], b[g + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        m[g + 4] = __builtin_shufflevector(b[g], b[g + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Gates are taken in blocks of 64: first split into per-receiver vectors of
// eight gates, then summed eight gates at a time over the receivers.
constexpr std::int32_t block_groups = 8;
constexpr std::int32_t block_gates = block_groups * lanes;
static_assert(max_gates % block_gates == 0, "a block never runs past the sample array");

struct sample_block {
    vfloat i[block_groups][max_receivers];
    vfloat q[block_groups][max_receivers];
};

__attribute__((target_clones("avx2", "default")))
void split_block(const pri& slot, std::int32_t b0, sample_block& block) {
    for (std::int32_t n = 0; n < block_groups; ++n) {
        vfloat(&i)[lanes] = block.i[n];
        vfloat(&q)[lanes] = block.q[n];
#pragma GCC unroll 8
        for (std::int32_t g = 0; g < lanes; ++g) {
            vfloat lo, hi;  // receivers 1-4 and 5-8 as I, Q pairs
            std::memcpy(&lo, &slot.iq[b0 + n * lanes + g][0], sizeof lo);
            std::memcpy(&hi, &slot.iq[b0 + n * lanes + g][max_receivers / 2], sizeof hi);
            i[g] = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
            q[g] = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
        }
        transpose(i);
        transpose(q);
    }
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

// Adds gates b0 + 1 to b0 + `count` of the block to the column.
__attribute__((target_clones("avx2", "default")))
void sum_block(const sample_block& block, const selection& sel, bool coherent, column_ref col,
               std::int32_t b0, std::int32_t count) {
    for (std::int32_t n = 0; n * lanes < count; ++n) {
        vfloat p{}, zr{}, zi{}, b1r{}, b1i{}, b2r{}, b2i{};
        for (std::int32_t k = 0; k < sel.count; ++k) {
            const receiver_weights& w = sel.rx[static_cast<std::size_t>(k)];
            const vfloat i = block.i[n][w.r], q = block.q[n][w.r];
            zr = zr + i;
            zi = zi + q;
            p = (p + i * i) + q * q;
            b1r = b1r + (i * w.w1r - q * w.w1i);
            b1i = b1i + (i * w.w1i + q * w.w1r);
            b2r = b2r + (i * w.w2r - q * w.w2i);
            b2i = b2i + (i * w.w2i + q * w.w2r);
        }
        const std::int32_t g0 = b0 + n * lanes;
        const std::int32_t used = std::min(lanes, count - n * lanes);
        vfloat t, o, x;
        load_lanes(t, col.total + g0, used);
        load_lanes(o, col.o_mode + g0, used);
        load_lanes(x, col.x_mode + g0, used);
        t = coherent ? (t + zr * zr) + zi * zi : t + p;
        o = o + (b1r * b1r + b1i * b1i);
        x = x + (b2r * b2r + b2i * b2i);
        store_lanes(col.total + g0, t, used);
        store_lanes(col.o_mode + g0, o, used);
        store_lanes(col.x_mode + g0, x, used);
    }
}

}  // namespace

std::int32_t powersum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t kfrq,
                      const pri& slot, const rxbeam_array& rxbeam, ionogram& record) {
    const std::int32_t gates = std::min(slot.gate_count, std::int32_t{max_gates});
    if (gates < 1 || kfrq < 1 || kfrq > max_columns) return 0;
    const selection sel = selected_receivers(rx_mask, slot.rx_chan, rxbeam);
    const auto c = static_cast<std::size_t>(kfrq - 1);
    const column_ref col{record.total_power[c], record.O_mode_power[c], record.X_mode_power[c]};
    sample_block block;
    for (std::int32_t b0 = 0; b0 < gates; b0 += block_gates) {
        split_block(slot, b0, block);
        sum_block(block, sel, coherent != 0, col, b0, std::min(block_gates, gates - b0));
    }
    return sel.count;
}

}  // namespace sonde
