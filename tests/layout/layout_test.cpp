#include "layout/layout.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/output_capture.hpp"

namespace sonde {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One layout string, the values it formats and the text expected; several records appear inside
// expected joined by '\n', and only the final newline is left off.
struct Case {
    const char* layout;
    std::vector<LayoutValue> values;
    std::string expected;  // without the final '\n'
};

// Each case formats into a fresh empty string, because write appends rather than replaces; the
// layout text is streamed on failure so the failing case can be found.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string out;
        Layout(c.layout).write(out, c.values);
        EXPECT_EQ(out, c.expected + "\n") << c.layout;
    }
}

// Overflow fills the whole width with asterisks, and the minus sign counts in the width: Iw.m pads
// to m digits, so I3.3 of -5 needs "-005", four characters, and overflows. I4.0 of zero prints
// only blanks, while I4.0 of 5 still prints the digit. The I20 case shows the most negative long
// long keeps all 19 digits and its sign.
TEST(LayoutInteger, WidthsSignsAndMinimumDigits) {
    check({
        {"(I5)", {42}, "   42"},
        {"(I5)", {-42}, "  -42"},
        {"(I3)", {999}, "999"},
        {"(I3)", {1000}, "***"},
        {"(I2)", {-5}, "-5"},
        {"(I1)", {-5}, "*"},
        {"(I4.3)", {-5}, "-005"},
        {"(I3.3)", {-5}, "***"},
        {"(I4.2)", {7}, "  07"},
        {"(I2.2)", {0}, "00"},
        {"(I4)", {0}, "   0"},
        {"(I4.0)", {0}, "    "},
        {"(I4.0)", {5}, "   5"},
        {"(I20)", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
    });
}

// F fields round the exact binary value, not its shortest decimal text, with ties going to the
// even digit: 0.125 is exact and rounds to 0.12, and 0.375 rounds to 0.38. With no decimals the
// point is still written, so 2.5 and 1.5 both give "2.".
TEST(LayoutReal, RoundsTheExactBinaryValueTiesToEven) {
    check({
        {"(F8.2)", {0.125}, "    0.12"},
        {"(F8.2)", {0.375}, "    0.38"},
        {"(F8.2)", {-0.125}, "   -0.12"},
        {"(F8.2)", {2.675}, "    2.67"},   // 2.67499999999999982236431605997495353221893310546875
        {"(F5.0)", {2.5}, "   2."},
        {"(F5.0)", {1.5}, "   2."},
        {"(F5.0)", {0.5}, "   0."},
        {"(F20.17)", {0.1}, " 0.10000000000000001"},  // 0.1000000000000000055511...
        {"(F8.3)", {2.07}, "   2.070"},
        {"(F12.5)", {1.5f}, "     1.50000"},
        {"(F8.2)", {5e-324}, "    0.00"},
        {"(F6.1)", {3}, "   3.0"},  // an integer in an F field is converted
    });
}

TEST(LayoutReal, OverflowLeadingZeroAndSign) {
    check({
        {"(F6.3)", {9.9996}, "10.000"},
        {"(F5.3)", {9.9996}, "*****"},
        {"(F12.5)", {1e10}, "************"},
        {"(F4.2)", {0.5}, "0.50"},
        {"(F3.2)", {0.5}, ".50"},
        {"(F2.2)", {0.0}, "**"},
        {"(F4.2)", {-0.5}, "-.50"},
        {"(F3.2)", {-0.5}, "***"},
        {"(F8.2)", {-0.0}, "   -0.00"},
        {"(F8.2)", {-0.001}, "   -0.00"},
        {"(F4.2)", {-0.001}, "-.00"},
        {"(F3.2)", {-0.001}, "***"},
        {"(F5.0)", {0.4}, "   0."},
        {"(F5.0)", {-0.4}, "  -0."},
        {"(F2.0)", {0.0}, "0."},
        {"(F1.0)", {0.0}, "*"},  // without decimals the zero is needed
    });
}

// The digits go past what a 64-bit integer holds: 1e20 has 21 integer digits, and with ".00" it
// needs 24 characters, so F23.2 overflows while F30.2 pads it with six blanks.
TEST(LayoutReal, BeyondSixtyFourBitsOfDigits) {
    check({
        {"(F30.2)", {1e20}, "      100000000000000000000.00"},
        {"(F23.2)", {1e20}, "***********************"},
        {"(F32.30)", {0.5}, "0.500000000000000000000000000000"},
        {"(F31.30)", {0.5}, ".500000000000000000000000000000"},
        {"(F255.2)", {1e300}, std::string(255, '*')},
    });
}

// NaN and Infinity are right-justified, and Infinity falls back to Inf (with its sign) when the
// whole word does not fit: "Infinity" fills F8.2 exactly, while F7.2 gets "    Inf". When even the
// short form does not fit, the field is all asterisks.
TEST(LayoutReal, NanAndInfinity) {
    check({
        {"(F8.2)", {nan}, "     NaN"},
        {"(F3.1)", {nan}, "NaN"},
        {"(F2.1)", {nan}, "**"},
        {"(F9.2)", {inf}, " Infinity"},
        {"(F8.2)", {inf}, "Infinity"},
        {"(F7.2)", {inf}, "    Inf"},
        {"(F3.1)", {inf}, "Inf"},
        {"(F2.1)", {inf}, "**"},
        {"(F10.2)", {-inf}, " -Infinity"},
        {"(F9.2)", {-inf}, "-Infinity"},
        {"(F8.2)", {-inf}, "    -Inf"},
        {"(F4.1)", {-inf}, "-Inf"},
        {"(F3.1)", {-inf}, "***"},
    });
}

// F fields must agree with the correctly rounded digits of std::to_chars,
// for values of single and of double precision, in short and wide fields,
// including exact ties (multiples of powers of 2).
TEST(LayoutReal, AgreesWithCorrectlyRoundedDigits) {
    // A fixed seed makes every failing value reproducible.
    std::mt19937_64 random(12345);
    // The expected field is the fixed digits of to_chars at the given precision, with a bare point
    // added for zero decimals, right-justified. The ASSERT_LE confirms the value was drawn small
    // enough that no overflow or zero-dropping rule applies.
    auto expect_digits = [](double x, int width, int decimals) {
        char buf[64];
        auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals).ptr;
        std::string digits(buf, end);
        if (decimals == 0) digits += '.';
        std::string layout = "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
        ASSERT_LE(digits.size(), static_cast<std::size_t>(width));
        ASSERT_EQ(Layout(layout).format({x}), std::string(width - digits.size(), ' ') + digits + "\n")
            << layout << ' ' << x;
    };
    // Drops NaN, the infinities and magnitudes too large for the field width chosen below.
    auto below = [](double x, double limit) { return std::isfinite(x) && std::fabs(x) < limit; };
    for (int i = 0; i < 20000; ++i) {
        auto bits = random();
        int decimals = static_cast<int>(bits % 9);
        // The top 20 bits minus 524288 give an integer in [-524288, 524287], which is scaled by 2
        // to the power -(0..23). This yields an exact binary fraction, which often sits exactly
        // halfway between two decimal roundings.
        double tie = std::ldexp(static_cast<double>(bits >> 44) - 524288.0, -static_cast<int>(bits % 24));
        // Reinterpreting 32 bits gives every kind of float, including subnormals, infinities and
        // NaN; below filters out the last two.
        double single = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 11));
        double full = std::bit_cast<double>(random());
        for (double x : {tie, single, full}) {
            // Width 16 holds any magnitude under 1e6 with up to 8 decimals: sign, six digits,
            // point and eight decimals make 16.
            if (below(x, 1e6)) expect_digits(x, 16, decimals);
            // Width 40 with decimals + 3 (up to 11) holds magnitudes under 1e15: sign, 15 digits,
            // point and 11 decimals make 28.
            if (below(x, 1e15)) expect_digits(x, 40, decimals + 3);
        }
    }
}

