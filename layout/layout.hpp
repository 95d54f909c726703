// Fixed-width output layouts in the Fortran edit-descriptor notation the
// system defines its lines with, e.g. "(2I8,1X,4F12.5, F8.2, 8F8.2)".
// A layout is parsed once and then applied to values many times.
//
// Elements: Iw, Iw.m, Fw.d, Aw, A, Lw, Zw.m, nX, Tc, quoted texts ('..' or
// ".."), repeat counts before a field or a parenthesised group, commas as
// separators. Values are taken in order; when they run out the line ends at
// the next field that needs one (quoted texts before it are still written);
// when they outrun the layout, the line ends and the layout restarts from its
// beginning on a new line. X and T take effect only when something is written
// after them, so no line ends in blanks left by a position. A number too
// wide for its field fills the field with asterisks.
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

    struct Item;  // parsed element; defined in layout.cpp

private:
    std::vector<Item> items_;
};

// A free-format line: one blank, then the items in order, then '\n'.
// A text item is written unchanged (after one blank when it follows a
// number or logical); an integer is right-aligned in 12 characters, a real
// in 16 characters as the shortest text that reads back as the same
// single-precision value, a logical as a blank and T or F.
void append_free_format(std::string& out, std::initializer_list<LayoutValue> items);
std::string free_format(std::initializer_list<LayoutValue> items);

// Writes `text` to the stream and checks nothing: output errors surface
// at the final flush of the program.
void put(std::FILE* stream, std::string_view text);

}  // namespace sonde
