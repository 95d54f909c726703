#include "layout/layout.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace sonde {
namespace {

using Item = Layout::Item;
using Op = Item::Op;

constexpr std::uint32_t max_width = 255;
constexpr std::uint32_t max_count = 65535;
constexpr std::size_t max_items = 65536;
constexpr int max_depth = 32;

bool takes_value(Op op) { return op < Op::Literal; }

// ---------------------------------------------------------------- parsing

class Parser {
public:
    Parser(std::string_view spec, std::vector<Item>& items, std::string& texts)
        : spec_(spec), items_(items), texts_(texts) {}

    void parse() {
        if (next() != '(') fail("expected '('");
        ++at_;
        list(0);
        if (next() != end_of_spec) fail("text after the closing ')'");
    }

private:
    static constexpr int end_of_spec = -1;

    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument("layout \"" + std::string(spec_) + "\", character " +
                                    std::to_string(at_ + 1) + ": " + what);
    }

    // The next character that is not a blank, end_of_spec at the end.
    int next() {
        while (at_ < spec_.size() && (spec_[at_] == ' ' || spec_[at_] == '\t')) ++at_;
        return at_ < spec_.size() ? static_cast<unsigned char>(spec_[at_]) : end_of_spec;
    }
    int next_upper() {
        int c = next();
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    }
    bool digit_next() {
        int c = next();
        return c >= '0' && c <= '9';
    }

    std::uint32_t number(std::uint32_t limit) {
        if (!digit_next()) fail("expected a number");
        std::uint32_t n = 0;
        while (digit_next()) {
            n = n * 10 + static_cast<std::uint32_t>(spec_[at_] - '0');
            if (n > limit) fail("number too large");
            ++at_;
        }
        return n;
    }
    std::uint32_t positive(std::uint32_t limit) {
        std::uint32_t n = number(limit);
        if (n == 0) fail("expected a number above 0");
        return n;
    }

    void add(const Item& item) {
        if (items_.size() >= max_items) fail("too many elements");
        items_.push_back(item);
    }

    // Elements up to and including the ')' that closes the group.
    void list(int depth) {
        if (depth > max_depth) fail("groups nested too deeply");
        for (;;) {
            int c = next();
            if (c == ')') {
                ++at_;
                return;
            }
            if (c == end_of_spec) fail("missing ')'");
            if (c == ',') {
                ++at_;
                continue;
            }
            element(depth);
        }
    }

    void element(int depth) {
        int c = next();
        if (c == '\'' || c == '"') return literal(static_cast<char>(c));
        bool counted = digit_next();
        std::uint32_t count = counted ? positive(max_count) : 1;
        c = next_upper();
        ++at_;
        if (c == '(') return group(depth, count);
        if (c == 'X') return add({Op::Skip, count, 0, 0});
        if (c == 'T' && !counted) return add({Op::Column, positive(max_count) - 1, 0, 0});
        Item field = descriptor(c);
        for (std::uint32_t k = 0; k < count; ++k) add(field);
    }

    void group(int depth, std::uint32_t count) {
        std::size_t first = items_.size();
        list(depth + 1);
        std::size_t length = items_.size() - first;
        if (length * (count - 1) > max_items - items_.size()) fail("too many elements");
        items_.reserve(items_.size() + length * (count - 1));
        for (std::uint32_t k = 1; k < count; ++k)
            for (std::size_t j = 0; j < length; ++j) items_.push_back(items_[first + j]);
    }

    Item descriptor(int letter) {
        switch (letter) {
        case 'I': return numeric(Op::Integer);
        case 'Z': return numeric(Op::Hex);
        case 'F': return numeric(Op::Real);
        case 'L': return {Op::Logical, positive(max_width), 0, 0};
        case 'A':
            if (!digit_next()) return {Op::FullText, 0, 0, 0};
            return {Op::Text, positive(max_width), 0, 0};
        default: fail("unknown element");
        }
    }

