// The layout of the ionogram netCDF file as data: its 21 dimensions, its 155
// variables in definition order and its 52 global attributes, each with the
// place in the `ionogram` record that its value comes from (the writer) or
// goes to (the reader). Both walk these tables.
#pragma once

#include <netcdf.h>

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "records/ionogram.hpp"

namespace sonde {

// The file's dimensions, in definition order; the values index nc_dimensions.
enum class Dim : std::uint8_t {
    // The order must match nc_dimensions row by row: schema_is_consistent rejects a row whose id
    // differs from its position, and nc_dimension relies on that to index the table. The first
    // three, and SCTsize, PCTsize and PRIsize, take their lengths from the record; the table fixes
    // the others.
    NumRange, NumFrequency, NumDoppler, DIM002, DIM003, NumRxPair, DIM008, DIM016, DIM032,
    DIM064, DIM128, DIM160, DIM256, DIM512, DIM1024, DIM2048, DIM8192, SCTsize, PCTsize,
    PRIsize, PREFACEsize
};

// Where a dimension's length comes from.
enum class DimLength : std::uint8_t {
    // dimension_length maps each value but Fixed to one record member, for example
    // SoundingTableSize to record.sct.sounding_table_size. A new value needs a case there;
    // otherwise dimension_length returns 0, which declares the unlimited dimension.
    Fixed, NumRange, NumFrequency, NumDoppler, SoundingTableSize, PulseTableSize, RawDataSize
};

// One row of nc_dimensions: a dimension's netCDF name and where its length comes from.
struct NcDimension {
    // Must equal the row's position in nc_dimensions; this is checked at compile time.
    Dim id;
    std::string_view name;
    DimLength length;
    std::int32_t fixed_length;  // the length of a Fixed dimension
    std::string_view member;    // the record member giving the length, for messages
    // source_fits requires a member spanning a record-sized dimension to have exactly this many
    // elements along it. A 0 limit, as on NumDoppler, therefore fits no record member, and only
    // no_data variables can use that dimension.
    std::int32_t limit;         // largest length the record can hold; 0: no limit
};

// The length of dimension `dim` for `record`; 0 declares the unlimited dimension.
std::int64_t dimension_length(const NcDimension& dim, const ionogram& record);

// How a value is held in the record.
enum class FieldType : std::uint8_t {
    None,      // nothing in the record: the variable keeps its fill values
    // An Int32 member may feed an NC_INT, NC_SHORT or NC_FLOAT variable, with the library
    // converting; element_size counts 4 bytes for it.
    Int32,     // 32-bit integers
    // For example, a std::complex<float>[1024] member gives rank 2 and extents {1024, 2}, matching
    // a variable over DIM1024 and DIM002.
    Real32,    // 32-bit reals; a complex array counts as a last extent of 2
    Text,      // fixed-length characters
    // Every Flag member must carry presence_flags and stay in Group::Always; schema_is_consistent
    // enforces both.
    Flag,      // one signed byte
    // Only sct_image has this type. Its length is SCTsize from the record, so source_fits compares
    // no extents for it.
    SctImage,  // the byte image of the record's sct copy
};

// A member of the record: its byte offset and array extents, slowest first,
// which line up with the variable's dimensions.
struct RecordField {
    // None is the default, so a default-built field is no_data.
    FieldType type = FieldType::None;
    // Bytes from the start of the ionogram, taken with offsetof; field_bytes adds this to the
    // record's address.
    std::size_t offset = 0;
    // Number of extents in use: 0 for a scalar, and one more than the member's array rank for a
    // complex array.
    std::size_t rank = 0;
    // Entries past rank stay 0.
    std::array<std::size_t, 2> extent{};

