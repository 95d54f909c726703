#include "records/getpulserec.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "records/bytes.hpp"
#include "tests/support/sample_word.hpp"
#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

using cfloat = std::complex<float>;
using bytes = std::vector<unsigned char>;

// Appends I, then Q, each as a big-endian 16-bit word, so each sample takes four bytes in the
// stream.
void append_sample(bytes& out, std::uint16_t i, std::uint16_t q) {
    unsigned char b[4];
    store_be16(b, i);
    store_be16(b + 2, q);
    out.insert(out.end(), b, b + 4);
}

// Bit patterns, so that -0 and +0 tell apart.
std::pair<std::uint32_t, std::uint32_t> bits(cfloat z) {
    return {std::bit_cast<std::uint32_t>(z.real()), std::bit_cast<std::uint32_t>(z.imag())};
}

// Gate and receiver numbers in messages count from 1.
std::string where(int g, int r) { return "gate " + std::to_string(g + 1) + " receiver " + std::to_string(r + 1); }

// Every element of rec.iq must match `want` (indexed [gate][receiver]) bit for bit.
void expect_iq(const pri& rec, const std::vector<cfloat>& want) {
    // want is flattened as g * max_receivers + r. ASSERT stops at the first mismatch and names its
    // place.
    for (int g = 0; g < max_gates; ++g)
        for (int r = 0; r < max_receivers; ++r)
            ASSERT_EQ(bits(rec.iq[g][r]), bits(want[static_cast<std::size_t>(g * max_receivers + r)]))
                << where(g, r);
}

// Complex values are value-initialised, so every element is +0 in both parts.
std::vector<cfloat> all_zero() { return std::vector<cfloat>(max_gates * max_receivers); }

// Keeps one pri across reads, so anything an earlier read left behind is visible to the next.
struct slot {
    std::unique_ptr<pri> rec = std::make_unique<pri>();

    // The counts go into the record before the call. The stream is closed again when read returns.
    std::int32_t read(const bytes& stream_bytes, std::int32_t receivers, std::int32_t gates,
                      std::int32_t mask, std::int32_t format) {
        auto stream = fixture::byte_stream(stream_bytes);
        rec->rx_chan = receivers;
        rec->gate_count = gates;
        return getpulserec(stream.get(), mask, format, *rec);
    }
};

TEST(Getpulserec, DecodesWordsOfEachFormat) {
    struct row {
        std::int32_t format;
        std::uint16_t word;
        float value;
    };
    // Formats 0 and 1 give the word as a signed 16-bit integer, so 0xFFFF gives -1. Format 2
    // decodes the same words otherwise, e.g. 0x7FFF gives 255.875 instead of 32767.
    const std::array<row, 15> rows = {{
        {0, 0x8000, -32768.0f}, {0, 0x7FFF, 32767.0f}, {0, 0xFFFF, -1.0f}, {0, 0x0001, 1.0f},
        {1, 0x8000, -32768.0f}, {1, 0x7FFF, 32767.0f}, {1, 0xFFFF, -1.0f}, {1, 0x0001, 1.0f},
        {2, 0x7FF0, 8384512.0f}, {2, 0x8000, -8388608.0f}, {2, 0x0010, 4096.0f},
        {2, 0x001F, 0.125f}, {2, 0xFFFF, -0.125f}, {2, 0xFFF0, -4096.0f}, {2, 0x7FFF, 255.875f},
    }};
    slot s;
    for (const row& c : rows) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " word " + std::to_string(c.word));
        bytes in;
        append_sample(in, c.word, c.word);
        EXPECT_EQ(s.read(in, 1, 1, 0, c.format), 0);
        EXPECT_EQ(s.rec->iq[0][0], cfloat(c.value, c.value));
    }
}

