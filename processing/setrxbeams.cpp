/*
 * Fills the 2 x 8 receive-beam weight array for one station. A five-character, blank-padded code
 * picks a row of four weights from a fixed table, and that row is spread over the eight receivers
 * by odd or even receiver number. For JM91J the start time picks one of two rows, and inside fixed
 * time windows one or two receivers are then adjusted.
 */
#include "processing/setrxbeams.hpp"

#include <array>
#include <string>
#include <utility>

#include "records/misc_utils.hpp"

namespace sonde {

namespace {

using weight = std::complex<float>;

constexpr weight one{1.0f, 0.0f};
constexpr weight minus_one{-1.0f, 0.0f};
constexpr weight plus_i{0.0f, 1.0f};
constexpr weight minus_i{0.0f, -1.0f};
constexpr weight zero{0.0f, 0.0f};

// One station's weights: odd_ for receivers where isodd holds, even_ for the rest, each given for
// beam 1 (O) and beam 2 (X).
struct beam_row {
    std::string_view code;
    weight odd_o, odd_x, even_o, even_x;
};

// JM91J has two rows, chosen by the start time; the fallback row serves
// every code the table does not hold.
constexpr std::array<beam_row, 7> beam_table{{
    {"AA109", one, one, minus_one, one},
    {"BD840", one, one, minus_i, plus_i},
    {"KI100", one, one, plus_i, minus_i},
    {"SJJ18", minus_i, plus_i, one, one},
    {"TZJ2J", one, one, plus_i, minus_i},
    {"WI937", one, one, minus_i, plus_i},
    {"XX000", one, one, minus_i, plus_i},
}};
constexpr beam_row jm91j_late{"JM91J", one, one, minus_one, one};
constexpr beam_row jm91j_early{"JM91J", one, zero, zero, one};
constexpr beam_row fallback{"", minus_i, plus_i, one, one};

// JM91J's limits, 2009-01-08T07:00:00Z, 2009-03-10T05:59:59Z and
// 2008-11-20T06:59:59Z.
constexpr std::int32_t jm91j_row_change = 1231398000;
constexpr std::int32_t jm91j_rx5_flip_end = 1236664799;
constexpr std::int32_t jm91j_rx12_swap_end = 1227164399;

// JM91J is tested before the table, so the table never has to hold it. The late row applies only
// strictly after jm91j_row_change; that second itself still takes the early row. A code such as
// "JM91 " matches nothing and gets the fallback row.
const beam_row& row_for(std::string_view code, std::int32_t epoch) {
    if (code == "JM91J") return epoch > jm91j_row_change ? jm91j_late : jm91j_early;
    for (const beam_row& row : beam_table) {
        if (row.code == code) return row;
    }
    return fallback;
}

}  // namespace

void setrxbeams(std::string_view ursicode, const std::int32_t& epoch, rxbeam_array& rxbeam) {
    std::string code(ursicode.substr(0, 5));
    code.resize(5, ' ');
    const beam_row& row = row_for(code, epoch);

    for (std::int32_t r = 1; r <= 8; ++r) {
        const bool odd = isodd(r);
        rxbeam[0][r - 1] = odd ? row.odd_o : row.even_o;
        rxbeam[1][r - 1] = odd ? row.odd_x : row.even_x;
    }

    // Only JM91J gets the time-window adjustments; for every other code the fill above is the
    // result.
    if (code != "JM91J") return;
    if (epoch > jm91j_row_change) {
        if (epoch <= jm91j_rx5_flip_end) {
            // In the late row receiver 5 is odd and carries weight 1 in both beams, so inside the
            // window it becomes -1 in both.
            rxbeam[0][4] *= minus_one;
            rxbeam[1][4] *= minus_one;
        }
    } else if (epoch <= jm91j_rx12_swap_end) {
        // Example in the early row: receiver 1 (O 1, X 0) and receiver 2 (O 0, X 1) trade places,
        // so receiver 1 ends with O 0, X 1.
        std::swap(rxbeam[0][0], rxbeam[0][1]);
        std::swap(rxbeam[1][0], rxbeam[1][1]);
    }
}

}  // namespace sonde