    // Bytes per element: 4 for Int32 and Real32, and 1 for Text, Flag, SctImage and None. A
    // float[8192] member thus spans 8192 times 4, or 32768 bytes.
    constexpr std::size_t element_size() const {
        return type == FieldType::Int32 || type == FieldType::Real32 ? 4 : 1;
    }
};

// This value depends on the template parameter, so the static_assert in record_field fires only
// when an unsupported member type is actually instantiated. A literal false would fail every
// build.
template <class>
inline constexpr bool unsupported_member = false;

// Builds a member's RecordField from its C++ type at compile time. char[64] gives Text, rank 1,
// extent {64}; a plain float gives Real32, rank 0; std::int8_t gives Flag.
template <class Member>
consteval RecordField record_field(std::size_t offset) {
    using Element = std::remove_all_extents_t<Member>;
    // Starts as None with zero extents; every branch below either sets the type or stops
    // compilation.
    RecordField field{};
    field.offset = offset;
    // 0 for a scalar member, before the complex branch may add one.
    field.rank = std::rank_v<Member>;
    // Extents come slowest first, as the member's declaration lists them: float[32][3] gives {32,
    // 3}.
    if constexpr (std::rank_v<Member> >= 1) field.extent[0] = std::extent_v<Member, 0>;
    if constexpr (std::rank_v<Member> >= 2) field.extent[1] = std::extent_v<Member, 1>;
    if constexpr (std::is_same_v<Element, std::complex<float>>) {
        // Rank 1 only, so appending the real/imaginary extent never overruns the two-entry extent
        // array.
        static_assert(std::rank_v<Member> == 1);
        field.type = FieldType::Real32;
        // The real and imaginary parts become the fastest extent, of length 2, and rank grows by
        // one.
        field.extent[field.rank++] = 2;
    } else if constexpr (std::is_same_v<Element, char>) {
        field.type = FieldType::Text;
    } else if constexpr (std::is_same_v<Element, std::int32_t>) {
        field.type = FieldType::Int32;
    } else if constexpr (std::is_same_v<Element, float>) {
        field.type = FieldType::Real32;
    } else if constexpr (std::is_same_v<Element, std::int8_t>) {
        field.type = FieldType::Flag;
    } else {
        // Any other element type, such as double or a 16-bit integer, stops compilation here.
        static_assert(unsupported_member<Member>);
    }
    return field;
}

// offsetof is only guaranteed for standard-layout types, and field_bytes' byte arithmetic depends
// on those offsets; a record change that breaks this stops compilation.
static_assert(std::is_standard_layout_v<ionogram>);

// The bytes of `field` in `record`.
inline const unsigned char* field_bytes(const ionogram& record, const RecordField& field) {
    // There is no bounds check: callers stay within element_size times the product of the field's
    // extents.
    return reinterpret_cast<const unsigned char*>(&record) + field.offset;
}
// Writable overload, for filling the record from a file.
inline unsigned char* field_bytes(ionogram& record, const RecordField& field) {
    return reinterpret_cast<unsigned char*>(&record) + field.offset;
}

// The whole text of a one-dimensional text member.
std::string record_text(const ionogram& record, const RecordField& field);

// The data groups: a group's variables exist only when its presence flag is set.
enum class Group : std::uint8_t {
    // Always variables do not depend on any flag. In the table, the VLoS, Doppler, SPGR, Zenith,
    // Azimuth and Coherence groups hold only no_data variables, so setting their flags adds
    // variables that carry only fill values.
    Always, TotalPower, OModePower, XModePower, VLoS, Doppler, SPGR, Zenith, Azimuth, Coherence
};

// True when the record's presence flag of `group` is set (any byte but 0).
bool group_present(const ionogram& record, Group group);

// The codes a flag variable may take and the text naming them, paired by position: in
// rf_control_flags, -1 pairs with "-1=off". A default-built value has an empty span and empty
// text.
struct FlagAttributes {
    std::span<const int> values;
    // This text also marks a presence flag: schema_is_consistent compares it with
    // presence_flags.meanings.
    std::string_view meanings;
};

// Up to four dimension ids, slowest first; four is the most any variable uses, as Doppler and
// coherence do.
struct NcDims {
    // Entries past rank are value-initialised to Dim::NumRange; only the first rank entries are
    // meaningful.
    std::array<Dim, 4> ids{};
    // 0 for a scalar variable, which the table writes as {}.
    std::size_t rank = 0;
};

// dims(D::NumFrequency, D::NumRange) gives ids {NumFrequency, NumRange} and rank 2. A fifth
// argument fails to compile, as too many initialisers.
template <class... D>
consteval NcDims dims(D... d) {
    return NcDims{{d...}, sizeof...(d)};
}

// One variable. An empty description or units text means no such attribute.
struct NcVariable {
    // The variable's name in the file, which nc_variable_index searches by.
    std::string_view name;
    // The type stored in the file; types_agree limits which record field types may feed it.
    nc_type type;
    NcDims dims;
    std::string_view description;
    std::string_view units;
    // The record member the values come from or go to, or else no_data or sct_image.
    RecordField source;
    // A variable outside Always exists only while group_present is true for its group.
    Group group = Group::Always;
    // Empty unless the variable holds coded values; presence flags must carry presence_flags.
    FlagAttributes flags{};
};

// A text attribute of the file: its name and the record member holding its text.
// schema_is_consistent requires that member to be one-dimensional char, and record_text gives its
// full bytes.
struct NcGlobalAttribute {
    std::string_view name;
    RecordField text;
};

// Each list pairs by position with the codes in its meanings text below.
inline constexpr int tune_type_values[] = {1, 2, 3, 4, 5};
inline constexpr int decimation_method_values[] = {0};
inline constexpr int rf_control_values[] = {-1, 0, 1, 2, 3};
inline constexpr int word_format_values[] = {1, 2, 3};
// group_present treats any nonzero byte as set, so a byte outside this list still enables its
// group.
inline constexpr int presence_flag_values[] = {0, 1};

// The spans point into the value arrays above, which have static storage, so they stay valid in
// constant expressions.
inline constexpr FlagAttributes tune_type_flags{tune_type_values,
                                                "1=log 2=linear 3=table 4=????  5=shuffle"};
inline constexpr FlagAttributes decimation_method_flags{decimation_method_values, "0=raw"};
inline constexpr FlagAttributes rf_control_flags{
    rf_control_values, "-1=off 0=drive/quiet 1=full 2=only_quiet 3=only_atten"};
inline constexpr FlagAttributes word_format_flags{
    word_format_values, "1=bit_endian_fixed 2=little_endian_fixed 3=floating_point"};
// Shared by all nine presence-flag variables; tune_type and the other coded integers use their own
// sets.
inline constexpr FlagAttributes presence_flags{presence_flag_values,
                                               "0=data_absent 1=data_present"};

// Row i must describe Dim i. NumRange and NumFrequency are limited by the record's max_range_gates
// and max_columns. The other record-sized dimensions apart from SCTsize have limit 0, and no
// record member spans them.
inline constexpr auto nc_dimensions = std::to_array<NcDimension>({
    {Dim::NumRange, "NumRange", DimLength::NumRange, 0, "NumRange", max_range_gates},
    {Dim::NumFrequency, "NumFrequency", DimLength::NumFrequency, 0, "NumFrequency", max_columns},
    {Dim::NumDoppler, "NumDoppler", DimLength::NumDoppler, 0, "NumDoppler", 0},
    {Dim::DIM002, "DIM002", DimLength::Fixed, 2, "", 0},
    {Dim::DIM003, "DIM003", DimLength::Fixed, 3, "", 0},
    {Dim::NumRxPair, "NumRxPair", DimLength::Fixed, 4, "", 0},
    {Dim::DIM008, "DIM008", DimLength::Fixed, 8, "", 0},
    {Dim::DIM016, "DIM016", DimLength::Fixed, 16, "", 0},
    {Dim::DIM032, "DIM032", DimLength::Fixed, 32, "", 0},
    {Dim::DIM064, "DIM064", DimLength::Fixed, 64, "", 0},
    {Dim::DIM128, "DIM128", DimLength::Fixed, 128, "", 0},
    {Dim::DIM160, "DIM160", DimLength::Fixed, 160, "", 0},
    {Dim::DIM256, "DIM256", DimLength::Fixed, 256, "", 0},
    {Dim::DIM512, "DIM512", DimLength::Fixed, 512, "", 0},
    {Dim::DIM1024, "DIM1024", DimLength::Fixed, 1024, "", 0},
    {Dim::DIM2048, "DIM2048", DimLength::Fixed, 2048, "", 0},
    {Dim::DIM8192, "DIM8192", DimLength::Fixed, 8192, "", 0},
    // The byte image buffer holds 100000 bytes.
    {Dim::SCTsize, "SCTsize", DimLength::SoundingTableSize, 0, "sounding_table_size", 100000},
    {Dim::PCTsize, "PCTsize", DimLength::PulseTableSize, 0, "pulse_table_size", 0},
    {Dim::PRIsize, "PRIsize", DimLength::RawDataSize, 0, "raw_data_size", 0},
    {Dim::PREFACEsize, "PREFACEsize", DimLength::Fixed, 77, "", 0},
});
// Together with the id check in schema_is_consistent, this makes each Dim value name exactly one
// row.
static_assert(nc_dimensions.size() == 21);

// Indexes the table directly by the enum's numeric value, so Dim::SCTsize reaches the row named
// "SCTsize".
constexpr const NcDimension& nc_dimension(Dim id) {
    return nc_dimensions[static_cast<std::size_t>(id)];
}

// decltype of the member access gives the member's declared type, with arrays keeping their
// extents, so record_field sees char[64] rather than a pointer. offsetof gives the byte position,
// and nested paths such as sct.station.rx_name yield the offset from the record's start.
#define SONDE_FIELD(member)                                                         \
    ::sonde::record_field<decltype(std::declval<::sonde::ionogram&>().member)>( \
        offsetof(::sonde::ionogram, member))

namespace nc_schema_detail {
using D = Dim;
// A variable with this source has no record data; types_agree accepts it with any netCDF type, and
// source_fits checks no shape.
inline constexpr RecordField no_data{};
// source_fits ignores its offset and extents. The length is SCTsize, taken from
// record.sct.sounding_table_size.
inline constexpr RecordField sct_image{FieldType::SctImage};
}  // namespace nc_schema_detail

// Built by a lambda that is called at once, so the using-directive for D and the two sources stays
// inside it.
inline constexpr auto nc_variables = [] {
    using namespace nc_schema_detail;
    // Rows are in the file's definition order, which the writer and reader both follow, and each
    // presence flag comes just before the variables of its group. Inserting a row changes the
    // count checked below and every later index that nc_variable_index returns.
    return std::to_array<NcVariable>({
        // Station and sounding header.
        {"URSI", NC_CHAR, dims(D::DIM008), "URSI station code", "", SONDE_FIELD(URSI)},
        {"StationName", NC_CHAR, dims(D::DIM064), "Station Name", "", SONDE_FIELD(StationName)},
        {"year", NC_SHORT, {}, "", "UTC", SONDE_FIELD(year)},
        {"daynumber", NC_SHORT, {}, "Day of the Year", "UTC", SONDE_FIELD(daynumber)},
        {"month", NC_SHORT, {}, "", "UTC", SONDE_FIELD(month)},
        {"day", NC_SHORT, {}, "", "UTC", SONDE_FIELD(day)},
        {"hour", NC_SHORT, {}, "", "UTC", SONDE_FIELD(hour)},
        {"minute", NC_SHORT, {}, "", "UTC", SONDE_FIELD(minute)},
        {"second", NC_SHORT, {}, "", "UTC", SONDE_FIELD(second)},
        {"epoch", NC_INT, {}, "UNIX epoch time", "seconds since 1970-01-01 00:00:00 UTC",
         SONDE_FIELD(epoch)},
        {"latitude", NC_FLOAT, {}, "Observation latitude", "degrees_north", SONDE_FIELD(latitude)},
        {"longitude", NC_FLOAT, {}, "Observation longitude", "degrees_east",
         SONDE_FIELD(longitude)},
        {"altitude", NC_FLOAT, {}, "Observation altitude above Mean Sea Level", "meter",
         SONDE_FIELD(altitude)},
        {"MagLat", NC_FLOAT, {}, "Station Magnetic Latitude", "degrees_north", SONDE_FIELD(MagLat)},
        {"MagLon", NC_FLOAT, {}, "Station Magnetic Longitude", "degrees_east", SONDE_FIELD(MagLon)},
        {"MagDip", NC_FLOAT, {}, "Station Magnetic Dip", "degrees", SONDE_FIELD(MagDip)},
        {"GyroFreq", NC_FLOAT, {}, "Station GyroFrequency at 300 km altitude", "megahertz",
         SONDE_FIELD(GyroFreq)},
        {"pri", NC_FLOAT, {}, "Pulse Repetition Interval", "microsecond", SONDE_FIELD(pri)},
        {"range_gate_offset", NC_FLOAT, {}, "Range Gate Ofset", "microsecond",
         SONDE_FIELD(range_gate_offset)},
        {"gate_count", NC_INT, {}, "Number of Range Gates", "count", SONDE_FIELD(gate_count)},
        {"gate_start", NC_FLOAT, {}, "start range gate placement", "microsecond",
         SONDE_FIELD(gate_start)},
        {"gate_end", NC_FLOAT, {}, "end range gate placement", "microsecond",
         SONDE_FIELD(gate_end)},
        {"gate_step", NC_FLOAT, {}, "range gate spacing", "microsecond", SONDE_FIELD(gate_step)},
        {"Range0", NC_FLOAT, {}, "Range of the 0th range gate", "kilometer", SONDE_FIELD(Range0)},
        {"freq_start", NC_FLOAT, {}, "lower frequency", "kilohertz", SONDE_FIELD(freq_start)},
        {"freq_end", NC_FLOAT, {}, "upper frequency", "kilohertz", SONDE_FIELD(freq_end)},
        {"tune_type", NC_INT, {}, "tuning method", "flag", SONDE_FIELD(tune_type), Group::Always,
         tune_type_flags},
        {"freq_count", NC_FLOAT, {}, "number of base frequencies", "count",
         SONDE_FIELD(freq_count)},
        {"linear_step", NC_FLOAT, {}, "linear tuning step", "kilohertz", SONDE_FIELD(linear_step)},
        {"log_step", NC_FLOAT, {}, "logarithmic tuning step", "percent", SONDE_FIELD(log_step)},

        // The sounding configuration table, field by field.
        {"Magic", NC_INT, {}, "File Identification number for ZVT raw data format", "",
         SONDE_FIELD(sct.magic)},
        {"SCT_version", NC_FLOAT, {}, "version indicator for sounding configuration table", "",
         SONDE_FIELD(sct.struct_version)},
        {"SCT_readme", NC_CHAR, dims(D::DIM128), "operator comments", "",
         SONDE_FIELD(sct.readme)},
        {"SCT_user", NC_CHAR, dims(D::DIM128), "SCT user-defined field", "",
         SONDE_FIELD(sct.user)},
        {"decimation_method", NC_INT, {}, "decimation method", "flag",
         SONDE_FIELD(sct.decimation_method), Group::Always, decimation_method_flags},
        {"decimation_threshold", NC_FLOAT, {}, "threshold parameter for decimation method",
         "dimensionless parameter", SONDE_FIELD(sct.decimation_threshold)},
        {"station_file_id", NC_CHAR, dims(D::DIM064), "name of station settings file", "",
         SONDE_FIELD(sct.station.file_id)},
        {"rx_name", NC_CHAR, dims(D::DIM032), "receiver station name", "",
         SONDE_FIELD(sct.station.rx_name)},
        {"rx_latitude", NC_FLOAT, {}, "receiver latitude", "degrees_north",
         SONDE_FIELD(sct.station.rx_latitude)},
        {"rx_longitude", NC_FLOAT, {}, "receiver longitude", "degrees_east",
         SONDE_FIELD(sct.station.rx_longitude)},
        {"rx_altitude", NC_FLOAT, {}, "receiver altitude above mean sea level", "meter",
         SONDE_FIELD(sct.station.rx_altitude)},
        {"rx_count", NC_INT, {}, "numer of receive antennas", "",
         SONDE_FIELD(sct.station.rx_count)},
        {"rx_antenna_type", NC_CHAR, dims(D::DIM032, D::DIM032), "receive antenna type", "",
         SONDE_FIELD(sct.station.rx_antenna_type)},
        {"rx_position", NC_FLOAT, dims(D::DIM032, D::DIM003),
         "X,Y,Z = (East,North,Up) position of receive antennas", "meter",
         SONDE_FIELD(sct.station.rx_position)},
        {"rx_direction", NC_FLOAT, dims(D::DIM032, D::DIM003),
         "X,Y,Z = (East,North,Up) direction of receive antennas", "meter",
         SONDE_FIELD(sct.station.rx_direction)},
        {"rx_height", NC_FLOAT, dims(D::DIM032), "receive antenna height above ground", "meter",
         SONDE_FIELD(sct.station.rx_height)},
        {"rx_cable_length", NC_FLOAT, dims(D::DIM032), "length of receive cables", "meter",
         SONDE_FIELD(sct.station.rx_cable_length)},
        {"frontend_atten", NC_FLOAT, {}, "attenuation of the front end chassis", "decibel",
         SONDE_FIELD(sct.station.frontend_atten)},
        {"tx_name", NC_CHAR, dims(D::DIM032), "transmitter station name", "",
         SONDE_FIELD(sct.station.tx_name)},
        {"tx_latitude", NC_FLOAT, {}, "tramsmitter latitude", "degrees_north",
         SONDE_FIELD(sct.station.tx_latitude)},
        {"tx_longitude", NC_FLOAT, {}, "transmitter longitude", "degrees_east",
         SONDE_FIELD(sct.station.tx_longitude)},
        {"tx_altitude", NC_FLOAT, {}, "transmit altitude above Mean Sea Level", "meter",
         SONDE_FIELD(sct.station.tx_altitude)},
        {"tx_antenna_type", NC_CHAR, dims(D::DIM032), "transmit antenna type", "",
         SONDE_FIELD(sct.station.tx_antenna_type)},
        {"tx_vector", NC_FLOAT, dims(D::DIM003),
         "X,Y,Z = (East,North,Up) direction of transmit antenna", "meter",
         SONDE_FIELD(sct.station.tx_vector)},
        {"tx_height", NC_FLOAT, {}, "transmit antenna height above ground", "meter",
         SONDE_FIELD(sct.station.tx_height)},
        {"tx_cable_length", NC_FLOAT, {}, "length of transmit cable", "meter",
         SONDE_FIELD(sct.station.tx_cable_length)},
        {"drive_band_count", NC_INT, {}, "numer of drive bands for the transmit antenna", "",
         SONDE_FIELD(sct.station.drive_band_count)},
        {"drive_band_bounds", NC_FLOAT, dims(D::DIM064, D::DIM002), "drive band boundaries",
         "kilohertz", SONDE_FIELD(sct.station.drive_band_bounds)},
        {"drive_band_atten", NC_FLOAT, dims(D::DIM064), "drive attenuation", "decibel",
         SONDE_FIELD(sct.station.drive_band_atten)},
        {"rf_control", NC_INT, {}, "transmitter control flag", "flag",
         SONDE_FIELD(sct.station.rf_control), Group::Always, rf_control_flags},
        {"ref_type", NC_CHAR, dims(D::DIM032), "type of reference oscillator", "",
         SONDE_FIELD(sct.station.ref_type)},
        {"clock_type", NC_CHAR, dims(D::DIM032), "source of absolute timing", "",
         SONDE_FIELD(sct.station.clock_type)},
        {"station_user", NC_CHAR, dims(D::DIM128), "Spare space for user-defined information", "",
         SONDE_FIELD(sct.station.user)},
        {"timing_file_id", NC_CHAR, dims(D::DIM064), "name of timing settings file", "",
         SONDE_FIELD(sct.timing.file_id)},
        {"pri_count", NC_INT, {}, "number of pulse repetition intervals", "count",
         SONDE_FIELD(sct.timing.pri_count)},
        {"ionogram_count", NC_INT, {}, "number of ionogram sweeps", "count",
         SONDE_FIELD(sct.timing.ionogram_count)},
        {"holdoff", NC_FLOAT, {}, "time between GPS reference time and ionogram start",
         "microsecond", SONDE_FIELD(sct.timing.holdoff)},
        {"data_start", NC_FLOAT, {}, "data range placement start", "microsecond",
         SONDE_FIELD(sct.timing.data_start)},
        {"date_width", NC_FLOAT, {}, "data pulse baud width", "microsecond",
         SONDE_FIELD(sct.timing.data_width)},
        {"data_baud_count", NC_INT, {}, "data pulse baud count", "count",
         SONDE_FIELD(sct.timing.data_baud_count)},
        {"data_wave_file", NC_CHAR, dims(D::DIM064), "data baud pattern file name", "",
         SONDE_FIELD(sct.timing.data_wave_file)},
        {"data_baud", NC_FLOAT, dims(D::DIM1024, D::DIM002), "data waveform baud pattern",
         "real and imaginary values", SONDE_FIELD(sct.timing.data_baud)},
        {"data_pairs", NC_INT, {}, "number of data I/Q values in waveform memory", "count",
         SONDE_FIELD(sct.timing.data_pairs)},
        {"cal_start", NC_FLOAT, {}, "calibration range placement start", "microsecond",
         SONDE_FIELD(sct.timing.cal_start)},
        {"cal_width", NC_FLOAT, {}, "calibration pulse baud width", "microsecond",
         SONDE_FIELD(sct.timing.cal_width)},
        {"cal_baud_count", NC_INT, {}, "calibration pulse baud count", "count",
         SONDE_FIELD(sct.timing.cal_baud_count)},
        {"cal_wave_file", NC_CHAR, dims(D::DIM064), "calibration baud pattern file name", "",
         SONDE_FIELD(sct.timing.cal_wave_file)},
        {"cal_baud", NC_FLOAT, dims(D::DIM1024, D::DIM002), "calibration waveform baud pattern",
         "real and imaginary values", SONDE_FIELD(sct.timing.cal_baud)},
        {"cal_pairs", NC_INT, {}, "number of calibration I/Q values in waveform memory", "count",
         SONDE_FIELD(sct.timing.cal_pairs)},
        {"timing_user", NC_CHAR, dims(D::DIM128), "Spare space for user-defined information", "",
         SONDE_FIELD(sct.timing.user)},
        {"frequency_file_id", NC_CHAR, dims(D::DIM064), "name of frequency settings file", "",
         SONDE_FIELD(sct.frequency.file_id)},
        {"base_steps", NC_INT, {}, "number of base frequencies", "count",
         SONDE_FIELD(sct.frequency.base_steps)},
        {"base_table", NC_FLOAT, dims(D::DIM8192), "base frequency table", "kilohertz",
         SONDE_FIELD(sct.frequency.base_table)},
        {"frequency_table_id", NC_CHAR, dims(D::DIM064), "manual tuning file name", "",
         SONDE_FIELD(sct.frequency.freq_table_id)},
        {"tune_steps", NC_INT, {}, "number of frequencies, pre-ramp repeats", "count",
         SONDE_FIELD(sct.frequency.tune_steps)},
        {"pulse_count", NC_INT, {}, "pulset frequency vector length", "count",
         SONDE_FIELD(sct.frequency.pulse_count)},
        {"pulse_pattern", NC_INT, dims(D::DIM256), "pulset frequency vector", "dimensionless",
         SONDE_FIELD(sct.frequency.pulse_pattern)},
        {"pulse_offset", NC_FLOAT, {}, "pulset frequency multiplier", "kilohertz",
         SONDE_FIELD(sct.frequency.pulse_offset)},
        {"ramp_steps", NC_INT, {}, "pulsets per B-mode ramp (ramp length, base freqs per B-block)",
         "count", SONDE_FIELD(sct.frequency.ramp_steps)},
        {"ramp_repeats", NC_INT, {}, "repeat count of B-mode ramps", "count",
         SONDE_FIELD(sct.frequency.ramp_repeats)},
        {"drive_table", NC_FLOAT, dims(D::DIM8192), "base frequencies attenuation/silent table",
         "decibels", SONDE_FIELD(sct.frequency.drive_table)},
        {"frequency_user", NC_CHAR, dims(D::DIM128), "Spare space for user-defined information",
         "", SONDE_FIELD(sct.frequency.user)},
        {"receiver_file_id", NC_CHAR, dims(D::DIM064), "name of receiver settings file", "",
         SONDE_FIELD(sct.receiver.file_id)},
        {"rx_chan", NC_INT, {}, "number of receivers", "count", SONDE_FIELD(sct.receiver.rx_chan)},
        {"rx_map", NC_INT, dims(D::DIM016), "receiver to antenna mapping", "dimensionless",
         SONDE_FIELD(sct.receiver.rx_map)},
        {"word_format", NC_INT, {}, "data word format", "flag",
         SONDE_FIELD(sct.receiver.word_format), Group::Always, word_format_flags},
        {"rx_cic2_dec", NC_INT, {}, "DDC filter cic2 decimation factor", "dimensionless",
         SONDE_FIELD(sct.receiver.cic2_dec)},
        {"rx_cic2_interp", NC_INT, {}, "DDC filter cic2 interpolation factor", "dimensionless",
         SONDE_FIELD(sct.receiver.cic2_interp)},
        {"rx_cic2_scale", NC_INT, {}, "DDC filter cic2 scale factor", "dimensionless",
         SONDE_FIELD(sct.receiver.cic2_scale)},
        {"rx_cic5_dec", NC_INT, {}, "DDC filter cic5 decimation factor", "dimensionless",
         SONDE_FIELD(sct.receiver.cic5_dec)},
        {"rx_cic5_scale", NC_INT, {}, "DDC filter cic5 scale factor", "dimensionless",
         SONDE_FIELD(sct.receiver.cic5_scale)},
        {"rx_rcf_type", NC_CHAR, dims(D::DIM032), " text descriptor of FIR filter block", "",
         SONDE_FIELD(sct.receiver.rcf_type)},
        {"rx_rcf_dec", NC_INT, {}, "decimation factor for FIR filter block", "dimensionless",
         SONDE_FIELD(sct.receiver.rcf_dec)},
        {"rx_rcf_taps", NC_INT, {}, "number of taps in FIR filter block", "count",
         SONDE_FIELD(sct.receiver.rcf_taps)},
        {"rx_coefficients", NC_INT, dims(D::DIM160), "Receiver filter coefficients",
         "dimensionless", SONDE_FIELD(sct.receiver.coefficients)},
        {"rx_analog_delay", NC_FLOAT, {}, " analog delay of receiver", "microsecond",
         SONDE_FIELD(sct.receiver.analog_delay)},
        {"receiver_user", NC_CHAR, dims(D::DIM128), "Spare space for user-defined information",
         "", SONDE_FIELD(sct.receiver.user)},
        {"exciter_file_id", NC_CHAR, dims(D::DIM064), "name of  settings file", "",
         SONDE_FIELD(sct.exciter.file_id)},
        {"ex_cic2_scale", NC_INT, {}, "DUC filter cic2 scale factor", "dimensionless",
         SONDE_FIELD(sct.exciter.cic_scale)},
        {"ex_cic2_dec", NC_INT, {}, "DUC filter cic2 decimation factor", "dimensionless",
         SONDE_FIELD(sct.exciter.cic2_dec)},
        {"ex_cic2_interp", NC_INT, {}, "DUC filter cic2 interpolation factor", "dimensionless",
         SONDE_FIELD(sct.exciter.cic2_interp)},
        {"ex_cic5_interp", NC_INT, {}, "DUC filter cic5 interpolation factor", "dimensionless",
         SONDE_FIELD(sct.exciter.cic5_interp)},
        {"ex_rcf_type", NC_CHAR, dims(D::DIM032), " text descriptor of FIR filter block", "",
         SONDE_FIELD(sct.exciter.rcf_type)},
        {"ex_rcf_taps", NC_INT, {}, "number of taps in FIR filter block", "count",
         SONDE_FIELD(sct.exciter.rcf_taps)},
        {"ex_rcf_taps_phase", NC_INT, {}, "exciter phase", "dimensionless",
         SONDE_FIELD(sct.exciter.rcf_taps_phase)},
        {"ex_coefficients", NC_INT, dims(D::DIM256), "Exciter filter coefficients",
         "dimensionless", SONDE_FIELD(sct.exciter.coefficients)},
        {"ex_analog_delay", NC_FLOAT, {}, " analog delay of exciter", "microsecond",
         SONDE_FIELD(sct.exciter.analog_delay)},
        {"exciter_user", NC_CHAR, dims(D::DIM128), "Spare space for user-defined information", "",
         SONDE_FIELD(sct.exciter.user)},
        {"balun_currents", NC_INT, dims(D::DIM008), "Balun chassis current monitor",
         "uncalibrated", SONDE_FIELD(sct.monitor.balun_currents)},
        {"balun_status", NC_INT, dims(D::DIM008), "Balun chassis status monitor", "uncalibrated",
         SONDE_FIELD(sct.monitor.balun_status)},
        {"frontend_status", NC_INT, dims(D::DIM008), "Front End chassis status monitor",
         "uncalibrated", SONDE_FIELD(sct.monitor.front_end_status)},
        {"receiver_status", NC_INT, dims(D::DIM008), "Receiver chassis status monitor",
         "uncalibrated", SONDE_FIELD(sct.monitor.receiver_status)},
        // The record holds two status words: elements 3 to 8 keep the fill value.
        {"exciter_status", NC_INT, dims(D::DIM008), "Exciter chassis status monitor",
         "uncalibrated", SONDE_FIELD(sct.monitor.exciter_status)},
        {"monitor_user", NC_CHAR, dims(D::DIM512), "Spare space for user-defined information", "",
         SONDE_FIELD(sct.monitor.user)},

        // Byte blocks and axes.
        {"SCT", NC_BYTE, dims(D::SCTsize), "HALYX Sounding Configuration Table", "binary_object",
         sct_image},
        {"PREFACE", NC_BYTE, dims(D::PREFACEsize), "Digisonde Preface", "binary_object", no_data},
        {"Range", NC_FLOAT, dims(D::NumRange), "Radar Range", "kilometer", SONDE_FIELD(Range)},
        {"Frequency", NC_FLOAT, dims(D::NumFrequency), "Nominal Frequency", "kilohertz",
         SONDE_FIELD(Frequency)},
        {"Time", NC_FLOAT, dims(D::NumFrequency), "Nominal Observation Time, UT", "second",
         SONDE_FIELD(Time)},
        {"TxDrive", NC_FLOAT, dims(D::NumFrequency), "Transmitter Drive Level", "decibel",
         SONDE_FIELD(TxDrive)},
        {"NumAve", NC_INT, dims(D::NumFrequency), "Number of PRIs and Receivers included", "count",
         SONDE_FIELD(NumAve)},

        // Presence flags and their data groups.
        {"Has_total_power", NC_BYTE, {}, "Flag indicating presence of total power data", "flag",
         SONDE_FIELD(Has_total_power), Group::Always, presence_flags},
        {"total_power", NC_FLOAT, dims(D::NumFrequency, D::NumRange), "total received power",
         "decibel", SONDE_FIELD(total_power), Group::TotalPower},
        {"total_noise", NC_FLOAT, dims(D::NumFrequency), "Total Power Noise Level", "decibel",
         SONDE_FIELD(total_noise), Group::TotalPower},
        {"Has_O-mode_power", NC_BYTE, {}, "Flag indicating presence of O-mode power data", "flag",
         SONDE_FIELD(Has_O_mode_power), Group::Always, presence_flags},
        {"O-mode_power", NC_FLOAT, dims(D::NumFrequency, D::NumRange),
         "Ordinary mode received power", "decibel", SONDE_FIELD(O_mode_power), Group::OModePower},
        {"O-mode_noise", NC_FLOAT, dims(D::NumFrequency), "Ordinary mode Noise Level", "decibel",
         SONDE_FIELD(O_mode_noise), Group::OModePower},
        {"Has_X-mode_power", NC_BYTE, {}, "Flag indicating presence of X-mode power data", "flag",
         SONDE_FIELD(Has_X_mode_power), Group::Always, presence_flags},
        {"X-mode_power", NC_FLOAT, dims(D::NumFrequency, D::NumRange),
         "eXtraordinary mode received power", "decibel", SONDE_FIELD(X_mode_power),
         Group::XModePower},
        {"X-mode_noise", NC_FLOAT, dims(D::NumFrequency), "eXtraordiary mode Noise Level",
         "decibel", SONDE_FIELD(X_mode_noise), Group::XModePower},
        {"Has_VLoS", NC_BYTE, {}, "Flag indicating presence of Line of Sight Velocity data",
         "flag", SONDE_FIELD(Has_VLoS), Group::Always, presence_flags},
        {"VLoS", NC_FLOAT, dims(D::NumFrequency, D::NumRange), "Apparent Line of Sight Velocity",
         "m/s", no_data, Group::VLoS},
        {"Has_Doppler", NC_BYTE, {}, "Flag indicating presence of Doppler data", "flag",
         SONDE_FIELD(Has_Doppler), Group::Always, presence_flags},
        {"DopplerFreq", NC_FLOAT, dims(D::NumDoppler), "Doppler Frequency", "Hz", no_data,
         Group::Doppler},
        {"Doppler", NC_FLOAT, dims(D::NumFrequency, D::NumRange, D::NumDoppler, D::DIM002),
         "Doppler Spectrum", "Complex Spectral Amplitude", no_data, Group::Doppler},
        {"Has_SPGR", NC_BYTE, {}, "Flag indicating presence of SPGR data", "flag",
         SONDE_FIELD(Has_SPGR), Group::Always, presence_flags},
        {"SPGR", NC_FLOAT, dims(D::NumFrequency, D::NumRange), "Stationary Phase Group Range",
         "km", no_data, Group::SPGR},
        {"Has_Zenith", NC_BYTE, {}, "Flag indicating presence of zenith angle data", "flag",
         SONDE_FIELD(Has_Zenith), Group::Always, presence_flags},
        {"zenith", NC_FLOAT, dims(D::NumFrequency, D::NumRange), "zenith angle", "degree",
         no_data, Group::Zenith},
        {"Has_Azimuth", NC_BYTE, {}, "Flag indicating presence of azimuth angle data", "flag",
         SONDE_FIELD(Has_Azimuth), Group::Always, presence_flags},
        {"azimuth", NC_FLOAT, dims(D::NumFrequency, D::NumRange),
         "azimuth angle, 0=True North, 90=True East", "degree", no_data, Group::Azimuth},
        {"Has_Coherence", NC_BYTE, {}, "Flag indicating presence of coherence data", "flag",
         SONDE_FIELD(Has_Coherence), Group::Always, presence_flags},
        {"baseline_pairs", NC_SHORT, dims(D::NumRxPair, D::DIM002), "baseline pair elements",
         "antenna pairs", no_data, Group::Coherence},
        {"baseline_diffs", NC_SHORT, dims(D::NumRxPair, D::DIM003),
         "baseline difference vectors (x,y,z)", "meter", no_data, Group::Coherence},
        {"coherence", NC_FLOAT, dims(D::NumFrequency, D::NumRange, D::NumRxPair, D::DIM002),
         "Complex Coherence", "real and imaginary", no_data, Group::Coherence},
    });
}();
// Adding or dropping a row, or losing one by mistake, stops compilation until this count is
// changed.
static_assert(nc_variables.size() == 155);

// Maps each attribute name to its record text member. "station" reuses StationName, the same
// member behind the StationName variable.
inline constexpr auto nc_global_attributes = std::to_array<NcGlobalAttribute>({
    {"format_version", SONDE_FIELD(format_version)},
    {"id", SONDE_FIELD(id)},
    {"naming_authority", SONDE_FIELD(naming_authority)},
    {"Metadata_Link", SONDE_FIELD(Metadata_Link)},
    {"title", SONDE_FIELD(title)},
    {"station", SONDE_FIELD(StationName)},
    {"instrument", SONDE_FIELD(instrument)},
    {"cdm_data_type", SONDE_FIELD(cdm_data_type)},
    {"processing_level", SONDE_FIELD(processing_level)},
    {"experiment", SONDE_FIELD(experiment)},
    {"date_created", SONDE_FIELD(date_created)},
    {"date_modified", SONDE_FIELD(date_modified)},
    {"date_issued", SONDE_FIELD(date_issued)},
    {"time_coverage_start", SONDE_FIELD(time_coverage_start)},
    {"time_coverage_end", SONDE_FIELD(time_coverage_end)},
    {"time_coverage_duration", SONDE_FIELD(time_coverage_duration)},
    {"time_coverage_resolution", SONDE_FIELD(time_coverage_resolution)},
    {"geospatial_lat_min", SONDE_FIELD(geospatial_lat_min)},
    {"geospatial_lat_max", SONDE_FIELD(geospatial_lat_max)},
    {"geospatial_lat_units", SONDE_FIELD(geospatial_lat_units)},
    {"geospatial_lat_resolution", SONDE_FIELD(geospatial_lat_resolution)},
    {"geospatial_lon_min", SONDE_FIELD(geospatial_lon_min)},
    {"geospatial_lon_max", SONDE_FIELD(geospatial_lon_max)},
    {"geospatial_lon_units", SONDE_FIELD(geospatial_lon_units)},
    {"geospatial_lon_resolution", SONDE_FIELD(geospatial_lon_resolution)},
    {"geospatial_vertical_min", SONDE_FIELD(geospatial_vertical_min)},
    {"geospatial_vertical_max", SONDE_FIELD(geospatial_vertical_max)},
    {"geospatial_vertical_units", SONDE_FIELD(geospatial_vertical_units)},
    {"geospatial_vertical_resolution", SONDE_FIELD(geospatial_vertical_resolution)},
    {"geospatial_vertical_positive", SONDE_FIELD(geospatial_vertical_positive)},
    {"mode", SONDE_FIELD(mode)},
    {"magnetic_model", SONDE_FIELD(magnetic_model)},
    {"creator_name", SONDE_FIELD(creator_name)},
    {"institution", SONDE_FIELD(institution)},
    {"creator_email", SONDE_FIELD(creator_email)},
    {"creator_url", SONDE_FIELD(creator_url)},
    {"publisher_name", SONDE_FIELD(publisher_name)},
    {"publisher_email", SONDE_FIELD(publisher_email)},
    {"publisher_url", SONDE_FIELD(publisher_url)},
    {"license", SONDE_FIELD(license)},
    {"project", SONDE_FIELD(project)},
    {"acknowledgment", SONDE_FIELD(acknowledgment)},
    {"contributor_name", SONDE_FIELD(contributor_name)},
    {"contributor_role", SONDE_FIELD(contributor_role)},
    {"Conventions", SONDE_FIELD(Conventions)},
    {"Metadata_Conventions", SONDE_FIELD(Metadata_Conventions)},
    {"keywords", SONDE_FIELD(keywords)},
    {"keywords_vocabulary", SONDE_FIELD(keywords_vocabulary)},
    {"standard_name_vocabulary", SONDE_FIELD(standard_name_vocabulary)},
    {"summary", SONDE_FIELD(summary)},
    {"comment", SONDE_FIELD(comment)},
    {"history", SONDE_FIELD(history)},
});
// Each row must also pass the one-dimensional text check in schema_is_consistent.
static_assert(nc_global_attributes.size() == 52);

#undef SONDE_FIELD

// Position of the variable `name` in nc_variables; a name the file lacks
// stops compilation.
consteval std::size_t nc_variable_index(std::string_view name) {
    // A linear search at compile time that returns the first row with the given name.
    for (std::size_t i = 0; i < nc_variables.size(); ++i) {
        if (nc_variables[i].name == name) return i;
    }
    // A throw cannot complete a constant evaluation, so any call with an unknown name becomes a
    // compile error whose diagnostic shows this text.
    throw "no such variable in the ionogram netCDF file";
}

// Returns the row itself, looked up by name at compile time; nc_variable("Range").dims.ids[0] is
// Dim::NumRange.
consteval const NcVariable& nc_variable(std::string_view name) {
    return nc_variables[nc_variable_index(name)];
}

}  // namespace sonde