TEST(Getpulserec, FlipsAndReplacesZeroSamples) {
    struct row {
        std::int32_t format;
        std::int32_t mask;
        std::uint16_t i, q;
        float re, im;
    };
    // The replacement is (1, 0) for formats 0, 1 and 7 and (0.1, 0) for format 2. A sample with
    // one nonzero part is kept as decoded, so (0, 5) and (5, 0) pass through.
    const std::array<row, 12> rows = {{
        {0, 0, 0x0000, 0x0000, 1.0f, 0.0f},
        {1, 0, 0x0000, 0x0000, 1.0f, 0.0f},
        {2, 0, 0x0000, 0x0000, 0.1f, 0.0f},
        {2, 0, 0x000F, 0x0007, 0.1f, 0.0f},  // zero mantissas, any exponent
        {0, 0, 0x0000, 0x0005, 0.0f, 5.0f},
        {0, 0, 0x0005, 0x0000, 5.0f, 0.0f},
        {0, 1, 0x0000, 0x0000, 1.0f, 0.0f},  // the replacement is never negated
        {2, -1, 0x0000, 0x0000, 0.1f, 0.0f},
        {0, 1, 0x0003, 0xFFFE, -3.0f, 2.0f},
        {2, -1, 0x0010, 0x0000, -4096.0f, -0.0f},  // a negated zero part stays
        {7, 0, 0x001F, 0x0000, 31.0f, 0.0f},       // unknown formats decode as 0
        {7, 0, 0x0000, 0x0000, 1.0f, 0.0f},
    }};
    slot s;
    for (const row& c : rows) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " mask " + std::to_string(c.mask) +
                     " words " + std::to_string(c.i) + " " + std::to_string(c.q));
        bytes in;
        append_sample(in, c.i, c.q);
        EXPECT_EQ(s.read(in, 1, 1, c.mask, c.format), 0);
        EXPECT_EQ(bits(s.rec->iq[0][0]), bits(cfloat(c.re, c.im)));
    }
}

TEST(Getpulserec, FlipMaskBitSelectsReceiver) {
    struct row {
        std::int32_t mask;
        std::array<float, 3> sign;
    };
    // Bit r of the mask negates both parts of receiver r + 1. For example, 0b101 negates receivers
    // 1 and 3, and -1 negates all of them.
    const std::array<row, 5> rows = {{
        {0, {1, 1, 1}},
        {1, {-1, 1, 1}},
        {0b101, {-1, 1, -1}},
        {-1, {-1, -1, -1}},
        {~0b111, {1, 1, 1}},  // bits above the last receiver do nothing
    }};
    bytes in;
    // Receiver r sends I = r and Q = 10 r, so the sign of each part can be checked on its own.
    for (std::uint16_t r = 1; r <= 3; ++r) append_sample(in, r, static_cast<std::uint16_t>(10 * r));
    slot s;
    for (const row& c : rows) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        EXPECT_EQ(s.read(in, 3, 1, c.mask, 0), 0);
        for (int r = 0; r < 3; ++r) {
            const float v = static_cast<float>(r + 1) * c.sign[static_cast<std::size_t>(r)];
            EXPECT_EQ(s.rec->iq[0][r], cfloat(v, 10.0f * v)) << where(0, r);
        }
    }
}

TEST(Getpulserec, PlacesSamplesGateAfterGateReceiverFastest) {
    bytes in;
    // Q is the 16-bit pattern of -k, which format 0 decodes as -k.
    for (std::uint16_t k = 1; k <= 6; ++k) append_sample(in, k, static_cast<std::uint16_t>(-k));
    in.push_back(0xAB);  // first byte of the next pulse's table

    auto stream = fixture::byte_stream(in);
    auto rec = std::make_unique<pri>();
    rec->rx_chan = 2;
    rec->gate_count = 3;
    // Nonzero presets: the read must set the peak gate to 1 and the noise to 0 for every receiver.
    for (int r = 0; r < max_receivers; ++r) {
        rec->rx_peak_gate[r] = 99;
        rec->rx_noise[r] = -5.0f;
    }
    ASSERT_EQ(getpulserec(stream.get(), 0, 0, *rec), 0);
    // The read took exactly the 24 bytes of the six samples and left the next byte unread.
    EXPECT_EQ(std::fgetc(stream.get()), 0xAB);

    std::vector<cfloat> want = all_zero();
    for (int k = 0; k < 6; ++k) {
        const auto v = static_cast<float>(k + 1);
        // Sample k goes to gate k / 2 and receiver k % 2. For example, k = 3 goes to gate 2,
        // receiver 2, at index max_receivers + 1.
        want[static_cast<std::size_t>((k / 2) * max_receivers + k % 2)] = {v, -v};
    }
    expect_iq(*rec, want);
    for (int r = 0; r < max_receivers; ++r) {
        EXPECT_EQ(rec->rx_peak_gate[r], 1);
        EXPECT_EQ(rec->rx_noise[r], 0.0f);
    }
}

