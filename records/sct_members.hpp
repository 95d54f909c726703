// The member table of the sounding configuration table: every member once,
// in file order, with its offset, encoding, element count and the default
// that clearconftab stores. The reset, the byte image and the dumps walk it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "sct.hpp"

namespace sonde {

// The four encodings a member can have. decode_sct and encode_sct treat Int32, Real32 and Complex
// alike, as runs of 32-bit little-endian words, and copy Text bytes unchanged. Among the numeric
// kinds, the difference only shows in element_size, where a Complex element counts as two words.
enum class MemberKind : unsigned char { Int32, Real32, Complex, Text };

// One row of the member table: where a member lies, how many bytes it covers and what it resets
// to. A multi-dimensional array is a single row whose count is the product of its extents. For
// example, station.rx_position [32][3] has count 96, and station.drive_band_bounds [64][2] has
// count 128.
struct SctMember {
    std::string_view path;        // dotted path, "sct.station.rx_name"
    std::size_t offset;           // byte offset in the image and the record
    MemberKind kind;
    std::size_t count;            // elements (a complex element is 8 bytes)
    // For a text array the member spans count times text_length bytes. For example,
    // station.rx_antenna_type is 32 texts of 32 bytes, so 1024 bytes from 436, ending at 1460
    // where rx_position begins.
    std::size_t text_length;      // bytes per text element; 0 for numbers
    std::string_view default_text;  // text default, blank-padded on reset
    // One double column serves the Int32, Real32 and Complex rows, so integer defaults such as
    // 90076 and -1 and real ones such as 1.2 share a type in the table.
    double default_number;        // number default (both parts of a complex)
    bool kept;                    // clearconftab leaves the member alone