    // Iw[.m], Zw[.m] and Fw.d; Iw and Zw show at least one digit.
    Item numeric(Op op) {
        std::uint32_t width = positive(max_width);
        if (next() != '.') {
            if (op == Op::Real) fail("expected '.' and the decimals");
            return {op, width, 1, 0};
        }
        ++at_;
        return {op, width, number(max_width), 0};
    }

    // A quoted text; a doubled quote inside stands for one.
    void literal(char quote) {
        ++at_;
        std::size_t offset = texts_.size();
        for (;;) {
            if (at_ >= spec_.size()) fail("unclosed quoted text");
            char ch = spec_[at_++];
            if (ch == quote) {
                if (at_ >= spec_.size() || spec_[at_] != quote) break;
                ++at_;
            }
            texts_ += ch;
        }
        if (texts_.size() > std::numeric_limits<std::uint32_t>::max()) fail("texts too long");
        add({Op::Literal, static_cast<std::uint32_t>(texts_.size() - offset), 0,
             static_cast<std::uint32_t>(offset)});
    }

    std::string_view spec_;
    std::vector<Item>& items_;
    std::string& texts_;
    std::size_t at_ = 0;
};

// ------------------------------------------------------------ the line

// The line being written at the end of `out`. The line's room is filled with
// blanks ahead of the writes, so a field only writes its visible characters
// and a gap left by a position is blank already; positions only move `pos`,
// and the line is cut back to the last character written when it ends.
class Line {
public:
    Line(std::string& out, std::size_t room) : out_(out), room_(room) { begin(); }

    // The w characters at the current position, all blank, for the caller
    // to fill.
    [[gnu::always_inline]] char* field(std::size_t w) {
        std::size_t at = start_ + pos_;
        if (at + w > out_.size()) out_.resize(at + w, ' ');
        char* f = out_.data() + at;
        if (pos_ < end_) std::memset(f, ' ', std::min(w, end_ - pos_));  // T moved left
        pos_ += w;
        end_ = std::max(end_, pos_);
        return f;
    }
    void skip(std::size_t n) { pos_ += n; }
    void column(std::size_t c) { pos_ = c; }

    void end() {
        out_.resize(start_ + end_);
        out_ += '\n';
    }
    void next() {
        end();
        begin();
    }

private:
    void begin() {
        start_ = out_.size();
        pos_ = 0;
        end_ = 0;
        out_.resize(start_ + room_, ' ');
    }

    std::string& out_;
    std::size_t room_;   // expected line length
    std::size_t start_;  // where the line begins in out_
    std::size_t pos_;    // current column, from 0
    std::size_t end_;    // columns written so far
};

// --------------------------------------------------------------- fields
// Each writer fills a field of w blanks, right-aligned.

void stars(char* f, std::size_t w) { std::memset(f, '*', w); }

void right_aligned(char* f, std::size_t w, std::string_view s) {
    std::copy(s.begin(), s.end(), f + (w - s.size()));
}

constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the lowest `count` decimal digits of v, leading zeros included, so
// that they end just before `end`; returns where they begin and leaves in v
// what remains above them. 32-bit arithmetic is the faster where v fits.
template <class U>
char* decimal_digits(char* end, U& v, std::size_t count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, &digit_pairs[2 * (v % 100)], 2);
        v /= 100;
    }
    if (count == 1) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return end;
}

constexpr auto powers_of_10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The number of decimal digits of v, none for 0: log10 estimated from the
// bit width (1233 / 4096 ~ log10 2), then corrected by one comparison.
std::size_t decimal_length(std::uint64_t v) {
    auto guess = static_cast<std::size_t>(std::bit_width(v) * 1233 >> 12);
    return guess + (v >= powers_of_10[guess]);
}

// The same for hexadecimal digits.
char* hex_digits(char* end, std::uint32_t v, std::size_t count) {
    for (; count > 0; --count) {
        *--end = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    }
    return end;
}

