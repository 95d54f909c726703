#include "records/getpulserec.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <complex>
#include <cstddef>
#include <cstring>
#include <utility>

#include "records/bytes.hpp"
#include "records/pulse_rows.hpp"
#include "records/target_clones.hpp"

namespace sonde {

namespace {

constexpr std::size_t sample_bytes = 4;
constexpr std::int32_t status_beyond_limits = 2;

using row = std::complex<float>[max_receivers];

enum class coding { int16, float12 };

template <coding C>
inline float decode_word(const unsigned char* p) {
    const auto w = static_cast<std::int16_t>(load_be16(p));
    if constexpr (C == coding::float12) {
        // 12-bit mantissa, inverted 4-bit exponent n: m x 2^(12 - n), where
        // 2^(12 - n) is built directly as the float's exponent field.
        const int mantissa = w >> 4;
        const auto n = static_cast<std::uint32_t>(w & 15);
        return static_cast<float>(mantissa) * std::bit_cast<float>((127u + 12u - n) << 23);
    } else {
        return static_cast<float>(w);
    }
}

struct sample_rules {
    // Per part of each receiver's sample (element 2r is the real part of
    // receiver r + 1, 2r + 1 its imaginary part): the sign bit when the
    // receiver is flipped, else 0; and the bits of the zero replacement.
    std::uint32_t flip[2 * max_receivers];
    std::uint32_t zero[2 * max_receivers];
};

// A decoded part that is zero, after the flip: +0 or -0.
inline bool is_zero(std::uint32_t bits) { return (bits & 0x7FFFFFFFu) == 0; }

// One sample of receiver r (from 0): decoded, flipped by XOR of the sign
// bit, and replaced when both parts are zero, so the replacement is never
// negated.
template <coding C>
inline std::complex<float> decode_sample(const unsigned char* p, const sample_rules& rules, int r) {
    const std::uint32_t i = std::bit_cast<std::uint32_t>(decode_word<C>(p)) ^ rules.flip[2 * r];
    const std::uint32_t q = std::bit_cast<std::uint32_t>(decode_word<C>(p + 2)) ^ rules.flip[2 * r + 1];
    if (is_zero(i) && is_zero(q)) return {std::bit_cast<float>(rules.zero[2 * r]), 0.0f};
    return {std::bit_cast<float>(i), std::bit_cast<float>(q)};
}

// Four or eight samples at once (GCC/Clang vector extensions, lowered to
// whatever the target has). Every word is widened in its place, so the
// lanes follow the words, I, Q, I, Q ..., which is also the order of the
// decoded complex samples; viewed as 64-bit lanes, each lane is one sample.
// Same arithmetic as decode_sample, so the results are bit-identical.
// (Vectors pass by reference: the 32-byte ones have no fixed calling
// convention without AVX.)
template <class T, int N>
struct vector_of {
    typedef T type __attribute__((vector_size(N * sizeof(T))));
};
template <class T, int N>
using vec = typename vector_of<T, N>::type;

template <coding C, int N>
inline void decode_words(const vec<std::int32_t, N>& words, vec<float, N>& values) {
    if constexpr (C == coding::float12) {
        const auto exponent = __builtin_bit_cast(vec<std::uint32_t, N>, 139 - (words & 15)) << 23;  // 127 + 12 - n
        values = __builtin_convertvector(words >> 4, vec<float, N>) * __builtin_bit_cast(vec<float, N>, exponent);
    } else {
        values = __builtin_convertvector(words, vec<float, N>);
    }
}

// Four samples from their eight words, each word doubled into a 32-bit
// lane, so that an arithmetic shift extends its sign.
template <coding C>
inline void decode_four(const vec<std::int16_t, 16>& doubled, const sample_rules& rules, int r,
                        std::complex<float>* out) {
    using samples = vec<std::uint64_t, 4>;
    vec<float, 8> values;
    decode_words<C, 8>(__builtin_bit_cast(vec<std::int32_t, 8>, doubled) >> 16, values);
    samples flip, zero;
    std::memcpy(&flip, rules.flip + 2 * r, sizeof flip);
    std::memcpy(&zero, rules.zero + 2 * r, sizeof zero);
    const samples parts = __builtin_bit_cast(samples, values) ^ flip;
    const auto both_zero = __builtin_bit_cast(samples, (parts & 0x7FFFFFFF7FFFFFFFu) == 0);
    const samples result = (parts & ~both_zero) | (zero & both_zero);
    std::memcpy(static_cast<void*>(out + r), &result, sizeof result);
}

// N (4 or 8) samples of receivers r + 1 to r + N.
template <coding C, int N>
inline void decode_group(const unsigned char* p, const sample_rules& rules, int r, std::complex<float>* out) {
    vec<std::uint16_t, 2 * N> words;
    std::memcpy(&words, p, sizeof words);
    if constexpr (std::endian::native == std::endian::little) words = words << 8 | words >> 8;
    const auto w = __builtin_bit_cast(vec<std::int16_t, 2 * N>, words);
    decode_four<C>(__builtin_shufflevector(w, w, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7), rules, r, out);
    if constexpr (N == 8) {
        decode_four<C>(__builtin_shufflevector(w, w, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15),
                       rules, r + 4, out);
    }
}

// A complete gate of R receivers: groups of eight and four in vectors, the
// rest one by one, (0,0) for the receivers above R.
template <coding C, int R>
[[gnu::always_inline]] inline void decode_gate(const unsigned char* p, const sample_rules& rules, row& out) {
    int r = 0;
    for (; r + 8 <= R; r += 8) decode_group<C, 8>(p + sample_bytes * static_cast<std::size_t>(r), rules, r, out);
    for (; r + 4 <= R; r += 4) decode_group<C, 4>(p + sample_bytes * static_cast<std::size_t>(r), rules, r, out);
    for (; r < R; ++r) out[r] = decode_sample<C>(p + sample_bytes * static_cast<std::size_t>(r), rules, r);
    for (; r < max_receivers; ++r) out[r] = {};
}

// The gate a short read cut: its first `count` samples, (0,0) for the rest.
template <coding C>
void decode_partial_gate(const unsigned char* p, int count, const sample_rules& rules, row& out) {
    for (int r = 0; r < max_receivers; ++r)
        out[r] = r < count ? decode_sample<C>(p + sample_bytes * static_cast<std::size_t>(r), rules, r)
                           : std::complex<float>{};
}

// Decodes `samples` complete samples, R receivers per gate, a trailing
// partial gate included; returns the rows of iq written. Also built for
// AVX2, which is picked at run time where the processor has it.
template <coding C, int R>
SONDE_AVX2_CLONES
std::int32_t decode_samples(const unsigned char* in, std::size_t samples, const sample_rules& rules, row* iq) {
    // A local copy: the compiler then knows that the stores into iq leave
    // the rules alone and keeps them in registers.
    const sample_rules local = rules;
    const std::size_t gates = samples / R;
    for (std::size_t g = 0; g < gates; ++g) decode_gate<C, R>(in + g * R * sample_bytes, local, iq[g]);
    const int rest = static_cast<int>(samples % R);
    if (rest != 0) decode_partial_gate<C>(in + gates * R * sample_bytes, rest, local, iq[gates]);
    return static_cast<std::int32_t>(gates) + (rest != 0 ? 1 : 0);
}

using decoder = std::int32_t (*)(const unsigned char*, std::size_t, const sample_rules&, row*);

template <coding C, std::size_t... R>
constexpr std::array<decoder, max_receivers> decoders_of(std::index_sequence<R...>) {
    return {&decode_samples<C, static_cast<int>(R) + 1>...};
}

// decoders[float12?][rx_chan - 1]
constexpr std::array<std::array<decoder, max_receivers>, 2> decoders = {
    decoders_of<coding::int16>(std::make_index_sequence<max_receivers>{}),
    decoders_of<coding::float12>(std::make_index_sequence<max_receivers>{})};

sample_rules rules_for(std::int32_t phase_flip_mask, bool float12) {
    sample_rules rules{};
    const auto mask = static_cast<std::uint32_t>(phase_flip_mask);
    const std::uint32_t zero_real = std::bit_cast<std::uint32_t>(float12 ? 0.1f : 1.0f);
    for (int r = 0; r < max_receivers; ++r) {
        rules.flip[2 * r] = rules.flip[2 * r + 1] = (mask >> r & 1u) << 31;
        rules.zero[2 * r] = zero_real;
    }
    return rules;
}

// Reads and decodes the pulse's samples into the leading rows of rec.iq;
// `written` receives how many rows now hold them.
std::int32_t read_samples(std::FILE* raw, std::int32_t phase_flip_mask, std::int32_t word_format,
                          pri& rec, std::int32_t& written) {
    written = 0;
    const std::int32_t receivers = rec.rx_chan;
    const std::int32_t gates = rec.gate_count;
    if (receivers > max_receivers || gates > max_gates) return status_beyond_limits;
    if (receivers < 1 || gates < 1) return 0;

    // One read per pulse into a buffer kept for the thread's lifetime.
    alignas(64) thread_local unsigned char buffer[max_receivers * max_gates * sample_bytes];
    const std::size_t wanted =
        static_cast<std::size_t>(receivers) * static_cast<std::size_t>(gates) * sample_bytes;
    const std::size_t got = std::fread(buffer, 1, wanted, raw);

    const bool float12 = word_format == 2;
    const sample_rules rules = rules_for(phase_flip_mask, float12);
    written = decoders[float12 ? 1 : 0][static_cast<std::size_t>(receivers - 1)](
        buffer, got / sample_bytes, rules, rec.iq);
    return got == wanted ? 0 : 1;
}

}  // namespace

std::int32_t read_pulse_rows(std::FILE* raw, std::int32_t phase_flip_mask, std::int32_t word_format,
                             pri& rec, std::int32_t& rows) {
    std::fill(std::begin(rec.rx_peak_gate), std::end(rec.rx_peak_gate), 1);
    std::fill(std::begin(rec.rx_noise), std::end(rec.rx_noise), 0.0f);
    return read_samples(raw, phase_flip_mask, word_format, rec, rows);
}

std::int32_t getpulserec(std::FILE* raw, const std::int32_t& phase_flip_mask,
                         const std::int32_t& word_format, pri& rec) {
    std::int32_t rows = 0;
    const std::int32_t status = read_pulse_rows(raw, phase_flip_mask, word_format, rec, rows);
    for (std::int32_t g = rows; g < max_gates; ++g)
        std::fill(std::begin(rec.iq[g]), std::end(rec.iq[g]), std::complex<float>{});
    return status;
}

}  // namespace sonde