    // Bytes per element, chosen by kind: a text element's size comes from its text_length, a
    // complex element is two 4-byte parts, and Int32 and Real32 fall to the default case of 4. A
    // Text row with text_length 0 would therefore have size 0 and cover no bytes.
    constexpr std::size_t element_size() const {
        switch (kind) {
            case MemberKind::Text: return text_length;
            case MemberKind::Complex: return 8;
            default: return 4;
        }
    }
    // Total bytes of the member in both the image and the record. sct_member_words divides it by 4
    // for the numeric kinds. For example, timing.data_baud is 1024 complex elements x 8 = 8192
    // bytes = 2048 words, running from 3728 to 11920, where data_pairs starts.
    constexpr std::size_t size() const { return count * element_size(); }
};

// The record has the image's layout, so a member's bytes lie at the same
// offset in both; the routines that walk the table reach them through these.
static_assert(std::is_trivially_copyable_v<sct> && std::is_standard_layout_v<sct>);
// Finds a member inside the record from nothing but its row's offset, with no name lookup. This
// works because the record has the image's layout with no padding. The caller must keep offset
// plus size() within sct_size, which every row of sct_members does.
inline unsigned char* member_bytes(sct& table, const SctMember& member) {
    return reinterpret_cast<unsigned char*>(&table) + member.offset;
}
// Read-only twin used where the record is the source, as in encode_sct, which reads the record and
// writes the image; it hands back the same address as the mutable overload.
inline const unsigned char* member_bytes(const sct& table, const SctMember& member) {
    return reinterpret_cast<const unsigned char*>(&table) + member.offset;
}

// Rows in ascending offset, each starting exactly where the previous one ends: 0 to 316 for the
// general part, then station at 316 and so on up to 90076. A walk over the table therefore touches
// every byte of the image once, and decode_sct and encode_sct fill the whole destination. Three
// rows are marked kept: decimation_method, decimation_threshold and frequency.drive_table. A new
// member needs a row here at its place in this order, with an offset matching the struct.
inline constexpr std::array sct_members = std::to_array<SctMember>({
    {"sct.magic", 0, MemberKind::Int32, 1, 0, "", 1414945280, false},
    {"sct.sounding_table_size", 4, MemberKind::Int32, 1, 0, "", 90076, false},
    {"sct.pulse_table_size", 8, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.raw_data_size", 12, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.struct_version", 16, MemberKind::Real32, 1, 0, "", 1.2, false},
    {"sct.start_year", 20, MemberKind::Int32, 1, 0, "", 1970, false},
    {"sct.start_daynumber", 24, MemberKind::Int32, 1, 0, "", 1, false},
    {"sct.start_month", 28, MemberKind::Int32, 1, 0, "", 1, false},
    {"sct.start_day", 32, MemberKind::Int32, 1, 0, "", 1, false},
    {"sct.start_hour", 36, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.start_minute", 40, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.start_second", 44, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.start_epoch", 48, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.readme", 52, MemberKind::Text, 1, 128, "Dummy Test Header", 0.0, false},
    {"sct.decimation_method", 180, MemberKind::Int32, 1, 0, "", 0.0, true},
    {"sct.decimation_threshold", 184, MemberKind::Real32, 1, 0, "", 0.0, true},
    {"sct.user", 188, MemberKind::Text, 1, 128, "blank", 0.0, false},
    {"sct.station.file_id", 316, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.station.ursi_id", 380, MemberKind::Text, 1, 8, "XX000", 0.0, false},
    {"sct.station.rx_name", 388, MemberKind::Text, 1, 32, "undefined", 0.0, false},
    {"sct.station.rx_latitude", 420, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.rx_longitude", 424, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.rx_altitude", 428, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.rx_count", 432, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.station.rx_antenna_type", 436, MemberKind::Text, 32, 32, "none", 0.0, false},
    {"sct.station.rx_position", 1460, MemberKind::Real32, 96, 0, "", 0.0, false},
    {"sct.station.rx_direction", 1844, MemberKind::Real32, 96, 0, "", 0.0, false},
    {"sct.station.rx_height", 2228, MemberKind::Real32, 32, 0, "", 0.0, false},
    {"sct.station.rx_cable_length", 2356, MemberKind::Real32, 32, 0, "", 0.0, false},
    {"sct.station.frontend_atten", 2484, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.tx_name", 2488, MemberKind::Text, 1, 32, "unknown", 0.0, false},
    {"sct.station.tx_latitude", 2520, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.tx_longitude", 2524, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.tx_altitude", 2528, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.tx_antenna_type", 2532, MemberKind::Text, 1, 32, "none", 0.0, false},
    {"sct.station.tx_vector", 2564, MemberKind::Real32, 3, 0, "", 0.0, false},
    {"sct.station.tx_height", 2576, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.tx_cable_length", 2580, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.station.drive_band_count", 2584, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.station.drive_band_bounds", 2588, MemberKind::Real32, 128, 0, "", 0.0, false},
    {"sct.station.drive_band_atten", 3100, MemberKind::Real32, 64, 0, "", 0.0, false},
    {"sct.station.rf_control", 3356, MemberKind::Int32, 1, 0, "", -1, false},
    {"sct.station.ref_type", 3360, MemberKind::Text, 1, 32, "unknown", 0.0, false},
    {"sct.station.clock_type", 3392, MemberKind::Text, 1, 32, "unknown", 0.0, false},
    {"sct.station.user", 3424, MemberKind::Text, 1, 128, "blank", 0.0, false},
    {"sct.timing.file_id", 3552, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.timing.pri", 3616, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.pri_count", 3620, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.ionogram_count", 3624, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.holdoff", 3628, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.range_gate_offset", 3632, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.gate_count", 3636, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.gate_start", 3640, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.gate_end", 3644, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.gate_step", 3648, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.data_start", 3652, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.data_width", 3656, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.data_baud_count", 3660, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.data_wave_file", 3664, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.timing.data_baud", 3728, MemberKind::Complex, 1024, 0, "", 0.0, false},
    {"sct.timing.data_pairs", 11920, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.cal_start", 11924, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.cal_width", 11928, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.timing.cal_baud_count", 11932, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.cal_wave_file", 11936, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.timing.cal_baud", 12000, MemberKind::Complex, 1024, 0, "", 0.0, false},
    {"sct.timing.cal_pairs", 20192, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.timing.user", 20196, MemberKind::Text, 1, 128, "blank", 0.0, false},
    {"sct.frequency.file_id", 20324, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.frequency.base_start", 20388, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.frequency.base_end", 20392, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.frequency.base_steps", 20396, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.frequency.tune_type", 20400, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.frequency.base_table", 20404, MemberKind::Real32, 8192, 0, "", 0.0, false},
    {"sct.frequency.linear_step", 53172, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.frequency.log_step", 53176, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.frequency.freq_table_id", 53180, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.frequency.tune_steps", 53244, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.frequency.pulse_count", 53248, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.frequency.pulse_pattern", 53252, MemberKind::Int32, 256, 0, "", 0, false},
    {"sct.frequency.pulse_offset", 54276, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.frequency.ramp_steps", 54280, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.frequency.ramp_repeats", 54284, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.frequency.drive_table", 54288, MemberKind::Real32, 8192, 0, "", 0.0, true},
    {"sct.frequency.user", 87056, MemberKind::Text, 1, 128, "blank", 0.0, false},
    {"sct.receiver.file_id", 87184, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.receiver.rx_chan", 87248, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.rx_map", 87252, MemberKind::Int32, 16, 0, "", 0, false},
    {"sct.receiver.word_format", 87316, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.cic2_dec", 87320, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.cic2_interp", 87324, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.cic2_scale", 87328, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.cic5_dec", 87332, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.cic5_scale", 87336, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.rcf_type", 87340, MemberKind::Text, 1, 32, "unknown", 0.0, false},
    {"sct.receiver.rcf_dec", 87372, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.rcf_taps", 87376, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.receiver.coefficients", 87380, MemberKind::Int32, 160, 0, "", 0, false},
    {"sct.receiver.analog_delay", 88020, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.receiver.user", 88024, MemberKind::Text, 1, 128, "blank", 0.0, false},
    {"sct.exciter.file_id", 88152, MemberKind::Text, 1, 64, "/dev/null", 0.0, false},
    {"sct.exciter.cic_scale", 88216, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.exciter.cic2_dec", 88220, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.exciter.cic2_interp", 88224, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.exciter.cic5_interp", 88228, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.exciter.rcf_type", 88232, MemberKind::Text, 1, 32, "unknown", 0.0, false},
    {"sct.exciter.rcf_taps", 88264, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.exciter.rcf_taps_phase", 88268, MemberKind::Int32, 1, 0, "", 0, false},
    {"sct.exciter.coefficients", 88272, MemberKind::Int32, 256, 0, "", 0, false},
    {"sct.exciter.analog_delay", 89296, MemberKind::Real32, 1, 0, "", 0.0, false},
    {"sct.exciter.user", 89300, MemberKind::Text, 1, 128, "blank", 0.0, false},
    {"sct.monitor.balun_currents", 89428, MemberKind::Int32, 8, 0, "", 0, false},
    {"sct.monitor.balun_status", 89460, MemberKind::Int32, 8, 0, "", 0, false},
    {"sct.monitor.front_end_status", 89492, MemberKind::Int32, 8, 0, "", 0, false},
    {"sct.monitor.receiver_status", 89524, MemberKind::Int32, 8, 0, "", 0, false},
    {"sct.monitor.exciter_status", 89556, MemberKind::Int32, 2, 0, "", 0, false},
    {"sct.monitor.user", 89564, MemberKind::Text, 1, 512, "blank", 0.0, false},
});

// These checks tie each record member to the literal offset written in its row above. Nothing
// compares the rows themselves with the struct at compile time, so a change to a field must be
// made to the struct, to its row and to its check here alike.
static_assert(offsetof(sct, magic) == 0);
static_assert(offsetof(sct, sounding_table_size) == 4);
static_assert(offsetof(sct, pulse_table_size) == 8);
static_assert(offsetof(sct, raw_data_size) == 12);
static_assert(offsetof(sct, struct_version) == 16);
static_assert(offsetof(sct, start_year) == 20);
static_assert(offsetof(sct, start_daynumber) == 24);
static_assert(offsetof(sct, start_month) == 28);
static_assert(offsetof(sct, start_day) == 32);
static_assert(offsetof(sct, start_hour) == 36);
static_assert(offsetof(sct, start_minute) == 40);
static_assert(offsetof(sct, start_second) == 44);
static_assert(offsetof(sct, start_epoch) == 48);
// readme is the first text: 128 bytes from 52, so the next check (decimation_method at 180) also
// bounds its end; the same holds for every pair of neighbouring checks.
static_assert(offsetof(sct, readme) == 52);
static_assert(offsetof(sct, decimation_method) == 180);
static_assert(offsetof(sct, decimation_threshold) == 184);
static_assert(offsetof(sct, user) == 188);
// offsetof with a nested designator such as station.file_id gives the offset from the start of
// sct, not from the part. That is why these values match the image offsets in the table rather
// than starting again from 0 for each part.
static_assert(offsetof(sct, station.file_id) == 316);
static_assert(offsetof(sct, station.ursi_id) == 380);
static_assert(offsetof(sct, station.rx_name) == 388);
static_assert(offsetof(sct, station.rx_latitude) == 420);
static_assert(offsetof(sct, station.rx_longitude) == 424);
static_assert(offsetof(sct, station.rx_altitude) == 428);
static_assert(offsetof(sct, station.rx_count) == 432);
// An array is checked only at its first byte. Its end is bounded by the next check: 1460 - 436 =
// 1024 is the 32 x 32 text bytes that the rx_antenna_type row covers.
static_assert(offsetof(sct, station.rx_antenna_type) == 436);
static_assert(offsetof(sct, station.rx_position) == 1460);
static_assert(offsetof(sct, station.rx_direction) == 1844);
static_assert(offsetof(sct, station.rx_height) == 2228);
static_assert(offsetof(sct, station.rx_cable_length) == 2356);
static_assert(offsetof(sct, station.frontend_atten) == 2484);
static_assert(offsetof(sct, station.tx_name) == 2488);
static_assert(offsetof(sct, station.tx_latitude) == 2520);
static_assert(offsetof(sct, station.tx_longitude) == 2524);
static_assert(offsetof(sct, station.tx_altitude) == 2528);
static_assert(offsetof(sct, station.tx_antenna_type) == 2532);
static_assert(offsetof(sct, station.tx_vector) == 2564);
static_assert(offsetof(sct, station.tx_height) == 2576);
static_assert(offsetof(sct, station.tx_cable_length) == 2580);
static_assert(offsetof(sct, station.drive_band_count) == 2584);
// drive_band_bounds spans 3100 - 2588 = 512 bytes, the 64 x 2 floats of a count-128 Real32 row.
static_assert(offsetof(sct, station.drive_band_bounds) == 2588);
static_assert(offsetof(sct, station.drive_band_atten) == 3100);
static_assert(offsetof(sct, station.rf_control) == 3356);
static_assert(offsetof(sct, station.ref_type) == 3360);
static_assert(offsetof(sct, station.clock_type) == 3392);
static_assert(offsetof(sct, station.user) == 3424);
// The timing part starts here; its two complex baud arrays take most of its 16,772 bytes.
static_assert(offsetof(sct, timing.file_id) == 3552);
static_assert(offsetof(sct, timing.pri) == 3616);
static_assert(offsetof(sct, timing.pri_count) == 3620);
static_assert(offsetof(sct, timing.ionogram_count) == 3624);
static_assert(offsetof(sct, timing.holdoff) == 3628);
static_assert(offsetof(sct, timing.range_gate_offset) == 3632);
static_assert(offsetof(sct, timing.gate_count) == 3636);
static_assert(offsetof(sct, timing.gate_start) == 3640);
static_assert(offsetof(sct, timing.gate_end) == 3644);
static_assert(offsetof(sct, timing.gate_step) == 3648);
static_assert(offsetof(sct, timing.data_start) == 3652);
static_assert(offsetof(sct, timing.data_width) == 3656);
static_assert(offsetof(sct, timing.data_baud_count) == 3660);
static_assert(offsetof(sct, timing.data_wave_file) == 3664);
// The 8192-byte step to data_pairs matches 1024 Complex elements of 8 bytes each, two 32-bit words
// apiece in the image.
static_assert(offsetof(sct, timing.data_baud) == 3728);
static_assert(offsetof(sct, timing.data_pairs) == 11920);
static_assert(offsetof(sct, timing.cal_start) == 11924);
static_assert(offsetof(sct, timing.cal_width) == 11928);
static_assert(offsetof(sct, timing.cal_baud_count) == 11932);
static_assert(offsetof(sct, timing.cal_wave_file) == 11936);
// cal_baud has the same shape as data_baud: 20192 - 12000 = 8192 bytes.
static_assert(offsetof(sct, timing.cal_baud) == 12000);
static_assert(offsetof(sct, timing.cal_pairs) == 20192);
static_assert(offsetof(sct, timing.user) == 20196);
// The frequency part holds the two largest members. base_table and drive_table are each 8192
// floats, 32,768 bytes.
static_assert(offsetof(sct, frequency.file_id) == 20324);
static_assert(offsetof(sct, frequency.base_start) == 20388);
static_assert(offsetof(sct, frequency.base_end) == 20392);
static_assert(offsetof(sct, frequency.base_steps) == 20396);
static_assert(offsetof(sct, frequency.tune_type) == 20400);
// The step to linear_step is 53172 - 20404 = 32768 bytes, the full 8192-float table.
static_assert(offsetof(sct, frequency.base_table) == 20404);
static_assert(offsetof(sct, frequency.linear_step) == 53172);
static_assert(offsetof(sct, frequency.log_step) == 53176);
static_assert(offsetof(sct, frequency.freq_table_id) == 53180);
static_assert(offsetof(sct, frequency.tune_steps) == 53244);
static_assert(offsetof(sct, frequency.pulse_count) == 53248);
static_assert(offsetof(sct, frequency.pulse_pattern) == 53252);
static_assert(offsetof(sct, frequency.pulse_offset) == 54276);
static_assert(offsetof(sct, frequency.ramp_steps) == 54280);
static_assert(offsetof(sct, frequency.ramp_repeats) == 54284);
// drive_table runs from 54288 to 87056, where frequency.user starts. It is one of the kept rows,
// so clearconftab leaves its 32,768 bytes as they are.
static_assert(offsetof(sct, frequency.drive_table) == 54288);
static_assert(offsetof(sct, frequency.user) == 87056);
// The receiver part; rx_map holds 16 Int32 words, 87316 - 87252 = 64 bytes.
static_assert(offsetof(sct, receiver.file_id) == 87184);
static_assert(offsetof(sct, receiver.rx_chan) == 87248);
static_assert(offsetof(sct, receiver.rx_map) == 87252);
static_assert(offsetof(sct, receiver.word_format) == 87316);
static_assert(offsetof(sct, receiver.cic2_dec) == 87320);
static_assert(offsetof(sct, receiver.cic2_interp) == 87324);
static_assert(offsetof(sct, receiver.cic2_scale) == 87328);
static_assert(offsetof(sct, receiver.cic5_dec) == 87332);
static_assert(offsetof(sct, receiver.cic5_scale) == 87336);
static_assert(offsetof(sct, receiver.rcf_type) == 87340);
static_assert(offsetof(sct, receiver.rcf_dec) == 87372);
static_assert(offsetof(sct, receiver.rcf_taps) == 87376);
// The 160 receiver coefficients are Int32 words, 88020 - 87380 = 640 bytes.
static_assert(offsetof(sct, receiver.coefficients) == 87380);
static_assert(offsetof(sct, receiver.analog_delay) == 88020);
static_assert(offsetof(sct, receiver.user) == 88024);
// The exciter part mirrors the receiver's opening layout: a 64-byte file_id, then control words.
static_assert(offsetof(sct, exciter.file_id) == 88152);
static_assert(offsetof(sct, exciter.cic_scale) == 88216);
static_assert(offsetof(sct, exciter.cic2_dec) == 88220);
static_assert(offsetof(sct, exciter.cic2_interp) == 88224);
static_assert(offsetof(sct, exciter.cic5_interp) == 88228);
static_assert(offsetof(sct, exciter.rcf_type) == 88232);
static_assert(offsetof(sct, exciter.rcf_taps) == 88264);
static_assert(offsetof(sct, exciter.rcf_taps_phase) == 88268);
// The 256 exciter coefficients take 89296 - 88272 = 1024 bytes.
static_assert(offsetof(sct, exciter.coefficients) == 88272);
static_assert(offsetof(sct, exciter.analog_delay) == 89296);
static_assert(offsetof(sct, exciter.user) == 89300);
// The monitor part, unlike the other five parts, has no file_id; its first member sits right at
// the part's offset 89428.
static_assert(offsetof(sct, monitor.balun_currents) == 89428);
static_assert(offsetof(sct, monitor.balun_status) == 89460);
static_assert(offsetof(sct, monitor.front_end_status) == 89492);
static_assert(offsetof(sct, monitor.receiver_status) == 89524);
// exciter_status holds only 2 words, 89564 - 89556 = 8 bytes.
static_assert(offsetof(sct, monitor.exciter_status) == 89556);
// The last member ends at 89564 + 512 = 90076, equal to sct_size, so the checked layout closes
// exactly at the end of the image.
static_assert(offsetof(sct, monitor.user) == 89564);

}  // namespace sonde
