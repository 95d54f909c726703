/*
 * Prints the sounding configuration table as '#'-prefixed text lines. dumpsct walks the
 * sct_members description in order. Whenever the section part of a member's path changes, it
 * writes a separator and an upper-case section title. Each member is then printed either through
 * its entry in specials or, for a scalar, a text or a short monitor status array, as one plain
 * line. A static_assert checks at compile time that every array member has a special entry, and
 * all output is gathered in one string and handed to put at the end.
 */
#include "records/dumpsct.hpp"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "records/dump_lines.hpp"
#include "records/sct_members.hpp"

namespace sonde {

namespace {

using dump::table_rows;
using Dumper = void (*)(std::string&, const sct&);

// Row layouts of the tables printed by the special dumpers, built once on first use through
// tables().
struct TableLayouts {
    Layout antenna_header{"('#',1X,A32,2A24,A12,A18)"};
    Layout antenna_row{"('#',1X,A32,6F8.2,F12.2, F18.2)"};
    Layout drive_band_header{"('#',1X,3A20)"};
    Layout drive_band_row{"('#',1X,3F20.6)"};
    Layout baud_row{"('#',1X,I5,' ( ',F5.2,', ',F5.2,' )')"};
    Layout base_row{"('#',1X,I5,1X,F14.6)"};
    Layout drive_level_row{"('#',1X,I5,1X,F5.1)"};
    Layout integer_row{"('#',1X,I5,1X,I5)"};
};

const TableLayouts& tables() {
    static const TableLayouts layouts;
    return layouts;
}

// Trims trailing blanks over all N characters of the array, so the text need not be
// NUL-terminated; any NUL stays in the result.
template <std::size_t N>
std::string_view text_of(const char (&text)[N]) {
    return dump::trimmed(text, N);
}

void magic(std::string& out, const sct& t) { dump::hex(out, "sct.magic:", t.magic); }

void ursi_id(std::string& out, const sct& t) {
    dump::station_code(out, "sct.station.ursi_id", text_of(t.station.ursi_id));
}

// One row per receive antenna: type, position and direction vectors, height and cable length. An
// rx_count of 0 or less still prints row 0, and a count above 32 prints 32 rows.
void receive_antennas(std::string& out, const sct& t) {
    const sct_station& s = t.station;
    dump::title(out, "sct.station.");
    tables().antenna_header.write(out, {"rx_antenna_type", "rx_position X Y Z",
                                        "rx_direction X Y Z", "rx_height", "rx_cable_length"});
    for (std::int32_t i = 0; i < table_rows(s.rx_count, 32); ++i) {
        const float* p = s.rx_position[i];
        const float* d = s.rx_direction[i];
        tables().antenna_row.write(out, {text_of(s.rx_antenna_type[i]), p[0], p[1], p[2],
                                         d[0], d[1], d[2], s.rx_height[i],
                                         s.rx_cable_length[i]});
    }
}

// Prints the transmit antenna type and the three tx_vector components on one row of the antenna
// layout, with no header line.
void transmit_antenna(std::string& out, const sct& t) {
    const sct_station& s = t.station;
    dump::title(out, "sct.station.tx_vector");
    tables().antenna_row.write(out, {text_of(s.tx_antenna_type), s.tx_vector[0], s.tx_vector[1],
                                     s.tx_vector[2]});
}

// Each drive band's bounds pair and its attenuation share one row, up to 64 rows.
void drive_bands(std::string& out, const sct& t) {
    const sct_station& s = t.station;
    dump::title(out, "sct.station.");
    tables().drive_band_header.write(out,
                                     {"drive_band_bounds", "drive_band_bounds", "drive_band_atten"});
    for (std::int32_t i = 0; i < table_rows(s.drive_band_count, 64); ++i) {
        tables().drive_band_row.write(out, {s.drive_band_bounds[i][0], s.drive_band_bounds[i][1],
                                            s.drive_band_atten[i]});
    }
}

void bauds(std::string& out, std::string_view title, const std::complex<float>* baud,
           std::int32_t count) {
    dump::title(out, title);
    // Rows are numbered from 1 and show the real and imaginary part of each baud; the count is
    // held to between 1 and 1024 rows.
    for (std::int32_t i = 0; i < table_rows(count, 1024); ++i) {
        tables().baud_row.write(out, {i + 1, baud[i].real(), baud[i].imag()});
    }
}

void data_bauds(std::string& out, const sct& t) {
    bauds(out, "sct.timing.data_baud", t.timing.data_baud, t.timing.data_baud_count);
}

void cal_bauds(std::string& out, const sct& t) {
    bauds(out, "sct.timing.cal_baud", t.timing.cal_baud, t.timing.cal_baud_count);
}

// A numbered row per element: i and the element, in the row layout given.
template <typename T>
void numbered_rows(std::string& out, const Layout& row, std::string_view title, const T* values,
                   std::int32_t count, std::int32_t cap) {
    dump::title(out, title);
    // Numbering starts at 1. A count of 0 still prints one row, showing element 0.
    for (std::int32_t i = 0; i < table_rows(count, cap); ++i) row.write(out, {i + 1, values[i]});
}

void base_frequencies(std::string& out, const sct& t) {
    numbered_rows(out, tables().base_row, "sct.frequency.base_table", t.frequency.base_table,
                  t.frequency.base_steps, 8192);
}

void pulse_pattern(std::string& out, const sct& t) {
    numbered_rows(out, tables().integer_row, "sct.frequency.pulse_pattern",
                  t.frequency.pulse_pattern, t.frequency.pulse_count, 256);
}

void drive_levels(std::string& out, const sct& t) {
    // The drive level table is sized by the base frequency step count, with the same count and cap
    // as base_table.
    numbered_rows(out, tables().drive_level_row, "sct.frequency.drive_table",
                  t.frequency.drive_table, t.frequency.base_steps, 8192);
}

void receiver_map(std::string& out, const sct& t) {
    numbered_rows(out, tables().integer_row, "sct.receiver.rx_map", t.receiver.rx_map,
                  t.receiver.rx_chan, 16);
}

void receiver_coefficients(std::string& out, const sct& t) {
    numbered_rows(out, tables().integer_row, "sct.receiver.coefficients",
                  t.receiver.coefficients, t.receiver.rcf_taps, 160);
}

// Only the first 160 of the 256 stored coefficients are listed.
void exciter_coefficients(std::string& out, const sct& t) {
    numbered_rows(out, tables().integer_row, "sct.exciter.coefficients", t.exciter.coefficients,
                  t.exciter.rcf_taps, 160);
}

// Members whose line is not the plain one of their kind. A null dumper marks
// a member that is not listed, or is listed in another member's table.
struct Special {
    std::string_view path;
    Dumper dump;
};

// The order here does not matter: dumpsct follows sct_members and looks each path up by name.
constexpr std::array specials = std::to_array<Special>({
    {"sct.magic", magic},
    {"sct.decimation_method", nullptr},
    {"sct.decimation_threshold", nullptr},
    {"sct.station.ursi_id", ursi_id},
    {"sct.station.rx_antenna_type", receive_antennas},
    {"sct.station.rx_position", nullptr},
    {"sct.station.rx_direction", nullptr},
    {"sct.station.rx_height", nullptr},
    {"sct.station.rx_cable_length", nullptr},
    {"sct.station.tx_antenna_type", nullptr},
    {"sct.station.tx_vector", transmit_antenna},
    {"sct.station.drive_band_bounds", drive_bands},
    {"sct.station.drive_band_atten", nullptr},
    {"sct.timing.data_baud", data_bauds},
    {"sct.timing.cal_baud", cal_bauds},
    {"sct.frequency.base_table", base_frequencies},
    {"sct.frequency.pulse_pattern", pulse_pattern},
    {"sct.frequency.drive_table", drive_levels},
    {"sct.receiver.rx_map", receiver_map},
    {"sct.receiver.coefficients", receiver_coefficients},
    {"sct.receiver.analog_delay", nullptr},
    {"sct.exciter.coefficients", exciter_coefficients},
    {"sct.exciter.analog_delay", nullptr},
});

// A linear search, constexpr so that the static_assert below can run it at compile time. A result
// of nullptr means the member prints as a plain line.
constexpr const Special* special_of(std::string_view path) {
    for (const Special& s : specials) {
        if (s.path == path) return &s;
    }
    return nullptr;
}

// The section of a member: "station" of "sct.station.rx_name", empty for
// the general part.
constexpr std::string_view section_of(std::string_view path) {
    // Drops the first part up to its dot. "sct.magic" leaves "magic", which has no further dot, so
    // the section is empty; "sct.station.rx_name" leaves "station.rx_name" and gives "station".
    const std::string_view rest = path.substr(path.find('.') + 1);
    const std::size_t dot = rest.find('.');
    return dot == std::string_view::npos ? std::string_view{} : rest.substr(0, dot);
}

// Plain lines show one scalar or text; the only plain arrays are the
// monitor's status words, at most 8 to a line.
constexpr std::size_t status_words_per_line = 8;
// A member is plain when it has one element, or when it is an Int32 array of the monitor section
// with at most 8 elements; any other member needs a specials entry. This limit matches
// plain_line's 8-word buffer, and adding an array member without an entry stops the build.
constexpr bool every_array_is_handled() {
    for (const SctMember& m : sct_members) {
        const bool plain = m.count == 1 || (m.kind == MemberKind::Int32 &&
                                            section_of(m.path) == "monitor" &&
                                            m.count <= status_words_per_line);
        if (!plain && special_of(m.path) == nullptr) return false;
    }
    return true;
}
static_assert(every_array_is_handled());

// Example: "station" gives "STATION:", and the empty general section gives "GENERAL:". toupper is
// given unsigned char values.
std::string section_title(std::string_view section) {
    std::string title(section.empty() ? "general" : section);
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return title + ':';
}

void plain_line(std::string& out, const sct& table, const SctMember& m) {
    // Labels of the general part end with ':'.
    const std::string label = std::string(m.path) + (section_of(m.path).empty() ? ":" : "");
    const unsigned char* bytes = member_bytes(table, m);
    std::array<std::int32_t, status_words_per_line> words{};
    if (m.kind == MemberKind::Text) {
        dump::text(out, label, dump::trimmed(reinterpret_cast<const char*>(bytes), m.size()));
    } else if (m.kind == MemberKind::Real32) {
        float value;
        // memcpy reads the member's bytes without relying on their alignment.
        std::memcpy(&value, bytes, 4);
        dump::real(out, label, value);
    } else if (m.count == 1) {
        std::memcpy(words.data(), bytes, 4);
        dump::integer(out, label, words[0]);
    } else {
        // Copies all m.size() bytes. every_array_is_handled limits such members to 8 words, the
        // buffer's length, and only m.count words are printed.
        std::memcpy(words.data(), bytes, m.size());
        dump::status_words(out, label, std::span(words.data(), m.count));
    }
}

}  // namespace

void dumpsct(const sct& table, std::FILE* out) {
    std::string text;
    // This start value differs from every real section unless one is named "none", so the first
    // member opens with a separator and a title.
    std::string_view section = "none";
    for (const SctMember& m : sct_members) {
        if (section_of(m.path) != section) {
            section = section_of(m.path);
            dump::separator(text);
            dump::title(text, section_title(section));
        }
        if (const Special* special = special_of(m.path)) {
            // Members with a null dumper are skipped here and never fall through to plain_line.
            if (special->dump != nullptr) special->dump(text, table);
        } else {
            plain_line(text, table, m);
        }
    }
    // The whole dump goes to put in one call, after every line has been built.
    put(out, text);
}

}  // namespace sonde
