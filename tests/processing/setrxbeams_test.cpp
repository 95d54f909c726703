/*
 * Checks setrxbeams, which fills an rxbeam_array from a station code and an epoch. The array has
 * two rows, 0 and 1, compared here against the o and x weights, and one column for each of
 * receivers 1 to 8. Each beam_case gives one weight pair for odd receivers and one for even
 * receivers, plus exceptions for single receivers. expect_beams expands a case into the eight
 * expected pairs and compares every element. The table test runs each case on a new array. Two
 * further tests cover how the code's length counts and that a second call replaces every weight.
 */
#include "processing/setrxbeams.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonde {
namespace {

using weight = std::complex<float>;
// Only unit values and zero occur, and these are exact in float, so expect_beams can compare with
// EXPECT_EQ and no tolerance.
const weight one{1, 0}, minus_one{-1, 0}, plus_i{0, 1}, minus_i{0, -1}, zero{0, 0};

// Replaces the odd/even pattern for the one receiver it names.
struct receiver_weight {
    int receiver;  // from 1
    weight o, x;
};

// One expected result. code and epoch are the inputs, odd_* serve receivers 1, 3, 5 and 7, even_*
// serve 2, 4, 6 and 8, and exceptions override single receivers.
struct beam_case {
    std::string code;
    std::int32_t epoch;
    weight odd_o, odd_x, even_o, even_x;
    std::vector<receiver_weight> exceptions;
};

// Each receiver first takes the weights for its parity, then those of any exception naming it,
// with the last matching exception winning. For example, JM91J at 1231398001 gives receiver 5 (-1,
// -1) in place of the odd (1, 1). Row 0 is checked against o and row 1 against x, at column r - 1.
void expect_beams(const rxbeam_array& rxbeam, const beam_case& c) {
    for (int r = 1; r <= 8; ++r) {
        SCOPED_TRACE("receiver " + std::to_string(r));
        weight o = r % 2 == 1 ? c.odd_o : c.even_o;
        weight x = r % 2 == 1 ? c.odd_x : c.even_x;
        for (const receiver_weight& e : c.exceptions) {
            if (e.receiver == r) o = e.o, x = e.x;
        }
        EXPECT_EQ(rxbeam[0][r - 1], o);
        EXPECT_EQ(rxbeam[1][r - 1], x);
    }
}

TEST(SetRxBeams, WeightsByStationAndStartTime) {
    const beam_case cases[] = {
        {"AA109", 0, one, one, minus_one, one, {}},
        {"BD840", 0, one, one, minus_i, plus_i, {}},
        {"KI100", 0, one, one, plus_i, minus_i, {}},
        {"SJJ18", 0, minus_i, plus_i, one, one, {}},
        {"TZJ2J", 0, one, one, plus_i, minus_i, {}},
        {"WI937", 0, one, one, minus_i, plus_i, {}},
        {"XX000", 0, one, one, minus_i, plus_i, {}},
        // Codes the table does not hold, a known code in other letter case,
        // and codes that only other station tables know take the last row.
        {"ZZ999", 0, minus_i, plus_i, one, one, {}},
        {"aa109", 0, minus_i, plus_i, one, one, {}},
        {"HAJ45", 0, minus_i, plus_i, one, one, {}},
        {"PM91J", 0, minus_i, plus_i, one, one, {}},
        {"PM91K", 0, minus_i, plus_i, one, one, {}},
        {"jm91j", 1231398001, minus_i, plus_i, one, one, {}},
        // JM91J after 2009-01-08T07:00:00Z, receiver 5 reversed up to
        // 2009-03-10T05:59:59Z.
        {"JM91J", 1231398001, one, one, minus_one, one, {{5, minus_one, minus_one}}},
        {"JM91J", 1236664799, one, one, minus_one, one, {{5, minus_one, minus_one}}},
        {"JM91J", 1236664800, one, one, minus_one, one, {}},
        // Up to 2009-01-08T07:00:00Z, receivers 1 and 2 exchanged up to
        // 2008-11-20T06:59:59Z.
        {"JM91J", 1231398000, one, zero, zero, one, {}},
        {"JM91J", 1227164400, one, zero, zero, one, {}},
        {"JM91J", 1227164399, one, zero, zero, one, {{1, zero, one}, {2, one, zero}}},
        {"JM91J", 0, one, zero, zero, one, {{1, zero, one}, {2, one, zero}}},
    };
    // A new array for each case, so nothing carries over from the case before, and the trace names
    // code and epoch on failure.
    for (const beam_case& c : cases) {
        SCOPED_TRACE(c.code + " " + std::to_string(c.epoch));
        rxbeam_array rxbeam;
        setrxbeams(c.code, c.epoch, rxbeam);
        expect_beams(rxbeam, c);
    }
}

TEST(SetRxBeams, CodeIsFiveCharactersBlankPadded) {
    rxbeam_array rxbeam;
    setrxbeams("AA10", 0, rxbeam);  // "AA10 " is no station of the table
    expect_beams(rxbeam, {"", 0, minus_i, plus_i, one, one, {}});
    // Seven characters ending in two NULs: only the first five count, so this matches AA109 and
    // gets its weights.
    setrxbeams(std::string_view("AA109\0\0", 7), 0, rxbeam);
    expect_beams(rxbeam, {"", 0, one, one, minus_one, one, {}});
}

// JM91J at epoch 0 leaves zeros and swapped receivers 1 and 2. The KI100 call must overwrite all
// of these, the exceptions included.
TEST(SetRxBeams, SecondCallOverwritesEveryWeight) {
    rxbeam_array rxbeam;
    setrxbeams("JM91J", 0, rxbeam);
    setrxbeams("KI100", 0, rxbeam);
    expect_beams(rxbeam, {"", 0, one, one, plus_i, minus_i, {}});
}

}  // namespace
}  // namespace sonde
