// Fixed-width output layouts in the Fortran edit-descriptor notation the
// system defines its lines with, e.g. "(2I8,1X,4F12.5, F8.2, 8F8.2)".
// A layout is parsed once and then applied to values many times.
//
// Elements: Iw, Iw.m, Fw.d, Aw, A, Lw, Zw.m, nX (X alone is 1X), Tc, quoted
// texts ('..' or "..", a doubled quote standing for one), repeat counts
// before a field or a parenthesised group, commas as separators (they may be
// left out where nothing is ambiguous); blanks outside quoted texts are
// ignored and letters may be lower case. Widths and decimals are at most
// 255; repeat counts, X counts and T columns at most 65535, and a layout
// holds at most 65536 elements once its repeats are expanded.
//
// Values are taken in order; when they run out the line ends at the next
// field that needs one (quoted texts before it are still written); when they
// outrun the layout, the line ends and the layout restarts from its
// beginning on a new line. A layout without any value field writes one line
// and ignores the values. X and T take effect only when something is
// written after them (a text of length 0 counts), so no line ends in blanks
// left by a position; T may move left, and later writes overwrite.
//
// Fields:
// - Iw.m: at least m digits; with m = 0 a zero value leaves w blanks.
// - Fw.d: the exact binary value rounded to d decimals, ties to even. The
//   leading zero of a value below 1 is dropped when the field is one
//   character short of it (0.5 in F3.2 gives ".50"); a value that is
//   negative or negative zero keeps its sign even when it rounds to zero
//   ("-0.00"). A NaN is "NaN"; an infinity "Infinity", or "Inf" where that
//   does not fit, with a '-' when negative; all right-aligned.
// - Zw.m: the low 32 bits of the integer (two's complement), upper-case hex.
// - Lw: w - 1 blanks, then T or F.
// - Aw: a shorter text right-aligned, a longer one cut to its first w
//   characters; A alone writes the whole text.
// A number, NaN or infinity too wide for its field fills the field with w
// asterisks.
//
// Values of another kind than the field shows: an integer in an F field is
// converted to real; a real in an I or Z field is rounded to the nearest
// integer, halves away from zero (asterisks when it is NaN or beyond the
// 64-bit range). Any other mismatch (a text in a numeric or L field, a
// number or logical in an A or L field, a logical in a numeric field) fills
// the field with asterisks, one asterisk for A without a width.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sonde {

// One value handed to a layout or a free-format line.
class LayoutValue {
public:
    enum class Kind : unsigned char { Integer, Real, Text, Logical };

    LayoutValue(int v) : kind_(Kind::Integer), integer_(v) {}
    LayoutValue(long v) : kind_(Kind::Integer), integer_(v) {}
    LayoutValue(long long v) : kind_(Kind::Integer), integer_(v) {}
    // Unsigned values keep their bit pattern: one above the long long range
    // reads as negative (Z fields show its low 32 bits all the same).
    LayoutValue(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    LayoutValue(unsigned long v) : kind_(Kind::Integer), integer_(static_cast<long long>(v)) {}
    LayoutValue(unsigned long long v) : kind_(Kind::Integer), integer_(static_cast<long long>(v)) {}
    LayoutValue(float v) : kind_(Kind::Real), real_(v) {}
    LayoutValue(double v) : kind_(Kind::Real), real_(v) {}
    LayoutValue(bool v) : kind_(Kind::Logical), integer_(v ? 1 : 0) {}
    LayoutValue(std::string_view v) : kind_(Kind::Text), text_(v) {}
    LayoutValue(const char* v) : kind_(Kind::Text), text_(v) {}
    LayoutValue(const std::string& v) : kind_(Kind::Text), text_(v) {}

    Kind kind() const { return kind_; }
    long long integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    long long integer_ = 0;
    double real_ = 0.0;  // a float converts exactly
    std::string_view text_;
};

class Layout {
public:
    // Parses a layout string; throws std::invalid_argument when malformed.
    explicit Layout(std::string_view spec);

    // Appends the formatted line(s) to `out`, each ending in '\n'.
    void write(std::string& out, std::span<const LayoutValue> values) const;
    void write(std::string& out, std::initializer_list<LayoutValue> values) const {
        write(out, std::span<const LayoutValue>(values.begin(), values.size()));
    }
    // The same, returned as a string (convenient in tests and cold paths).
    std::string format(std::initializer_list<LayoutValue> values) const;

    // One parsed element; repeats are expanded, so a layout is a flat list.
    struct Item {
        enum class Op : unsigned char {
            Integer, Real, Hex, Logical, Text, FullText,  // take a value
            Literal, Skip, Column                         // take none
        };
        Op op;
        std::uint32_t width;   // field width (Literal: text length); Skip:
                               // positions; Column: 0-based column
        std::uint32_t digits;  // m of Iw.m and Zw.m, d of Fw.d
        std::uint32_t text;    // Literal: offset of its text in texts_
    };

private:
    std::vector<Item> items_;
    std::string texts_;            // the quoted texts, back to back
    bool takes_values_ = false;    // holds at least one value field
    std::size_t line_room_ = 0;    // blanks a line starts with, cut back at its end
};

// One field written on its own into the w characters at `field`, which the
// caller has filled with blanks: the same characters as a layout writes for
// the value in an Fw.d or an Iw field (w and d at most 255). For writers of
// lines of a fixed shape that must read exactly as their layout.
void put_real_field(char* field, std::uint32_t w, std::uint32_t d, double x);
void put_integer_field(char* field, std::uint32_t w, long long v);

// A free-format line: one blank, then the items in order, then '\n'.
// A text item is written unchanged (after one blank when it follows a
// number or logical); an integer is right-aligned in 12 characters, a real
// in 16 characters as the shortest text that reads back as the same
// single-precision value (the real is taken in single precision first;
// "inf", "-inf" and "nan" for the special values), a logical as a blank and
// T or F. A number as long as its field or longer gets one blank before it
// instead.
void append_free_format(std::string& out, std::initializer_list<LayoutValue> items);
std::string free_format(std::initializer_list<LayoutValue> items);

// Writes `text` to the stream and checks nothing: output errors surface
// at the final flush of the program.
void put(std::FILE* stream, std::string_view text);

}  // namespace sonde
