/*
 * Builds synthetic raw sounding files, either in memory or in a file on disk. The settings are
 * first validated and turned into an sct in three layers: the clearconftab defaults, then the
 * shortcuts, then the member assignments. That sct is encoded into a byte image, and raw byte
 * patches are applied to the image only. A pulse plan is read from the sct before those patches.
 * generate then emits the image and, for each physical pulse, locates it in the block layout,
 * encodes its pct, fills samples from constants, seeded noise and echoes, and packs them into
 * 16-bit words through a put callback that cut_at can truncate.
 */
#include "tools/rawgen.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "records/bytes.hpp"
#include "records/clearconftab.hpp"
#include "records/sct_image.hpp"
#include "records/sct_members.hpp"

namespace sonde {
namespace {

// The program takes no more base frequencies than an ionogram has columns.
constexpr std::int64_t max_base_steps = 3000;

// Every bad setting ends up here, so all setting errors reach the caller as std::invalid_argument.
[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument(message); }

// ---------------------------------------------------------------- parsing

bool parse_int(std::string_view text, std::int64_t& value) {
    // Takes an optional sign, then an optional 0x/0X prefix, then digits parsed as unsigned:
    // "-0x10" gives -16, a bare "0x" (size 2) stays decimal and fails on the x, and a second sign
    // fails because from_chars on an unsigned type rejects it.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    // Capping the magnitude at 2^62 keeps the negation below in range; the whole text must be
    // consumed, so "12a" fails.
    if (text.empty() || error != std::errc{} || stop != end || magnitude > (1ULL << 62)) return false;
    const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
    value = negative ? -signed_magnitude : signed_magnitude;
    return true;
}

bool parse_double(std::string_view text, double& value) {
    // from_chars does not take a leading '+', so it is stripped here; a '-' is left for from_chars
    // itself.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc{} && stop == end;
}

// A 32-bit member takes a signed value or a bit pattern up to 0xFFFFFFFF.
std::int32_t parse_int32(std::string_view text, const std::string& what) {
    std::int64_t value = 0;
    // The accepted range is -2^31 through 2^32-1: values above INT32_MAX are taken as bit
    // patterns, so 0xFFFFFFFF is stored as -1 through the unsigned cast.
    if (!parse_int(text, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max())
        fail("bad integer '" + std::string(text) + "' for " + what);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

float parse_real32(std::string_view text, const std::string& what) {
    return static_cast<float>(parse_real(text, what));
}

std::complex<float> parse_complex(std::string_view text, const std::string& what) {
    // Only the first comma splits: "1,2" gives 1+2i, "3" gives 3+0i, and "1,2,3" fails because
    // "2,3" is not a number.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {parse_real32(text, what), 0.0f};
    return {parse_real32(text.substr(0, comma), what), parse_real32(text.substr(comma + 1), what)};
}

std::vector<unsigned char> parse_hex(std::string_view text, const std::string& what) {
    std::vector<unsigned char> bytes;
    // Two hex digits per byte, so "0aFF" gives the bytes 0x0A and 0xFF; empty or odd-length text
    // fails before any byte is parsed.
    if (text.empty() || text.size() % 2 != 0) fail("bad hex bytes '" + std::string(text) + "' for " + what);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // Each pair must be consumed fully, so a sign or a non-hex character in either position
        // fails.
        if (error != std::errc{} || stop != text.data() + i + 2)
            fail("bad hex bytes '" + std::string(text) + "' for " + what);
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

// ---------------------------------------------------------------- members

// "PATH=VALUE" or "PATH[i]=VALUE" taken apart; `index` counts from 1, 0 when absent.
struct member_assignment {
    std::string path;
    std::size_t index = 0;
    std::string value;
};

member_assignment split_assignment(const std::string& assignment) {
    // Splits at the first '=', so the value itself may contain '='.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) fail("expected PATH=VALUE, got '" + assignment + "'");
    member_assignment parts{assignment.substr(0, equals), 0, assignment.substr(equals + 1)};
    const std::size_t open = parts.path.find('[');
    if (open != std::string::npos) {
        std::int64_t index = 0;
        const std::string inner = parts.path.substr(open + 1);
        // The index must close the path: "rx[2]" gives path "rx" and index 2, while "rx[0]",
        // "rx[]" or "rx[2]x" fail.
        if (inner.empty() || inner.back() != ']' ||
            !parse_int(std::string_view(inner).substr(0, inner.size() - 1), index) || index < 1)
            fail("bad element index in '" + parts.path + "'");
        parts.index = static_cast<std::size_t>(index);
        parts.path.resize(open);
    }
    // Paths are looked up with the sct. prefix, so "timing.pri" and "sct.timing.pri" name the same
    // member.
    if (parts.path.rfind("sct.", 0) != 0) parts.path = "sct." + parts.path;
    return parts;
}

const SctMember& find_member(const member_assignment& parts) {
    // Linear search of the member table by exact path; index 0 (no brackets) always passes the
    // bound check, and an index equal to count addresses the last element.
    const auto found = std::find_if(sct_members.begin(), sct_members.end(),
                                    [&](const SctMember& member) { return member.path == parts.path; });
    if (found == sct_members.end()) fail("unknown member '" + parts.path + "'");
    if (parts.index > found->count)
        fail("index " + std::to_string(parts.index) + " past the " + std::to_string(found->count) +
             " elements of '" + parts.path + "'");
    return *found;
}

// The element's bytes of the value, in the host's representation of the record.
std::vector<unsigned char> element_value(const SctMember& member, const std::string& value) {
    // Starts blank-filled so that a short text is padded with spaces; the numeric kinds overwrite
    // their bytes with the host's in-memory representation, since the result is copied straight
    // into the sct struct.
    std::vector<unsigned char> bytes(member.element_size(), ' ');
    switch (member.kind) {
        case MemberKind::Int32: {
            const std::int32_t number = parse_int32(value, std::string(member.path));
            std::memcpy(bytes.data(), &number, 4);
            break;
        }
        case MemberKind::Real32: {
            const float number = parse_real32(value, std::string(member.path));
            std::memcpy(bytes.data(), &number, 4);
            break;
        }
        case MemberKind::Complex: {
            const std::complex<float> number = parse_complex(value, std::string(member.path));
            const float parts[2] = {number.real(), number.imag()};
            std::memcpy(bytes.data(), parts, 8);
            break;
        }
        case MemberKind::Text: {
            const std::string text = unescape_text(value);
            // The limit is checked after unescaping, so an escape such as \t counts as one byte.
            if (text.size() > member.text_length)
                fail("text of " + std::to_string(text.size()) + " bytes is longer than the " +
                     std::to_string(member.text_length) + " of '" + std::string(member.path) + "'");
            std::memcpy(bytes.data(), text.data(), text.size());
            break;
        }
    }
    return bytes;
}

void store_text(char* field, std::size_t length, const std::string& text, const char* what) {
    if (text.size() > length)
        fail(std::string(what) + " '" + text + "' is longer than " + std::to_string(length));
    // Blank-fills first so that the rest of the fixed-width field holds spaces rather than its old
    // contents.
    std::memset(field, ' ', length);
    std::memcpy(field, text.data(), text.size());
}

void apply_byte_set(const std::string& assignment, std::vector<unsigned char>& image) {
    std::size_t offset = 0;
    std::size_t end = image.size();
    std::vector<unsigned char> bytes;
    // Two forms: "@OFFSET=HEX" addresses the whole encoded image and may reach its end; any other
    // form addresses a member, or an element when indexed, and may not pass that member's end.
    if (assignment.rfind('@', 0) == 0) {
        const std::size_t equals = assignment.find('=');
        std::int64_t at = 0;
        if (equals == std::string::npos ||
            !parse_int(std::string_view(assignment).substr(1, equals - 1), at) || at < 0)
            fail("expected @OFFSET=HEX, got '" + assignment + "'");
        // An offset beyond the image is clamped to its size, which keeps end - offset from
        // wrapping; any nonempty write there then fails the length check below.
        offset = static_cast<std::size_t>(std::min<std::int64_t>(at, static_cast<std::int64_t>(end)));
        bytes = parse_hex(assignment.substr(equals + 1), assignment);
    } else {
        const member_assignment parts = split_assignment(assignment);
        const SctMember& member = find_member(parts);
        // Example: for a member at offset 100 with 4-byte elements, index 3 starts at 108. The end
        // stays the member's end, not the element's, so a write may run on into later elements.
        offset = member.offset + (parts.index == 0 ? 0 : (parts.index - 1) * member.element_size());
        end = member.offset + member.size();
        bytes = parse_hex(parts.value, parts.path);
    }
    if (bytes.size() > end - offset)
        fail("'" + assignment + "' writes past the end of its member or of the sct");
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// ---------------------------------------------------------------- layout

std::int64_t at_least_one(std::int64_t value) { return std::max<std::int64_t>(value, 1); }

// Pulse counts stay far below 2^62, so no product of them overflows.
std::int64_t checked_product(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t limit = std::int64_t{1} << 62;
    // Dividing instead of multiplying keeps the test itself from overflowing; callers pass only
    // non-negative factors. For example, a = 2^61 and b = 3 fails because 2^61 > 2^62 / 3.
    if (b != 0 && a > limit / b) fail("the file would hold more than 2^62 pulses");
    return a * b;
}

// Pulses of a block; a factor below 1 counts as 1 so that every file has a layout.
std::int64_t block_length(bool rti, std::int64_t pulse_count, std::int64_t ramp_steps,
                          std::int64_t ramp_repeats) {
    // In RTI mode a block is one pulse set; otherwise it is pulse sets × steps × repeats, e.g. 8 ×
    // 4 × 4 = 128 for the defaults. The inner product needs no check because both factors come
    // from int.
    if (rti) return at_least_one(pulse_count);
    return checked_product(at_least_one(pulse_count) * at_least_one(ramp_steps), at_least_one(ramp_repeats));
}

std::uint64_t physical_pulses(const rawgen_settings& s, std::int64_t block) {
    // Complete blocks, then the partial block, with each laid-out pulse written interleave times:
    // the defaults give (1 × 128 + 0) × 1 = 128 pulses.
    const std::int64_t laid_out = checked_product(s.blocks, block) + s.extra_pulses;
    return static_cast<std::uint64_t>(checked_product(laid_out, s.interleave));
}

// A value given once for all receivers, or per receiver (missing ones 0).
template <typename T>
T per_receiver(const std::vector<T>& values, std::size_t receiver) {
    // An empty list gives T{}, that is zero, for every receiver.
    if (values.size() == 1) return values.front();
    return receiver < values.size() ? values[receiver] : T{};
}

// What the pulse loop needs, taken from the final sct.
struct pulse_plan {
    std::int64_t gates;
    std::int64_t receivers;
    int word_format;
    std::int64_t pulse_count;
    std::int64_t ramp_steps;
    std::int64_t block;
    std::uint64_t pulses;
    double day_seconds;                           // start of the sounding, seconds of the UT day
    double pri;                                   // µs
    std::vector<std::complex<double>> constants;  // per receiver
};

pulse_plan make_plan(const rawgen_settings& s, const sct& table) {
    pulse_plan plan{};
    // Negative counts in the sct become 0, which gives pulses that have headers and no samples.
    plan.gates = std::max(table.timing.gate_count, 0);
    plan.receivers = std::max(table.receiver.rx_chan, 0);
    // Both factors are at most INT32_MAX, so their product cannot overflow int64 before this test.
    if (plan.gates * plan.receivers > (std::int64_t{1} << 32))
        fail("a pulse would hold more than 2^32 samples");
    plan.word_format = table.receiver.word_format;
    // Floored at 1 because locate divides by these values.
    plan.pulse_count = at_least_one(table.frequency.pulse_count);
    plan.ramp_steps = at_least_one(table.frequency.ramp_steps);
    plan.block = block_length(s.rti, table.frequency.pulse_count, table.frequency.ramp_steps,
                              table.frequency.ramp_repeats);
    plan.pulses = physical_pulses(s, plan.block);
    // Read from the final sct, so a set on the start members moves pri_ut even though start_epoch
    // is unchanged.
    plan.day_seconds = table.start_hour * 3600.0 + table.start_minute * 60.0 + table.start_second;
    plan.pri = static_cast<double>(table.timing.pri);
    // One complex constant per receiver, widened to double for the sample arithmetic.
    for (std::size_t r = 0; r < static_cast<std::size_t>(plan.receivers); ++r) {
        const std::complex<float> value = per_receiver(s.constant, r);
        plan.constants.emplace_back(value.real(), value.imag());
    }
    return plan;
}

struct pulse_position {
    std::int64_t slot;      // position in the block, from 0
    std::int32_t pulse_id;  // position in the pulse set, from 0
    std::int32_t repeat_id;
    std::int64_t base_index;  // k: the block's frequency step (sweep) or the block (RTI)
    std::int64_t copy;        // which of the interleaved copies
};

pulse_position locate(const rawgen_settings& s, const pulse_plan& plan, std::uint64_t physical) {
    const auto interleave = static_cast<std::uint64_t>(s.interleave);
    // Physical pulses run through the interleaved copies first: with interleave 2, physical pulse
    // 91 is laid-out pulse 45, copy 1.
    const auto laid_out = static_cast<std::int64_t>(physical / interleave);
    pulse_position at{};
    at.copy = static_cast<std::int64_t>(physical % interleave);
    const std::int64_t block = laid_out / plan.block;
    at.slot = laid_out % plan.block;
    at.pulse_id = static_cast<std::int32_t>(at.slot % plan.pulse_count);
    // RTI blocks hold one pulse set, so repeat_id stays 0 and the block number itself is k.
    if (s.rti) {
        at.base_index = block;
        return at;
    }
    // Within a sweep block the slot splits into repeat, step and pulse. With 8 pulses and 4 steps
    // in block 0, slot 45 gives repeat 45 / 32 = 1 and step (45 % 32) / 8 = 1, so k = 1 and
    // pulse_id = 45 % 8 = 5.
    const std::int64_t pulse_set_run = plan.pulse_count * plan.ramp_steps;
    at.repeat_id = static_cast<std::int32_t>(at.slot / pulse_set_run);
    at.base_index = block * plan.ramp_steps + (at.slot % pulse_set_run) / plan.pulse_count;
    return at;
}

double pulse_frequency(const rawgen_settings& s, const pulse_position& at) {
    // Copies of an interleaved pulse take neighbouring frequencies: k = 1, interleave 2 and copy 1
    // give index 3, so 2000 + 3 × 100 = 2300 kHz with the defaults.
    const std::int64_t index = at.base_index * s.interleave + at.copy;
    return s.freq_start + static_cast<double>(index) * s.freq_step;
}

// ---------------------------------------------------------------- samples

// xoshiro256** seeded through splitmix64: the same seed gives the same file.
class noise_source {
public:
    explicit noise_source(std::uint64_t seed) {
        // Each of the four state words is the next splitmix64 output of the advancing seed.
        for (std::uint64_t& word : state_) {
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    // Two independent standard normal values (Marsaglia's polar method).
    std::complex<double> gaussian_pair() {
        // Rejection loop: a point outside the unit disc or at its centre is drawn again, which
        // also keeps log(r2) finite.
        for (;;) {
            const double x = 2.0 * uniform() - 1.0;
            const double y = 2.0 * uniform() - 1.0;
            const double r2 = x * x + y * y;
            if (r2 > 0.0 && r2 < 1.0) return std::complex<double>(x, y) * std::sqrt(-2.0 * std::log(r2) / r2);
        }
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    // The top 53 bits scaled by 2^-53 give a double in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // The returned value comes from state_[1] before the state advances.
    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    std::uint64_t state_[4];
};

bool echo_applies(const rawgen_echo& echo, const pulse_position& at) {
    // A copy of -1 accepts every copy, and an empty step list accepts every base index k.
    if (echo.copy >= 0 && echo.copy != at.copy) return false;
    if (echo.frequency_steps.empty()) return true;
    return std::find(echo.frequency_steps.begin(), echo.frequency_steps.end(), at.base_index) !=
           echo.frequency_steps.end();
}

// One pulse's samples, gate after gate and receiver after receiver.
void fill_samples(const rawgen_settings& s, const pulse_plan& plan, const pulse_position& at,
                  noise_source& noise, std::vector<std::complex<double>>& samples) {
    const auto receivers = static_cast<std::size_t>(plan.receivers);
    const auto sigma = static_cast<double>(s.noise);
    for (std::size_t i = 0; i < samples.size(); i += receivers)
        for (std::size_t r = 0; r < receivers; ++r)
            samples[i + r] =
                sigma > 0.0 ? plan.constants[r] + sigma * noise.gaussian_pair() : plan.constants[r];
    for (const rawgen_echo& echo : s.echoes) {
        // Gates past the pulse's count are skipped; validate has already rejected gates below 1,
        // so echo.gate - 1 indexes a real gate.
        if (echo.gate > plan.gates || !echo_applies(echo, at)) continue;
        // The phase turns by phase_step per slot of the block and restarts with each block; all
        // copies of a laid-out pulse share one slot and so one phase.
        const double turned = static_cast<double>(echo.phase_step) * static_cast<double>(at.slot);
        for (std::size_t r = 0; r < receivers; ++r) {
            const double phase = static_cast<double>(per_receiver(echo.rx_phase, r)) + turned;
            // Echoes add to the constant and noise, and several echoes on one gate sum.
            samples[static_cast<std::size_t>(echo.gate - 1) * receivers + r] +=
                std::polar(static_cast<double>(echo.amplitude), phase);
        }
    }
}

// Rounds to the nearest integer, halves away from zero; |x| below 2^31.
// (Done by hand: the library's round is a call on the hot path.)
int round_half_away(double x) {
    // The cast truncates toward zero, so the fraction carries the sign of x: 2.5 gives 2 with 0.5
    // and rounds to 3, and -2.5 gives -2 with -0.5 and rounds to -3.
    int whole = static_cast<int>(x);
    const double fraction = x - whole;
    if (fraction >= 0.5) ++whole;
    if (fraction <= -0.5) --whole;
    return whole;
}

std::uint16_t encode_int16(float value) {
    // Clamping before rounding keeps the result within 16 bits; negative results become their
    // two's complement word, so -1 becomes 0xFFFF.
    if (std::isnan(value)) return 0;
    const double clamped = std::clamp(static_cast<double>(value), -32768.0, 32767.0);
    return static_cast<std::uint16_t>(round_half_away(clamped));
}

std::uint16_t encode_scaled(float value) {
    const double v = std::isnan(value) ? 0.0 : static_cast<double>(value);
    double scaled = v * 8.0;  // v / 2^(12 - n) for n = 15
    // Each pass halves scaled and lowers n, so the first n that fits is the largest. For 1000, n =
    // 15 gives 8000 and n = 14 gives 4000, neither of which fits; n = 13 gives 2000, word 0x7D0D,
    // and 2000 × 2^(12-13) = 1000.
    for (int n = 15; n >= 0; --n, scaled *= 0.5) {
        if (scaled > -2048.5 && scaled < 2047.5) {
            // Masking to 12 bits keeps a negative mantissa in two's complement; the bounds above
            // admit only -2048 to 2047.
            const auto bits = static_cast<std::uint16_t>(round_half_away(scaled) & 0xFFF);
            return static_cast<std::uint16_t>(bits << 4 | n);
        }
    }
    // Beyond the range of n = 0, the word saturates at mantissa 2047 or -2048 with exponent 0.
    return v < 0.0 ? 0x8000 : 0x7FF0;
}

// ---------------------------------------------------------------- assembly

void validate(const rawgen_settings& s) {
    if (s.blocks < 0) fail("blocks must not be negative");
    if (s.extra_pulses < 0) fail("extra pulses must not be negative");
    if (s.interleave < 1) fail("interleave must be at least 1");
    // Written as !(noise >= 0) so that NaN fails as well.
    if (!(s.noise >= 0.0f) || std::isinf(s.noise)) fail("noise must be a finite value of 0 or more");
    // start_epoch is stored in a 32-bit member, so the range is checked before any conversion.
    if (s.start_epoch < std::numeric_limits<std::int32_t>::min() ||
        s.start_epoch > std::numeric_limits<std::int32_t>::max())
        fail("start time " + std::to_string(s.start_epoch) + " does not fit the 32-bit start_epoch");
    for (const rawgen_echo& echo : s.echoes)
        if (echo.gate < 1) fail("echo gate " + std::to_string(echo.gate) + " is below 1");
}

void set_start(sct& table, std::int64_t epoch) {
    const auto when = static_cast<std::time_t>(epoch);
    std::tm utc{};
    // The tm fields are offset (years from 1900, months and days of the year from 0), hence the
    // additions below; a null result means the time has no calendar date.
    if (gmtime_r(&when, &utc) == nullptr)
        fail("start time " + std::to_string(epoch) + " has no calendar date");
    table.start_epoch = static_cast<std::int32_t>(epoch);
    table.start_year = utc.tm_year + 1900;
    table.start_daynumber = utc.tm_yday + 1;
    table.start_month = utc.tm_mon + 1;
    table.start_day = utc.tm_mday;
    table.start_hour = utc.tm_hour;
    table.start_minute = utc.tm_min;
    table.start_second = utc.tm_sec;
}

std::int32_t saturate_int32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The frequency plan that the pulses follow: the base frequencies of the
// complete blocks (at most as many as the program takes).
void set_frequency_plan(const rawgen_settings& s, sct& table) {
    // Base frequencies per complete block are one in RTI and ramp_steps in a sweep; the partial
    // block's pulses are not counted. The defaults give 1 × 4 × 1 = 4 steps and base_end = 2000 +
    // 3 × 100 = 2300.
    const std::int64_t per_block = s.rti ? 1 : at_least_one(s.ramp_steps);
    const std::int64_t steps =
        std::min(checked_product(checked_product(s.blocks, per_block), s.interleave), max_base_steps);
    table.frequency.base_start = static_cast<float>(s.freq_start);
    table.frequency.linear_step = static_cast<float>(s.freq_step);
    table.frequency.base_steps = static_cast<std::int32_t>(steps);
    // With zero steps, base_end equals base_start rather than lying one step below it.
    table.frequency.base_end = static_cast<float>(
        s.freq_start + static_cast<double>(std::max<std::int64_t>(steps - 1, 0)) * s.freq_step);
}

void apply_shortcuts(const rawgen_settings& s, sct& table) {
    // The shortcuts fill the sct before the sets, so any of these members, the derived ones
    // included, can be overridden by a later set.
    table.timing.gate_count = s.gate_count;
    table.timing.gate_step = s.gate_step;
    table.timing.gate_start = s.gate_start;
    // The defaults give 0 + 199 × 10 = 1990 µs; a gate count of 0 or less gives gate_start.
    table.timing.gate_end = s.gate_start + static_cast<float>(std::max(s.gate_count - 1, 0)) * s.gate_step;
    table.timing.pri = s.pri;
    table.receiver.rx_chan = s.rx_chan;
    table.receiver.word_format = s.word_format;
    table.frequency.pulse_count = s.pulse_count;
    table.frequency.ramp_steps = s.ramp_steps;
    table.frequency.ramp_repeats = s.ramp_repeats;
    table.frequency.tune_type = s.tune_type;
    store_text(table.station.ursi_id, sizeof table.station.ursi_id, unescape_text(s.station), "station code");
    set_start(table, s.start_epoch);
    set_frequency_plan(s, table);
    // pri_count comes from the shortcut values, not from the final sct that make_plan reads, and
    // saturates at INT32_MAX.
    const std::int64_t block = block_length(s.rti, s.pulse_count, s.ramp_steps, s.ramp_repeats);
    table.timing.pri_count = static_cast<std::int32_t>(
        std::min<std::uint64_t>(physical_pulses(s, block), std::numeric_limits<std::int32_t>::max()));
    table.sounding_table_size = s.sounding_table_size.value_or(static_cast<std::int32_t>(sct_size));
    table.pulse_table_size = s.pulse_table_size.value_or(static_cast<std::int32_t>(pct_size));
    // The default is 4 bytes per sample, so 4 × 200 × 4 = 3200; it is computed in int64 and
    // saturated to int32.
    table.raw_data_size = s.raw_data_size.value_or(
        saturate_int32(4 * std::int64_t{std::max(s.gate_count, 0)} * std::max(s.rx_chan, 0)));
}

pct pulse_table(const rawgen_settings& s, const pulse_plan& plan, std::uint64_t physical,
                const pulse_position& at) {
    // Starts from the template so that the fields the layout does not set come from the settings.
    pct table = s.pulse_template;
    table.record_id = static_cast<std::int32_t>(physical + 1);
    // pri is in µs: with a 12:00:00 start (43200 s) and pri 10000, physical pulse 3 gets 43200.03.
    table.pri_ut = plan.day_seconds + static_cast<double>(physical) * plan.pri / 1e6;
    table.pulse_id = at.pulse_id;
    table.repeat_id = at.repeat_id;
    table.frequency = static_cast<float>(pulse_frequency(s, at));
    return table;
}

// The sct and its file image; every setting is checked here, before the
// first byte of a file goes out.
struct prepared_file {
    sct table;
    std::vector<unsigned char> image;
    pulse_plan plan;
};

prepared_file prepare(const rawgen_settings& s) {
    // The image is sized to the sct before encode_sct writes into it.
    prepared_file file{make_sct(s), std::vector<unsigned char>(sct_size), {}};
    // The plan is taken from the table, not the image, so the byte_sets below change only the
    // written bytes, never the layout.
    file.plan = make_plan(s, file.table);
    encode_sct(file.table, file.image.data());
    for (const std::string& assignment : s.byte_sets) apply_byte_set(assignment, file.image);
    return file;
}

// Writes the file through `put(bytes, count)`, which returns false to stop.
template <typename Put>
void generate(const rawgen_settings& s, const prepared_file& file, Put&& put) {
    // The sct image goes out first; a false from put stops before any pulse is written.
    if (!put(file.image.data(), file.image.size())) return;
    const pulse_plan& plan = file.plan;
    const auto sample_count = static_cast<std::size_t>(plan.gates * plan.receivers);
    // The buffers are allocated once and reused; each pulse overwrites its header and every sample
    // word, so nothing carries over between pulses.
    std::vector<std::complex<double>> samples(sample_count);
    std::vector<unsigned char> pulse(pct_size + 4 * sample_count);
    // One noise stream per file, seeded once, so the same settings give identical bytes.
    noise_source noise(s.seed);
    for (std::uint64_t physical = 0; physical < plan.pulses; ++physical) {
        const pulse_position at = locate(s, plan, physical);
        const auto header = encode_pct(pulse_table(s, plan, physical, at));
        std::copy(header.begin(), header.end(), pulse.begin());
        fill_samples(s, plan, at, noise, samples);
        unsigned char* word = pulse.data() + pct_size;
        for (const std::complex<double>& sample : samples) {
            store_be16(word, encode_word(static_cast<float>(sample.real()), plan.word_format));
            store_be16(word + 2, encode_word(static_cast<float>(sample.imag()), plan.word_format));
            word += 4;
        }
        if (!put(pulse.data(), pulse.size())) return;
    }
}

// Passes bytes on to `put` up to the cut; false once the cut is reached or
// `put` fails.
template <typename Put>
auto cut_at(std::optional<std::uint64_t> cut, Put put) {
    return [cut, put, written = std::uint64_t{0}](const unsigned char* bytes, std::size_t count) mutable {
        // Each chunk is trimmed to what is left before the cut, so written reaches the cut exactly
        // and stops generation. A cut of 0 passes an empty first chunk and stops at once; a cut
        // beyond the file's length changes nothing.
        if (cut) count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *cut - written));
        written += count;
        return put(bytes, count) && !(cut && written == *cut);
    };
}

}  // namespace

pct rawgen_pulse_template() {
    // Zeroes every field, then blank-fills user and writes "null" at its start.
    pct table{};
    std::memset(table.user, ' ', sizeof table.user);
    std::memcpy(table.user, "null", 4);
    return table;
}

std::string unescape_text(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as a literal character.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char code = text[++i];
        switch (code) {
            case '0':
                out += '\0';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // Takes exactly the next two characters: fewer than two, or non-hex ones, make
                // parse_hex throw. i then skips past them.
                out += static_cast<char>(
                    parse_hex(std::string_view(text).substr(i + 1, 2), "\\x escape").front());
                i += 2;
                break;
            }
            default:
                fail(std::string("unknown escape \\") + code + " in '" + text + "'");
        }
    }
    return out;
}

void set_member(sct& table, const std::string& assignment) {
    const member_assignment parts = split_assignment(assignment);
    const SctMember& member = find_member(parts);
    const std::vector<unsigned char> element = element_value(member, parts.value);
    // Index 0 writes the value into every element of the member; index i writes only element i -
    // 1.
    const std::size_t first = parts.index == 0 ? 0 : parts.index - 1;
    const std::size_t last = parts.index == 0 ? member.count : parts.index;
    unsigned char* bytes = member_bytes(table, member);
    // Each element gets the same bytes, placed element_size apart.
    for (std::size_t i = first; i < last; ++i)
        std::memcpy(bytes + i * element.size(), element.data(), element.size());
}

sct make_sct(const rawgen_settings& settings) {
    // The order is validate, defaults, shortcuts, then the sets in their given order, so a later
    // set of the same member wins.
    validate(settings);
    sct table{};
    clearconftab(table);
    apply_shortcuts(settings, table);
    for (const std::string& assignment : settings.sets) set_member(table, assignment);
    return table;
}

std::array<unsigned char, pct_size> encode_pct(const pct& table) {
    // Fixed offsets in little-endian order whatever the host order; user fills the bytes from
    // offset 80.
    std::array<unsigned char, pct_size> image{};
    unsigned char* p = image.data();
    store_le_i32(p + 0, table.record_id);
    store_le_f64(p + 4, table.pri_ut);
    store_le_f64(p + 12, table.pri_time_offset);
    store_le_i32(p + 20, table.base_id);
    store_le_i32(p + 24, table.pulse_id);
    store_le_i32(p + 28, table.aux_id1);
    store_le_i32(p + 32, table.repeat_id);
    store_le_i32(p + 36, table.aux_id2);
    store_le_f32(p + 40, table.frequency);
    store_le_i32(p + 44, table.nco_tune_word);
    store_le_f32(p + 48, table.drive_attenuation);
    store_le_i32(p + 52, table.pa_flags);
    store_le_f32(p + 56, table.pa_forward_power);
    store_le_f32(p + 60, table.pa_reflected_power);
    store_le_f32(p + 64, table.pa_vswr);
    store_le_f32(p + 68, table.pa_temperature);
    store_le_i32(p + 72, table.proc_range_count);
    store_le_f32(p + 76, table.proc_noise_level);
    std::memcpy(p + 80, table.user, sizeof table.user);
    return image;
}

std::uint16_t encode_word(float value, int word_format) {
    // Any format other than 2 uses the plain integer encoding.
    return word_format == 2 ? encode_scaled(value) : encode_int16(value);
}

// Together with parse_real, turns a parse failure into an exception that names what was being
// parsed.
std::int64_t parse_integer(std::string_view text, const std::string& what) {
    std::int64_t value = 0;
    if (!parse_int(text, value)) fail("bad integer '" + std::string(text) + "' for " + what);
    return value;
}

double parse_real(std::string_view text, const std::string& what) {
    double value = 0.0;
    if (!parse_double(text, value)) fail("bad number '" + std::string(text) + "' for " + what);
    return value;
}

std::vector<unsigned char> make_raw(const rawgen_settings& settings) {
    // The cut wrapper decides how much of each chunk reaches the vector.
    const prepared_file prepared = prepare(settings);
    std::vector<unsigned char> file;
    generate(settings, prepared, cut_at(settings.cut, [&](const unsigned char* bytes, std::size_t count) {
                 file.insert(file.end(), bytes, bytes + count);
                 return true;
             }));
    return file;
}

bool write_raw(const rawgen_settings& settings, const std::string& path) {
    // Called before fopen, so a bad setting throws without creating or truncating the file.
    const prepared_file prepared = prepare(settings);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    static constexpr std::size_t buffer_size = 1 << 20;
    // Full buffering with a 1 MiB buffer, so the many small pulse writes reach the system in large
    // pieces.
    std::setvbuf(file.get(), nullptr, _IOFBF, buffer_size);
    bool written = true;
    generate(settings, prepared, cut_at(settings.cut, [&](const unsigned char* bytes, std::size_t count) {
                 // A short write is recorded and returned as false, which stops generation.
                 written = std::fwrite(bytes, 1, count, file.get()) == count;
                 return written;
             }));
    // release() hands the stream to fclose so that its result is checked and the unique_ptr does
    // not close it again; a failed open, write or close gives false.
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace sonde