TEST(Getpulserec, ShortStreamKeepsTheCompleteSamples) {
    // Six samples of 3 gates x 2 receivers; the second is zero and so
    // becomes the replacement once it has arrived.
    bytes full;
    for (std::uint16_t k = 1; k <= 6; ++k) append_sample(full, k == 2 ? 0 : k, k == 2 ? 0 : k);
    slot s;
    bytes wide;  // an earlier, wider pulse in the slot
    // Before every cut read, the slot gets three gates of nonzero samples on all receivers, so any
    // sample left over would show.
    for (int k = 0; k < 3 * max_receivers; ++k) append_sample(wide, 0x7777, 0x1111);

    for (std::size_t complete = 0; complete < 6; ++complete) {
        for (std::size_t extra : {0u, 1u, 3u}) {
            SCOPED_TRACE(std::to_string(complete) + " samples and " + std::to_string(extra) + " bytes");
            ASSERT_EQ(s.read(wide, max_receivers, 3, 0, 0), 0);
            // complete whole samples, then 0, 1 or 3 bytes of an incomplete sample, which must be
            // dropped.
            const bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(4 * complete + extra));
            // A stream that ends early returns 1.
            EXPECT_EQ(s.read(cut, 2, 3, 0, 0), 1);

            std::vector<cfloat> want = all_zero();
            for (std::size_t k = 0; k < complete; ++k) {
                const auto v = static_cast<float>(k + 1);
                // Sample 2 arrived as zero, so it holds the format 0 replacement (1, 0).
                want[(k / 2) * max_receivers + k % 2] = k == 1 ? cfloat(1.0f, 0.0f) : cfloat(v, v);
            }
            expect_iq(*s.rec, want);
        }
    }
}

TEST(Getpulserec, CountsOutsideTheRecordReadNothing) {
    struct row {
        std::int32_t receivers, gates, status;
    };
    // Counts of zero or below read nothing and return 0. Counts above 8 receivers or above 4096
    // gates return 2, even when the other count is zero. Either way nothing is read, and iq and
    // the per-receiver results are cleared.
    const std::array<row, 9> rows = {{
        {0, 10, 0}, {3, 0, 0}, {-1, 5, 0}, {2, INT_MIN, 0},
        {9, 1, 2}, {1, 4097, 2}, {INT_MAX, INT_MAX, 2}, {9, 0, 2}, {0, 5000, 2},
    }};
    bytes in;
    for (int k = 0; k < 64; ++k) append_sample(in, 0x0101, 0x0202);
    slot s;
    for (const row& c : rows) {
        SCOPED_TRACE("rx_chan " + std::to_string(c.receivers) + " gate_count " + std::to_string(c.gates));
        // Refills the slot with 8 x 8 nonzero samples before each case, so the clearing can be
        // seen.
        ASSERT_EQ(s.read(in, 8, 8, 0, 0), 0);  // leaves samples in the slot
        auto stream = fixture::byte_stream(in);
        s.rec->rx_chan = c.receivers;
        s.rec->gate_count = c.gates;
        s.rec->rx_peak_gate[7] = 0;
        s.rec->rx_noise[7] = 1.0f;
        EXPECT_EQ(getpulserec(stream.get(), 0, 0, *s.rec), c.status);
        // Position 0: not one byte was taken from the stream.
        EXPECT_EQ(std::ftell(stream.get()), 0);
        EXPECT_EQ(s.rec->rx_peak_gate[7], 1);
        EXPECT_EQ(s.rec->rx_noise[7], 0.0f);
        expect_iq(*s.rec, all_zero());
    }
}

TEST(Getpulserec, ShortPulseAfterLongOneLeavesOnlyZerosBeyond) {
    bytes longest;
    for (int k = 0; k < max_gates * max_receivers; ++k) append_sample(longest, 0x1234, 0xFEDC);
    bytes small;
    for (int k = 0; k < 6; ++k) append_sample(small, 0x0002, 0x0003);

    slot s;
    ASSERT_EQ(s.read(longest, max_receivers, max_gates, 0, 0), 0);
    // 0x1234 gives 4660, and 0xFEDC as a signed word gives 65244 - 65536 = -292.
    EXPECT_EQ(s.rec->iq[max_gates - 1][max_receivers - 1], cfloat(4660.0f, -292.0f));
    ASSERT_EQ(s.read(small, 2, 3, 0, 0), 0);

    std::vector<cfloat> want = all_zero();
    for (std::size_t k = 0; k < 6; ++k) want[(k / 2) * max_receivers + k % 2] = {2.0f, 3.0f};
    expect_iq(*s.rec, want);
}