// Iw.m and Zw.m: at least m digits (m is 1 for Iw and Zw), so that with
// m = 0 a zero value leaves the field blank.
void put_integer(char* f, const Item& item, long long v) {
    bool negative = v < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::size_t count = std::max<std::size_t>(decimal_length(magnitude), item.digits);
    if (count + negative > item.width) return stars(f, item.width);
    char* p = decimal_digits(f + item.width, magnitude, count);
    if (negative) *--p = '-';
}

void put_hex(char* f, const Item& item, long long v) {
    auto pattern = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
    std::size_t count = std::max<std::size_t>((std::bit_width(pattern) + 3) / 4, item.digits);
    if (count > item.width) return stars(f, item.width);
    hex_digits(f + item.width, pattern, count);
}

// The length of an F field's text: sign, integer digits (none when the
// rounded value is below 1), point and decimals; `zero` tells whether the
// zero before the point is written: where it fits, and always when there
// are no decimals.
std::size_t fixed_length(std::size_t w, bool negative, std::size_t whole, std::size_t decimals,
                         bool& zero) {
    std::size_t length = negative + whole + 1 + decimals;
    zero = whole == 0 && (decimals == 0 || length < w);
    return length + zero;
}

void put_fixed(char* f, std::size_t w, bool negative, std::string_view whole,
               std::string_view decimals) {
    bool zero = false;
    std::size_t length = fixed_length(w, negative, whole.size(), decimals.size(), zero);
    if (length > w) return stars(f, w);
    char* p = f + (w - length);
    if (negative) *p++ = '-';
    if (zero) *p++ = '0';
    p = std::copy(whole.begin(), whole.end(), p);
    *p++ = '.';
    std::copy(decimals.begin(), decimals.end(), p);
}

constexpr std::uint32_t max_fast_decimals = 27;  // 5^27 < 2^63

constexpr auto powers_of_5 = [] {
    std::array<std::uint64_t, max_fast_decimals + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}();

__extension__ typedef unsigned __int128 uint128;

// p / 2^drop rounded to the nearest integer, ties to even; 0 < drop < bits of U.
template <class U>
U shifted_to_nearest(U p, int drop) {
    U q = p >> drop;
    U rest = p - (q << drop);
    U half = static_cast<U>(1) << (drop - 1);
    return q + ((rest > half) | ((rest == half) & static_cast<bool>(q & 1)));  // no branch
}

constexpr std::uint32_t max_single_decimals = 8;