// The field rules on top of the correctly rounded digits, for floats in
// narrow fields: the zero before the point goes when the text is one
// character too long, asterisks when it is still too long. Values are
// drawn near the edges: ties k/8 and k/16, small negatives that round to
// zero, and magnitudes around the largest that fit.
TEST(LayoutReal, NarrowFieldsFollowTheFieldRules) {
    std::mt19937_64 random(2468);
    // This builds the expected narrow field from the correctly rounded digits plus the two field
    // rules, so the real output must match it character for character.
    auto field = [](float x, int width, int decimals) {
        char buf[64];
        auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(x), std::chars_format::fixed,
                                 decimals).ptr;
        std::string text(buf, end);
        if (decimals == 0) text += '.';
        auto w = static_cast<std::size_t>(width);
        std::size_t zero = text[0] == '-' ? 1 : 0;  // where a lone zero before the point would be
        // The zero goes only when the text is exactly one character too long and has decimals. A
        // text two characters too long falls through to asterisks, and so does an F w.0 field, as
        // in the F1.0 case.
        if (text.size() == w + 1 && decimals > 0 && text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
        if (text.size() > w) return std::string(w, '*');
        return std::string(w - text.size(), ' ') + text;
    };
    for (int i = 0; i < 50000; ++i) {
        auto bits = random();
        int decimals = static_cast<int>(bits % 8);
        // Widths run from decimals + 2 to decimals + 9, so some fields are barely wide enough and
        // others have room.
        int width = decimals + 2 + static_cast<int>((bits >> 3) % 8);
        // The integer part has width - decimals - 1 characters before the point, so for F6.2, top
        // is 1000; a value such as 999.996 rounds to 1000.00 and no longer fits.
        double top = std::pow(10.0, width - decimals - 1);  // where the integer part stops fitting
        float x = 0;
        switch ((bits >> 6) % 4) {
        // k/8 for k in -1000..1000, giving exact ties at two decimals, such as 0.125.
        case 0: x = static_cast<float>(static_cast<int>((bits >> 8) % 2001) - 1000) / 8.0f; break;
        case 1: x = static_cast<float>(static_cast<int>((bits >> 8) % 2001) - 1000) / 16.0f; break;
        // The value is -m times 2 to the power -(10..29) with m below 1000; many of these round to
        // a negative zero such as "-0.00".
        case 2: x = -std::ldexp(static_cast<float>((bits >> 8) % 1000), -static_cast<int>(10 + (bits >> 20) % 20)); break;
        // The value is 0.9 to 1.1 times top, with a random sign, so that it straddles the largest
        // magnitude that still fits.
        default: x = static_cast<float>(top * (0.9 + 0.2 * static_cast<double>((bits >> 8) % 100000) / 1e5)) *
                     ((bits >> 40) % 2 ? 1.0f : -1.0f);
        }
        std::string layout = "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
        ASSERT_EQ(Layout(layout).format({x}), field(x, width, decimals) + "\n") << layout << ' ' << x;
    }
}

