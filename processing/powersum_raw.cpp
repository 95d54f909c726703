#include "processing/powersum_raw.hpp"

#include <algorithm>
#include <cstring>

#include "records/target_clones.hpp"

namespace sonde {

namespace {

using namespace gate_lanes;

using vuint = std::uint32_t __attribute__((vector_size(lanes * sizeof(float))));
using vint4 = std::int32_t __attribute__((vector_size(4 * sizeof(float))));
using vbytes = unsigned char __attribute__((vector_size(lanes * sizeof(float))));

constexpr std::size_t bytes_per_sample = 4;

// The raw words (four sample bytes, as they lie in the file) of eight gates
// of `gate_bytes` each from `group`, receiver r + 1's in word[r], gate j +
// 1's in lane j. The 16 bytes from gate j and those from gate j + 4 make one
// vector; in-lane shuffles transpose four such vectors into the words of
// receivers 1 to 4, and with two Halves the next 16 bytes of the same gates
// into those of receivers 5 to 8. (A load reaches past the gate into the
// gates after it, or past the pulse's last gate: see raw_sum_overread; the
// words of receivers past rx_chan are never used.)
template <int Halves>
[[gnu::always_inline]] inline void group_words(const unsigned char* group, std::size_t gate_bytes,
                                               vint (&word)[max_receivers]) {
#pragma GCC unroll 2
    for (int half = 0; half < Halves; ++half) {
        vint v[4];
#pragma GCC unroll 4
        for (std::size_t j = 0; j < 4; ++j) {
            const unsigned char* low = group + j * gate_bytes + 16 * static_cast<std::size_t>(half);
            vint4 a, b;
            std::memcpy(&a, low, sizeof a);
            std::memcpy(&b, low + 4 * gate_bytes, sizeof b);
            v[j] = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
        }
        const vint t0 = __builtin_shufflevector(v[0], v[1], 0, 8, 1, 9, 4, 12, 5, 13);
        const vint t1 = __builtin_shufflevector(v[0], v[1], 2, 10, 3, 11, 6, 14, 7, 15);
        const vint t2 = __builtin_shufflevector(v[2], v[3], 0, 8, 1, 9, 4, 12, 5, 13);
        const vint t3 = __builtin_shufflevector(v[2], v[3], 2, 10, 3, 11, 6, 14, 7, 15);
        word[4 * half + 0] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
        word[4 * half + 1] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
        word[4 * half + 2] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
        word[4 * half + 3] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    }
}

// The sums run on the parts scaled by a power of two, `scale` (exact, and
// the rounding of every product and sum scales with it, nowhere near the
// ends of the float range): 16-bit words are converted from the upper half
// of a 32-bit lane, as I x 2^16 and Q x 2^16, which saves the shifts.
template <bool Float12>
inline constexpr float scale = Float12 ? 1.0f : 65536.0f;

// A byte shuffle that puts one word of each lane (at byte `at`: 0 for I, 2
// for Q), most significant byte first, in the upper half of the lane, and
// zeros (index 32, from the zero vector) in the lower half.
#define SONDE_UPPER(k, at) 32, 32, 4 * (k) + (at) + 1, 4 * (k) + (at)
#define SONDE_UPPER_WORDS(at)                                                                                   \
    SONDE_UPPER(0, at), SONDE_UPPER(1, at), SONDE_UPPER(2, at), SONDE_UPPER(3, at), SONDE_UPPER(4, at),       \
        SONDE_UPPER(5, at), SONDE_UPPER(6, at), SONDE_UPPER(7, at)

// Decodes receiver r's raw words into I and Q as getpulserec does (scaled
// by scale<Float12>): converted by the word format, negated when the
// receiver is flipped, and a sample whose two parts are zero becomes
// (zero_real, 0). (Its Q may then be -0 where getpulserec stores +0: every
// use squares the sums it goes into, so the sign of a zero never shows.)
template <bool Float12>
[[gnu::always_inline]] inline void decode(const vint& raw, bool flipped, const vfloat& zero_real, vfloat& i,
                                          vfloat& q) {
    const vbytes bytes = __builtin_bit_cast(vbytes, raw);
    const vbytes none{};
    vint zero;
    if constexpr (Float12) {
        const vint w = __builtin_bit_cast(
            vint, __builtin_shufflevector(bytes, bytes, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18,
                                          17, 16, 23, 22, 21, 20, 27, 26, 25, 24, 31, 30, 29, 28));
        const vint low = __builtin_bit_cast(vint, __builtin_bit_cast(vuint, w) << 16);
        // 12-bit mantissa, inverted 4-bit exponent n: m x 2^(12 - n), the
        // power of two built as the float's exponent field 127 + 12 - n.
        const vint scale_i = (139 - ((w >> 16) & 15)) << 23;
        const vint scale_q = (139 - (w & 15)) << 23;
        i = __builtin_convertvector(w >> 20, vfloat) * __builtin_bit_cast(vfloat, scale_i);
        q = __builtin_convertvector(low >> 20, vfloat) * __builtin_bit_cast(vfloat, scale_q);
        zero = (w & static_cast<std::int32_t>(0xFFF0FFF0u)) == 0;
    } else {
        i = __builtin_convertvector(
            __builtin_bit_cast(vint, __builtin_shufflevector(bytes, none, SONDE_UPPER_WORDS(0))), vfloat);
        q = __builtin_convertvector(
            __builtin_bit_cast(vint, __builtin_shufflevector(bytes, none, SONDE_UPPER_WORDS(2))), vfloat);
        zero = raw == 0;
    }
    if (flipped) {
        i = -i;
        q = -q;
    }
    i = zero ? zero_real : i;
}

#undef SONDE_UPPER_WORDS
#undef SONDE_UPPER

// Back from the scaled sums to the sums of the parts themselves.
template <bool Float12>
[[gnu::always_inline]] inline void unscale(gate_sums& s) {
    if constexpr (!Float12) {
        constexpr float part = 1.0f / scale<Float12>;
        s.p = s.p * (part * part);
        s.zr = s.zr * part;
        s.zi = s.zi * part;
        s.b1r = s.b1r * part;
        s.b1i = s.b1i * part;
        s.b2r = s.b2r * part;
        s.b2i = s.b2i * part;
    }
}

// Adds the pulse to the column, eight gates at a time: receivers 1 to 4 with
// one of the Halves, 5 to 8 with two.
template <int Halves, bool Float12, bool Coherent>
[[gnu::always_inline]] inline void sum_pulse(const raw_sum_plan& plan, const unsigned char* samples,
                                             column_ref col) {
    const selection& sel = plan.sel;
    const vfloat zero_real = vfloat{} + plan.zero_real * scale<Float12>;
    const std::int32_t gates = plan.gate_count;
    const std::size_t gate_bytes = bytes_per_sample * static_cast<std::size_t>(plan.rx_chan);
    for (std::int32_t g0 = 0; g0 < gates; g0 += lanes) {
        vint word[max_receivers];
        group_words<Halves>(samples + static_cast<std::size_t>(g0) * gate_bytes, gate_bytes, word);
        gate_sums s;
#pragma GCC unroll 8
        for (int r = 0; r < 4 * Halves; ++r) {
            if (!sel.summed[r]) continue;
            vfloat i, q;
            decode<Float12>(word[r], plan.flipped[r], zero_real, i, q);
            add_receiver<Coherent, true>(s, i, q, sel, r);
        }
        unscale<Float12>(s);
        add_to_column<Coherent>(s, col, g0, std::min(lanes, gates - g0));
    }
}

template <bool Float12, bool Coherent>
[[gnu::always_inline]] inline void sum_receivers(const raw_sum_plan& plan, const unsigned char* samples,
                                                 column_ref col) {
    if (plan.rx_chan <= 4) {
        sum_pulse<1, Float12, Coherent>(plan, samples, col);
    } else {
        sum_pulse<2, Float12, Coherent>(plan, samples, col);
    }
}

// Also built for AVX2, which is picked at run time where the processor has
// it.
SONDE_AVX2_CLONES
void sum_raw(const raw_sum_plan& plan, const unsigned char* samples, column_ref col) {
    if (plan.float12) {
        if (plan.coherent) {
            sum_receivers<true, true>(plan, samples, col);
        } else {
            sum_receivers<true, false>(plan, samples, col);
        }
    } else if (plan.coherent) {
        sum_receivers<false, true>(plan, samples, col);
    } else {
        sum_receivers<false, false>(plan, samples, col);
    }
}

}  // namespace

raw_sum_plan plan_raw_sum(std::int32_t coherent, std::int32_t rx_mask, std::int32_t phase_flip_mask,
                          std::int32_t word_format, std::int32_t rx_chan, std::int32_t gate_count,
                          const rxbeam_array& rxbeam) {
    raw_sum_plan plan{};
    plan.rx_chan = rx_chan;
    plan.gate_count = gate_count;
    if (rx_chan >= 1 && gate_count >= 1) {
        plan.sample_bytes = bytes_per_sample * static_cast<std::size_t>(rx_chan) * static_cast<std::size_t>(gate_count);
    }
    plan.float12 = word_format == 2;
    plan.coherent = coherent != 0;
    for (int r = 0; r < max_receivers; ++r) plan.flipped[r] = ((phase_flip_mask >> r) & 1) != 0;
    plan.zero_real = plan.float12 ? 0.1f : 1.0f;
    plan.sel = selected_receivers(rx_mask, rx_chan, rxbeam);
    return plan;
}

std::int32_t powersum_raw(const raw_sum_plan& plan, const unsigned char* samples, std::int32_t kfrq,
                          ionogram& record) {
    if (plan.gate_count < 1 || plan.gate_count > max_gates || plan.rx_chan > max_receivers) return 0;
    if (kfrq < 1 || kfrq > max_columns) return 0;
    // No receiver in the file: powersum adds zeros, which change nothing.
    if (plan.rx_chan < 1) return 0;
    sum_raw(plan, samples, column_of(record, kfrq));
    return plan.sel.count;
}

}  // namespace sonde