constexpr auto exact_powers_of_10 = [] {
    std::array<double, max_single_decimals + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The common case of the tables: a value of single precision. With at most 24
// significant bits, x times 10^d (d <= 8, so 5^d < 2^19) is exact in
// double; below 2^52, adding and taking off 2^52 rounds it to an integer,
// ties to even.
bool scaled_single(double x, std::uint32_t d, std::uint64_t& n) {
    constexpr std::uint64_t beyond_float = (std::uint64_t{1} << 29) - 1;  // mantissa bits a float lacks
    if (d > max_single_decimals || (std::bit_cast<std::uint64_t>(x) & beyond_float) != 0) return false;
    double scaled = x * exact_powers_of_10[d];
    if (!(scaled < 0x1p52)) return false;
    n = static_cast<std::uint64_t>((scaled + 0x1p52) - 0x1p52);
    return true;
}

// x (finite, not negative) times 10^d rounded to an integer, ties to even,
// computed exactly from the binary value: x = m * 2^e, so x * 10^d is
// m * 5^d * 2^(e+d). False when d is too large or the result needs more
// than 64 bits.
bool scaled_integer(double x, std::uint32_t d, std::uint64_t& n) {
    if (d > max_fast_decimals) return false;
    auto bits = std::bit_cast<std::uint64_t>(x);
    auto biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    if (mantissa == 0) {
        n = 0;
        return true;
    }
    int zeros = std::countr_zero(mantissa);  // short mantissas stay within 64 bits
    mantissa >>= zeros;
    int shift = exponent + zeros + static_cast<int>(d);
    std::uint64_t small = 0;
    if (shift < 0 && shift > -64 && !__builtin_mul_overflow(mantissa, powers_of_5[d], &small)) {
        n = shifted_to_nearest(small, -shift);
        return true;
    }
    uint128 p = static_cast<uint128>(mantissa) * powers_of_5[d];  // below 2^116
    if (shift >= 0) {
        if (shift >= 64 || (p >> (64 - shift)) != 0) return false;
        n = static_cast<std::uint64_t>(p << shift);
        return true;
    }
    if (shift <= -128) {  // below 2^-12
        n = 0;
        return true;
    }
    uint128 q = shifted_to_nearest(p, -shift);
    if ((q >> 64) != 0) return false;
    n = static_cast<std::uint64_t>(q);
    return true;
}

// n is the value times 10^d; written right to left.
template <class U>
void put_fixed_digits(char* f, std::size_t w, bool negative, U n, std::uint32_t d) {
    std::size_t digits = decimal_length(n);
    std::size_t whole = digits > d ? digits - d : 0;
    bool zero = false;
    std::size_t length = fixed_length(w, negative, whole, d, zero);
    if (length > w) return stars(f, w);
    char* p = decimal_digits(f + w, n, d);
    *--p = '.';
    p = decimal_digits(p, n, whole);
    if (zero) *--p = '0';
    if (negative) *--p = '-';
}

void put_fixed_fast(char* f, std::size_t w, bool negative, std::uint64_t n, std::uint32_t d) {
    if (n <= std::numeric_limits<std::uint32_t>::max())
        return put_fixed_digits(f, w, negative, static_cast<std::uint32_t>(n), d);
    put_fixed_digits(f, w, negative, n, d);
}

// Any magnitude and number of decimals: the correctly rounded digits of
// std::to_chars.
void put_fixed_slow(char* f, std::size_t w, bool negative, double x, std::uint32_t d) {
    char buf[640];  // 309 integer digits, the point and up to 255 decimals
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed,
                                      static_cast<int>(d));
    if (error != std::errc{}) return stars(f, w);
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    std::size_t point = std::min(text.find('.'), text.size());
    std::string_view whole = text.substr(0, point);
    if (whole == "0") whole = {};
    put_fixed(f, w, negative, whole, text.substr(std::min(point + 1, text.size())));
}

void put_special(char* f, std::size_t w, double x) {
    std::string_view word = "NaN";
    if (std::isinf(x)) {
        word = x < 0 ? "-Infinity" : "Infinity";
        if (word.size() > w) word = x < 0 ? "-Inf" : "Inf";
    }
    if (word.size() > w) return stars(f, w);
    right_aligned(f, w, word);
}

void put_real(char* f, const Item& item, double x) {
    if (!std::isfinite(x)) return put_special(f, item.width, x);
    bool negative = std::signbit(x);
    double magnitude = std::fabs(x);
    std::uint64_t n = 0;
    if (scaled_single(magnitude, item.digits, n) || scaled_integer(magnitude, item.digits, n))
        put_fixed_fast(f, item.width, negative, n, item.digits);
    else
        put_fixed_slow(f, item.width, negative, magnitude, item.digits);
}

// A real for an I or Z field: the nearest integer, false when there is none.
bool nearest_integer(double x, long long& v) {
    constexpr double limit = 0x1p63;
    if (!(x > -limit && x < limit)) return false;
    v = std::llround(x);
    return true;
}

void put_value(Line& line, const Item& item, const LayoutValue& value) {
    using Kind = LayoutValue::Kind;
    const Kind kind = value.kind();
    if (item.op == Op::FullText) {
        std::string_view text = kind == Kind::Text ? value.text() : "*";
        std::copy(text.begin(), text.end(), line.field(text.size()));
        return;
    }
    char* f = line.field(item.width);
    const bool number = kind == Kind::Integer || kind == Kind::Real;
    long long v = value.integer();
    switch (item.op) {
    case Op::Integer:
    case Op::Hex:
        if (!number || (kind == Kind::Real && !nearest_integer(value.real(), v))) break;
        return item.op == Op::Integer ? put_integer(f, item, v) : put_hex(f, item, v);
    case Op::Real:
        if (!number) break;
        return put_real(f, item, kind == Kind::Real ? value.real() : static_cast<double>(v));
    case Op::Logical:
        if (kind != Kind::Logical) break;
        return right_aligned(f, item.width, v != 0 ? "T" : "F");
    case Op::Text:
        if (kind != Kind::Text) break;
        return right_aligned(f, item.width, value.text().substr(0, item.width));
    default: break;
    }
    stars(f, item.width);
}

