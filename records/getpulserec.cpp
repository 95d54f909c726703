#include "records/getpulserec.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <complex>
#include <cstddef>
#include <cstring>
#include <utility>

#include "records/bytes.hpp"

namespace sonde {

namespace {

constexpr std::size_t sample_bytes = 4;
constexpr std::int32_t status_beyond_limits = 2;

using row = std::complex<float>[max_receivers];

enum class coding { int16, float12 };

// Bits of a sample (I word high, Q word low) that make a decoded part
// non-zero: every bit of a word, or only the 12 mantissa bits.
template <coding C>
constexpr std::uint32_t value_bits = C == coding::float12 ? 0xFFF0FFF0u : 0xFFFFFFFFu;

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
    std::uint32_t flip[max_receivers];  // sign bit for a flipped receiver, else 0
    std::uint32_t zero_real;            // bits of the zero replacement's real part
};

// One sample: decoded, flipped by XOR of the sign bit, and replaced by
// (zero_real, 0) when both decoded parts are zero. Zero is told from the
// words, which a flip cannot change, so the replacement is never negated.
// Everything is a mask select: no branch per sample.
template <coding C>
inline std::complex<float> decode_sample(const unsigned char* p, std::uint32_t flip,
                                         std::uint32_t zero_real) {
    const std::uint32_t sample = static_cast<std::uint32_t>(load_be16(p)) << 16 | load_be16(p + 2);
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>((sample & value_bits<C>) != 0);
    const std::uint32_t i = std::bit_cast<std::uint32_t>(decode_word<C>(p)) ^ flip;
    const std::uint32_t q = std::bit_cast<std::uint32_t>(decode_word<C>(p + 2)) ^ flip;
    return {std::bit_cast<float>((i & keep) | (zero_real & ~keep)), std::bit_cast<float>(q & keep)};
}

// Four consecutive samples at once, in 4-lane vectors (GCC/Clang vector
// extensions, lowered to whatever the target has), with the same arithmetic
// as decode_sample, so the results are bit-identical.
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using i32x4 = std::int32_t __attribute__((vector_size(16)));
using f32x4 = float __attribute__((vector_size(16)));

template <coding C>
inline f32x4 decode_words(i32x4 words) {
    if constexpr (C == coding::float12) {
        const u32x4 exponent = std::bit_cast<u32x4>(139 - (words & 15)) << 23;  // 127 + 12 - n
        return __builtin_convertvector(words >> 4, f32x4) * std::bit_cast<f32x4>(exponent);
    } else {
        return __builtin_convertvector(words, f32x4);
    }
}

template <coding C>
inline void decode_four(const unsigned char* p, u32x4 flip, u32x4 zero_real, std::complex<float>* out) {
    u32x4 samples;
    std::memcpy(&samples, p, sizeof samples);
    if constexpr (std::endian::native == std::endian::little)
        samples = samples >> 24 | (samples >> 8 & 0xFF00u) | (samples << 8 & 0xFF0000u) | samples << 24;
    const auto i = std::bit_cast<i32x4>(samples) >> 16;
    const auto q = std::bit_cast<i32x4>(samples << 16) >> 16;
    const auto keep = std::bit_cast<u32x4>((samples & value_bits<C>) != 0);
    const u32x4 re = ((std::bit_cast<u32x4>(decode_words<C>(i)) ^ flip) & keep) | (zero_real & ~keep);
    const u32x4 im = (std::bit_cast<u32x4>(decode_words<C>(q)) ^ flip) & keep;
    const u32x4 first = __builtin_shufflevector(re, im, 0, 4, 1, 5);
    const u32x4 second = __builtin_shufflevector(re, im, 2, 6, 3, 7);
    std::memcpy(static_cast<void*>(out), &first, sizeof first);
    std::memcpy(static_cast<void*>(out + 2), &second, sizeof second);
}

// A complete gate of R receivers: groups of four in vectors, the rest one
// by one, (0,0) for the receivers above R.
template <coding C, int R>
[[gnu::always_inline]] inline void decode_gate(const unsigned char* p, const sample_rules& rules, row& out) {
    int r = 0;
    for (; r + 4 <= R; r += 4) {
        u32x4 flip;
        std::memcpy(&flip, rules.flip + r, sizeof flip);
        decode_four<C>(p + sample_bytes * static_cast<std::size_t>(r), flip, u32x4{} + rules.zero_real,
                       out + r);
    }
    for (; r < R; ++r)
        out[r] = decode_sample<C>(p + sample_bytes * static_cast<std::size_t>(r), rules.flip[r],
                                  rules.zero_real);
    for (; r < max_receivers; ++r) out[r] = {};
}

// The gate a short read cut: its first `count` samples, (0,0) for the rest.
template <coding C>
void decode_partial_gate(const unsigned char* p, int count, sample_rules rules, row& out) {
    for (int r = 0; r < max_receivers; ++r)
        out[r] = r < count ? decode_sample<C>(p + sample_bytes * static_cast<std::size_t>(r),
                                              rules.flip[r], rules.zero_real)
                           : std::complex<float>{};
}

// Decodes `samples` complete samples, R receivers per gate, a trailing
// partial gate included; returns the rows of iq written.
template <coding C, int R>
std::int32_t decode_samples(const unsigned char* in, std::size_t samples,
                            const sample_rules& rules, row* iq) {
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
    for (int r = 0; r < max_receivers; ++r) rules.flip[r] = (mask >> r & 1u) << 31;
    rules.zero_real = std::bit_cast<std::uint32_t>(float12 ? 0.1f : 1.0f);
    return rules;
}

// Reads and decodes the pulse's samples; `written` receives the rows of iq
// that now hold decoded samples.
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

std::int32_t getpulserec(std::FILE* raw, const std::int32_t& phase_flip_mask,
                         const std::int32_t& word_format, pri& rec) {
    std::fill(std::begin(rec.rx_peak_gate), std::end(rec.rx_peak_gate), 1);
    std::fill(std::begin(rec.rx_noise), std::end(rec.rx_noise), 0.0f);

    std::int32_t dirty = rec.iq_dirty_gates;
    if (dirty < 0 || dirty > max_gates) dirty = max_gates;
    std::int32_t written = 0;
    const std::int32_t status = read_samples(raw, phase_flip_mask, word_format, rec, written);

    // Rows after the ones just written are (0,0) once the rows an earlier
    // pulse left behind are cleared; the rest never held a sample.
    for (std::int32_t g = written; g < dirty; ++g)
        std::fill(std::begin(rec.iq[g]), std::end(rec.iq[g]), std::complex<float>{});
    rec.iq_dirty_gates = written;
    return status;
}

}  // namespace sonde