TEST(LayoutInteger, AgreesWithDecimalDigits) {
    std::mt19937_64 random(6789);
    for (int i = 0; i < 20000; ++i) {
        // An arithmetic right shift by 0..63 spreads the values over every digit count, from 0 and
        // -1 up to the full 64-bit range.
        long long v = static_cast<long long>(random()) >> (random() % 64);
        char buf[32];
        std::string digits(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        // I16 overflows for the longest values, while I24 always fits, since a long long has at
        // most 20 characters with its sign.
        ASSERT_EQ(Layout("(I16,I24)").format({v, v}),
                  (digits.size() <= 16 ? std::string(16 - digits.size(), ' ') + digits : std::string(16, '*')) +
                      std::string(24 - digits.size(), ' ') + digits + "\n")
            << v;
    }
}

TEST(LayoutOtherFields, HexLogicalText) {
    check({
        {"(Z8.8)", {-1}, "FFFFFFFF"},
        {"(Z8.8)", {-2}, "FFFFFFFE"},
        {"(Z8.8)", {4294967295LL}, "FFFFFFFF"},
        {"(Z8.8)", {0xDEADBEEFu}, "DEADBEEF"},
        {"(Z8.8,I21)", {0xFFFFFFFFFFFFFFFFull, 18446744073709551615ull}, "FFFFFFFF                   -1"},
        {"(Z8.8)", {0x1234abcd}, "1234ABCD"},
        {"(Z8.8)", {0}, "00000000"},
        {"(Z4)", {255}, "  FF"},
        {"(Z4.3)", {10}, " 00A"},
        {"(Z2)", {256}, "**"},
        {"(Z4.0)", {0}, "    "},
        {"(L5)", {true}, "    T"},
        {"(L1)", {false}, "F"},
        {"(A7)", {"abc"}, "    abc"},
        {"(A3)", {"abcdef"}, "abc"},
        {"(A3)", {""}, "   "},
        {"(A)", {"ab cd "}, "ab cd "},
        {"(A,A)", {"ab", std::string("cd")}, "abcd"},
        {"(A,A2,'|')", {std::string_view(), std::string_view()}, "  |"},
    });
}

TEST(LayoutOtherFields, ValueOfAnotherKind) {
    check({
        {"(I5)", {2.5}, "    3"},
        {"(I5)", {-2.5}, "   -3"},
        {"(Z8.8)", {-1.0}, "FFFFFFFF"},
        {"(I5)", {nan}, "*****"},
        {"(I5)", {1e19}, "*****"},
        {"(I5)", {"12"}, "*****"},
        {"(I5)", {true}, "*****"},
        {"(F5.1)", {true}, "*****"},
        {"(L3)", {1}, "***"},
        {"(A4)", {5}, "****"},
        {"('<',A,'>')", {5}, "<*>"},
    });
}

// T moves to an absolute 1-based column and later text overwrites what is there, while nX moves
// right from the current column. Blanks appear only up to text written after a move, so trailing
// moves are dropped unless something follows them, even an empty literal. When the layout is
// reused, each pass starts a new line.
TEST(LayoutPositions, TabsSkipsAndTrailingPositions) {
    check({
        {"('abcdef',T2,'X')", {}, "aXcdef"},
        {"('ab',T10,'X',T4,'Y',3X,'Z')", {}, "ab Y   Z X"},
        {"('abcdef',T3,2X,'Z')", {}, "abcdZf"},
        {"('ab',5X)", {}, "ab"},
        {"('ab',T20)", {}, "ab"},
        {"(X,'a')", {}, " a"},
        {"('ab',T5,'')", {}, "ab  "},
        {"(A,T10,A,T3,A)", {"ab", "", "Z"}, "abZ      "},
        {"('abc',T2,5X,'d')", {}, "abc   d"},
        {"('#',1X,A)", {""}, "# "},
        {"('#',1X,A)", {}, "#"},
        {"('#',1X,A,T31,A)", {"label", ""}, "# label" + std::string(23, ' ')},
        {"('#',1X,A,T31,I12)", {"x", 5}, "# x" + std::string(27, ' ') + std::string(11, ' ') + "5"},
        {"('#',1X,A,T33,'0x',Z8.8)", {"lbl", 255}, "# lbl" + std::string(27, ' ') + "0x000000FF"},
        {"('#',1X,A,T31,8(1X,Z8.8))", {"s", 1, -1}, "# s" + std::string(27, ' ') + " 00000001 FFFFFFFF"},
        {"('x',I2,1X)", {1, 2}, "x 1\nx 2"},
    });
}

// Output stops at the first data field that has no value, but the literals before it are still
// written. Leftover values restart the whole layout on a new line: in the last case, "e" lands in
// the leading A and not in the I2 of the final group. A layout with no data fields writes once and
// ignores the values.
TEST(LayoutValues, RunningOutAndOutrunning) {
    check({
        {"(2I3)", {1, 2, 3}, "  1  2\n  3"},
        {"('<',I2,'>')", {}, "<"},
        {"('<',I2,'>')", {1}, "< 1>"},
        {"('<',I2,'>')", {1, 2}, "< 1>\n< 2>"},
        {"('<',I2,'>',2X,'|',I2)", {1}, "< 1>  |"},
        {"('abc')", {1, 2}, "abc"},
        {"()", {}, ""},
        {"(A,I2,A,2(I2,A))", {"a", 1, "b", 2, "c", 3, "d", "e"}, "a 1b 2c 3d\ne"},
    });
}

// Layouts in the form the program uses: blanks inside the layout and lowercase letters are
// accepted, and a comma may be left out between a literal and a field. Both quote styles are
// allowed, and a doubled quote inside a literal stands for one quote character.
TEST(LayoutValues, LayoutsOfTheSystem) {
    // The seven 0.5f values are singles widened without loss, so 8F8.2 prints them as 0.50.
    std::vector<LayoutValue> row = {1, 2, 1.5, 2.5, 3.5, 4.5, 5.25};
    for (int k = 0; k < 7; ++k) row.push_back(0.5f);
    std::string row_line = "       1       2      1.50000     2.50000     3.50000     4.50000    5.25";
    for (int k = 0; k < 7; ++k) row_line += "    0.50";
    check({
        {"(2I8,1X,4F12.5, F8.2, 8F8.2)", row, row_line},
        {"(I4.4,'-',I2.2,'-',I2.2,'T',I2.2,':',I2.2,':',I2.2,'Z')", {2024, 3, 7, 9, 5, 1},
         "2024-03-07T09:05:01Z"},
        {"('TM',I2.2,'S',I2.2)", {125 / 60, 125 % 60}, "TM02S05"},
        {"('ionogram.'A5,'_',I4.4,I3.3,3I2.2)", {"AB123", 2024, 7, 1, 2, 3},
         "ionogram.AB123_2024007010203"},
        {"(A,F8.3)", {"Version: ", 2.07}, "Version:    2.070"},
        {"(F10.3)", {-33.95f}, "   -33.950"},
        {"('#',1X,I5,' ( ',F5.2,', ',F5.2,' )')", {3, 1.5, -0.25}, "#     3 (  1.50, -0.25 )"},
        {"(\"Generated by sondeproc version \",F5.3, \" at \",A)", {2.07, "now"},
         "Generated by sondeproc version 2.070 at now"},
        {"( 2 i3 , 1 x , f 5 . 1 )", {1, 2, 0.25}, "  1  2   0.2"},
        {"('it''s',\" a \"\"b\"\"\")", {}, "it's a \"b\""},
    });
}

TEST(LayoutValues, NestedGroupsWithRepeatCounts) {
    // '#', titles ending in columns 6, 13, 20, 32, 46 and 58, then per
    // receiver I, Q, M and P with its digit in fields of 13, 13, 10 and 10.
    std::vector<LayoutValue> titles = {"PRI", "Rgt", "Ascan", "UT_Time", "dt", "Freq"};
    std::string header = "#  PRI    Rgt  Ascan     UT_Time            dt        Freq";
    const char* letters[] = {"I", "Q", "M", "P"};
    for (int k = 1; k <= 8; ++k) {
        for (int j = 0; j < 4; ++j) {
            titles.push_back(letters[j]);
            titles.push_back(k);
            header += std::string(j < 2 ? 11 : 8, ' ') + letters[j] + std::to_string(k);
        }
    }
    // 1 for '#', plus 5 + 14 + 12 + 14 + 12 = 57 for the titles, plus 8 times (2 × 13 + 2 × 10) =
    // 368 for the receivers, gives 426.
    ASSERT_EQ(header.size(), 426u);
    check({{"('#',A5,2A7,A12,A14,A12,8(2(11X,A1,I1),2(8X,A1,I1)))", titles, header}});

    std::vector<LayoutValue> pair;
    std::string expected;
    for (int g = 0; g < 2; ++g) {
        // The boolean is true in the first pass and false in the second, so the L5 field shows T
        // and then F.
        for (LayoutValue v : std::vector<LayoutValue>{1, 2, g == 0, 3, 4, 0.5, 1.5, 2.5, 3.5, -4.5}) pair.push_back(v);
        expected += "    1    2" + std::string(4, ' ') + (g == 0 ? "T" : "F") + "    3    4" +
                    "     0.5     1.5     2.5     3.5    -4.5";
    }
    // Each pass is 5 × 5 = 25 for the integer and logical fields plus 5 × 8 = 40 for the reals, so
    // two passes give 130.
    ASSERT_EQ(expected.size(), 130u);
    check({{"(2(2I5, L5, 2I5, 5F8.1))", pair, expected}});
}

TEST(LayoutParse, MalformedLayoutsAreRefused) {
    const char* bad[] = {
        "", "I5", "(I5", "(I5))", "(I5) x", "(Q5)", "(F8)", "(F8.)", "(I)", "(L)", "(I0)",
        "(0X)", "(T0)", "(T)", "(3T5)", "(3'a')", "('abc)", "(2(I3)", "(0(I3))", "(I256)",
        "(F8.256)", "(65536X)", "(9999(9999(I1)))", "(,", "(A5.2)",
        "(((((((((((((((((((((((((((((((((((I1)))))))))))))))))))))))))))))))))))",
    };
    for (const char* layout : bad) EXPECT_THROW(Layout{layout}, std::invalid_argument) << layout;
}

// write keeps what the string already holds, and each value that reuses the layout adds its own
// line.
TEST(LayoutWrite, AppendsToWhatTheStringHolds) {
    Layout layout("(I3)");
    std::string out = "x\n";
    layout.write(out, {1, 2});
    layout.write(out, {3});
    EXPECT_EQ(out, "x\n  1\n  2\n  3\n");
}

// free_format starts each record with one blank. Strings are written as they are; integers are
// right-justified in 12 columns and reals in 16, with longer values taking the room they need.
// Booleans appear as T or F, each preceded by a blank, and a string that follows a number or a
// boolean also gets a blank before it.
TEST(FreeFormat, ItemsFieldsAndSeparators) {
    struct FreeCase {
        std::string got;
        std::string expected;
    };
    const FreeCase cases[] = {
        {free_format({"Hello"}), " Hello\n"},
        {free_format({" lead"}), "  lead\n"},
        {free_format({}), " \n"},
        {free_format({"a", "b"}), " ab\n"},
        {free_format({"a", 5, "b"}), " a" + std::string(11, ' ') + "5 b\n"},
        {free_format({-42}), " " + std::string(9, ' ') + "-42\n"},
        {free_format({-1234567890123LL}), "  -1234567890123\n"},
        {free_format({1.5f}), " " + std::string(13, ' ') + "1.5\n"},
        {free_format({0.1}), " " + std::string(13, ' ') + "0.1\n"},
        {free_format({1e10f}), " " + std::string(11, ' ') + "1e+10\n"},
        {free_format({1e300}), " " + std::string(13, ' ') + "inf\n"},
        {free_format({true, false}), "  T F\n"},
        {free_format({"x", true, "y"}), " x T y\n"},
        {free_format({5, true}), " " + std::string(11, ' ') + "5 T\n"},
    };
    for (const FreeCase& c : cases) EXPECT_EQ(c.got, c.expected);

    std::string out = "a\n";
    append_free_format(out, {"b"});
    EXPECT_EQ(out, "a\n b\n");
}

TEST(Put, WritesTheWholeText) {
    // The embedded NUL shows that put writes the full length of the string, not just the bytes up
    // to the first zero.
    const std::string text("a\0b\n", 4);
    EXPECT_EQ(fixture::text_written([&](std::FILE* f) { put(f, text); }), text);
}

}  // namespace
}  // namespace sonde