TEST(Getpulserec, ClearsEverySampleTheCallerLeftInTheRecord) {
    bytes in;
    for (std::uint16_t k = 1; k <= 6; ++k) append_sample(in, k, k);
    for (std::int32_t status : {0, 1}) {
        SCOPED_TRACE("status " + std::to_string(status));
        slot s;
        for (auto& gate : s.rec->iq)
            for (auto& sample : gate) sample = {9.0f, -9.0f};
        // A sample far beyond the three gates read must be cleared as well.
        s.rec->iq[100][0] = {5.0f, 5.0f};
        // 3 gates x 2 receivers, all of them there or the last one cut.
        const bytes stream(in.begin(), in.end() - 4 * status);
        ASSERT_EQ(s.read(stream, 2, 3, 0, 0), status);
        std::vector<cfloat> want = all_zero();
        for (std::size_t k = 0; k < 6u - static_cast<std::size_t>(status); ++k)
            want[(k / 2) * max_receivers + k % 2] = {static_cast<float>(k + 1), static_cast<float>(k + 1)};
        expect_iq(*s.rec, want);
    }
}

// The decoding written out plainly, one sample at a time, as defined.
std::vector<cfloat> reference_decode(const bytes& in, std::int32_t receivers, std::int32_t gates,
                                     std::int32_t mask, std::int32_t format) {
    std::vector<cfloat> out = all_zero();
    // The same replacement values as the tests above.
    const cfloat zero_replacement(format == 2 ? 0.1f : 1.0f, 0.0f);
    std::size_t at = 0;
    for (int g = 0; g < gates; ++g) {
        for (int r = 0; r < receivers; ++r, at += 4) {
            float i = fixture::decode_sample_word(load_be16(&in[at]), format);
            float q = fixture::decode_sample_word(load_be16(&in[at + 2]), format);
            // Tests bit r of the mask, for receivers 0 to 7.
            if ((mask >> r & 1) != 0) {
                i = -i;
                q = -q;
            }
            // -0.0f == 0.0f, so a negated zero sample still counts as zero and gets the
            // replacement, which is not negated.
            out[static_cast<std::size_t>(g * max_receivers + r)] =
                i == 0.0f && q == 0.0f ? zero_replacement : cfloat(i, q);
        }
    }
    return out;
}

TEST(Getpulserec, MatchesThePlainDecodeOnRandomSamples) {
    // A fixed seed, so every run checks the same samples.
    std::mt19937 random(2024);
    const std::int32_t gates = 77;
    bytes in(static_cast<std::size_t>(gates * max_receivers * 4));
    for (std::size_t k = 0; k < in.size(); k += 2) {
        // One word in four zero, so that zero samples and zero parts occur.
        const auto w = static_cast<std::uint32_t>(random() % 4 == 0 ? 0u : random());
        in[k] = static_cast<unsigned char>(w >> 8);
        in[k + 1] = static_cast<unsigned char>(w);
    }
    const std::int32_t random_mask = static_cast<std::int32_t>(random());
    slot s;
    for (std::int32_t format : {0, 1, 2, 3}) {
        for (std::int32_t mask : {0, 1, 0x5A, -1, random_mask}) {
            // The same bytes are read at each receiver count. Fewer receivers take fewer bytes per
            // gate, so each count shifts which words land on which gate.
            for (std::int32_t receivers = 1; receivers <= max_receivers; ++receivers) {
                SCOPED_TRACE("format " + std::to_string(format) + " mask " + std::to_string(mask) +
                             " receivers " + std::to_string(receivers));
                ASSERT_EQ(s.read(in, receivers, gates, mask, format), 0);
                expect_iq(*s.rec, reference_decode(in, receivers, gates, mask, format));
            }
        }
    }
}

}  // namespace
}  // namespace sonde