void put_position(Line& line, const Item& item, std::string_view texts) {
    switch (item.op) {
    case Op::Literal:
        std::copy_n(texts.data() + item.text, item.width, line.field(item.width));
        break;
    case Op::Skip: line.skip(item.width); break;
    case Op::Column: line.column(item.width); break;
    default: break;
    }
}

// The length of a line that fills every field, texts of A without a width
// counted as empty: the room a line gets up front.
std::size_t line_length(const std::vector<Item>& items) {
    std::size_t pos = 0;
    std::size_t length = 0;
    for (const Item& item : items) {
        if (item.op == Op::Column)
            pos = item.width;
        else if (item.op != Op::FullText)
            pos += item.width;
        length = std::max(length, pos);
    }
    return length;
}

constexpr std::size_t max_line_room = 4096;

// ------------------------------------------------------- free format

// A double in single precision, rounded as the hardware would, without the
// undefined conversion of a value beyond the float range.
float to_single(double x) {
    constexpr double overflow = 0x1p128 - 0x1p103;  // halfway past the largest float
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(x) >= overflow) return x > 0 ? infinity : -infinity;
    return static_cast<float>(x);
}

void append_right(std::string& out, std::size_t w, std::string_view s) {
    out.append(s.size() < w ? w - s.size() : 1, ' ');
    out += s;
}

}  // namespace

Layout::Layout(std::string_view spec) {
    Parser(spec, items_, texts_).parse();
    takes_values_ = std::any_of(items_.begin(), items_.end(), [](const Item& i) { return takes_value(i.op); });
    line_room_ = std::min(line_length(items_), max_line_room);
}

void Layout::write(std::string& out, std::span<const LayoutValue> values) const {
    Line line(out, line_room_);
    auto next = values.begin();
    for (;;) {
        for (const Item& item : items_) {
            if (!takes_value(item.op)) {
                put_position(line, item, texts_);
            } else if (next == values.end()) {
                line.end();
                return;
            } else {
                put_value(line, item, *next++);
            }
        }
        if (next == values.end() || !takes_values_) break;
        line.next();
    }
    line.end();
}

std::string Layout::format(std::initializer_list<LayoutValue> values) const {
    std::string out;
    write(out, values);
    return out;
}

void put_real_field(char* field, std::uint32_t w, std::uint32_t d, double x) {
    put_real(field, Item{Op::Real, w, d, 0}, x);
}

void put_integer_field(char* field, std::uint32_t w, long long v) {
    put_integer(field, Item{Op::Integer, w, 1, 0}, v);
}

void append_free_format(std::string& out, std::initializer_list<LayoutValue> items) {
    out += ' ';
    bool after_number = false;
    for (const LayoutValue& item : items) {
        char buf[32];
        std::to_chars_result r{};
        switch (item.kind()) {
        case LayoutValue::Kind::Text:
            if (after_number) out += ' ';
            out += item.text();
            after_number = false;
            continue;
        case LayoutValue::Kind::Logical:
            out += item.integer() != 0 ? " T" : " F";
            break;
        case LayoutValue::Kind::Integer:
            r = std::to_chars(buf, buf + sizeof buf, item.integer());
            append_right(out, 12, {buf, r.ptr});
            break;
        case LayoutValue::Kind::Real:
            r = std::to_chars(buf, buf + sizeof buf, to_single(item.real()));
            append_right(out, 16, {buf, r.ptr});
            break;
        }
        after_number = true;
    }
    out += '\n';
}

std::string free_format(std::initializer_list<LayoutValue> items) {
    std::string out;
    append_free_format(out, items);
    return out;
}

void put(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace sonde
