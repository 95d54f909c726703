/*
 * Fills the ionogram record for one run from the sct. initionogram first copies the table into the
 * record, so every later step reads record.sct. It then settles the station code before anything
 * else, because the station delay, the station-table lookup and the identifier all read
 * record.URSI. set_header must run before the range axis and the time texts, which use the header
 * fields it copies. Metadata goes into fixed-length char fields through set_text, and the
 * corrupted-vector comment is written last so the blank comment set by set_fixed_texts does not
 * overwrite it.
 */
#include "processing/initionogram.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>

#include "layout/layout.hpp"
#include "processing/stationdelay.hpp"

namespace sonde {

namespace {

// The summary that every ionogram file carries.
constexpr std::string_view summary_text =
    "This file contains ionogram data consisting of quantities computed from raw data as a "
    "function of independent variables of Virtual Range (time of flight) vs Frequency of "
    "operation.  Quantities include, at a minimum, received signal strength.";
// The length is checked at compile time, so an edit that changes the text's length fails the build
// here rather than going unnoticed.
static_assert(summary_text.size() == 241);

constexpr std::string_view corrupted_vector_comment = "Probable corrupted pulset frequency vector ";
static_assert(corrupted_vector_comment.size() == 43);

// Soundings that started up to this time (2009-03-29 05:59:59 UTC) carry the
// corrupted-frequency-vector comment.
constexpr std::int32_t last_corrupted_vector_epoch = 1238306399;

// Links and names of the organisations behind the data.
constexpr std::string_view common_url = "https://example.org/ionosonde";
constexpr std::string_view keywords_vocabulary_link =
    "https://example.org/ionosonde/vocabularies/gcmd/instrument-keywords/keywords.txt";
static_assert(keywords_vocabulary_link.size() == 80);

// One row of the station table, matched on `code` against the record's URSI field. set_station
// copies the texts with set_text and the four floats straight into the record members of the same
// names.
struct station_row {
    std::string_view code;
    std::string_view name;
    float MagLat, MagLon, MagDip, GyroFreq;  // degrees N, degrees E, degrees, MHz
    std::string_view creator_name, institution, creator_email, creator_url;
    std::string_view publisher_name, publisher_email, publisher_url;
    std::string_view license;
};

// Operator and publisher of the stations that share one publisher.
constexpr std::string_view group_operator = "Station Operator";
constexpr std::string_view group_institution = "Ionospheric Sounding Group";
constexpr std::string_view group_email = "operator@example.org";
constexpr std::string_view group_publisher = "Ionosonde Data Center";
constexpr std::string_view group_publisher_email = "data@example.org";

// Stations that publish their data themselves.
constexpr std::string_view observatory = "Equatorial Radio Observatory";
constexpr std::string_view observatory_email = "observatory@example.org";
constexpr std::string_view observatory_url = "https://example.org/equatorial-observatory";
constexpr std::string_view network = "Equatorial Sounding Network";
constexpr std::string_view network_email = "network@example.org";
constexpr std::string_view network_url = "https://example.org/equatorial-network";
constexpr std::string_view network_license =
    "Equatorial Sounding Network data policy: acknowledge the network";

// Builds a row whose creator and publisher texts are the shared group ones, with the common URL as
// both creator and publisher URL; only code, name, magnetic values and licence vary by station.
constexpr station_row grouped(std::string_view code, std::string_view name, float lat,
                              float lon, float dip, float gyro, std::string_view license) {
    return {.code = code,
            .name = name,
            .MagLat = lat,
            .MagLon = lon,
            .MagDip = dip,
            .GyroFreq = gyro,
            .creator_name = group_operator,
            .institution = group_institution,
            .creator_email = group_email,
            .creator_url = common_url,
            .publisher_name = group_publisher,
            .publisher_email = group_publisher_email,
            .publisher_url = common_url,
            .license = license};
}

// The publisher texts repeat the station's own institution and address.
constexpr station_row self_published(std::string_view code, std::string_view name, float lat,
                                     float lon, float dip, float gyro,
                                     std::string_view institution, std::string_view email,
                                     std::string_view own_url, std::string_view license) {
    // creator_name stays the group operator and creator_url the common URL; only the institution,
    // e-mail, publisher URL and licence come from the arguments.
    return {.code = code,
            .name = name,
            .MagLat = lat,
            .MagLon = lon,
            .MagDip = dip,
            .GyroFreq = gyro,
            .creator_name = group_operator,
            .institution = institution,
            .creator_email = email,
            .creator_url = common_url,
            .publisher_name = institution,
            .publisher_email = email,
            .publisher_url = own_url,
            .license = license};
}

constexpr std::string_view public_domain = "Public Domain";

// Searched linearly by set_station with exact comparison of the code; the first matching row wins,
// so a duplicated code would only ever reach its first row.
constexpr std::array<station_row, 10> station_table{{
    grouped("AA109", "Sounding Station AA109", 2.19f, 355.1f, 0.61f, 0.85f, public_domain),
    grouped("BD840", "Sounding Station BD840", 48.6f, 319.6f, 66.82f, 1.29f, public_domain),
    grouped("HAJ45", "Sounding Station HAJ45", 51.7f, 7.0f, 68.0f, 1.4f, public_domain),
    self_published("JM91J", "Sounding Station JM91J", 0.26f, 355.1f, 0.51f, 0.63f, observatory,
                   observatory_email, observatory_url, public_domain),
    grouped("KI100", "Sounding Station KI100", -10.6f, 35.0f, -20.6f, 0.63f, public_domain),
    self_published("PM91J", "Sounding Station PM91", -0.83f, 355.1f, -1.66f, 0.61f, network,
                   network_email, network_url, network_license),
    self_published("PM91K", "Sounding Station PM91", -0.83f, 355.1f, -1.66f, 0.61f, network,
                   network_email, network_url, network_license),
    grouped("SJJ18", "Sounding Station SJJ18", 26.1f, 319.6f, 44.4f, 0.92f, public_domain),
    self_published("TZJ2J", "Sounding Station TZJ2J", -11.0f, 355.1f, -21.2f, 0.61f, network,
                   network_email, network_url, network_license),
    grouped("WI937", "Sounding Station WI937", 48.0f, 0.8f, 65.22f, 1.24f,
            "Principle Investigator Permission"),
}};

// Every text of the table fits its member without being cut.
constexpr bool fits_record(const station_row& row) {
    for (const std::string_view t : {row.name, row.creator_name, row.institution,
                                     row.creator_email, row.publisher_name,
                                     row.publisher_email, row.license})
        if (t.size() > 64) return false;
    return row.creator_url.size() <= 128 && row.publisher_url.size() <= 128;
}
// Evaluated over all ten rows at compile time, so a new row with an overlong text fails the build
// instead of being cut by set_text.
static_assert(std::all_of(station_table.begin(), station_table.end(), fits_record));

// Assigns `value` to a fixed-length text: cut to its length, blank-padded.
template <std::size_t N>
void set_text(char (&field)[N], std::string_view value) {
    // n is the shorter of the field and the value, and the remainder is blank-filled with no
    // terminating NUL. Example: N = 5 with "AB" gives "AB   ", and with "ABCDEFG" gives "ABCDE".
    const std::size_t n = std::min(N, value.size());
    std::memcpy(field, value.data(), n);
    std::memset(field + n, ' ', N - n);
}

template <std::size_t N>
std::string_view text_of(const char (&field)[N]) {
    // Views all N characters, trailing blanks included, because set_text pads with blanks rather
    // than ending with a NUL. Comparisons against this view therefore see the padding too.
    return {field, N};
}

// One formatted line without its closing newline.
std::string formatted(const Layout& layout, std::initializer_list<LayoutValue> values) {
    // Drops only one trailing newline, if the layout's output has one, so the text can go into a
    // fixed field; an empty result is returned as is.
    std::string line = layout.format(values);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

const Layout& date_layout() {
    // Built once on first use and shared by utc_date_text and the coverage start. I4.4 and I2.2
    // pad with leading zeros, so a month of 3 prints as 03.
    static const Layout layout("(I4.4,'-',I2.2,'-',I2.2,'T',I2.2,':',I2.2,':',I2.2,'Z')");
    return layout;
}

// YYYY-MM-DDThh:mm:ssZ of a Unix time in UTC.
std::string utc_date_text(std::int64_t unix_seconds) {
    // gmtime_r breaks the time down in UTC. tm_year counts from 1900 and tm_mon from 0, hence the
    // two additions below.
    const auto when = static_cast<std::time_t>(unix_seconds);
    std::tm utc{};
    gmtime_r(&when, &utc);
    return formatted(date_layout(), {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                     utc.tm_hour, utc.tm_min, utc.tm_sec});
}

void set_station_code(std::string_view ursicode, ionogram& record) {
    // Only the first five characters of the override count. If any of them is not a blank, the
    // override is used; otherwise the sct's ursi_id, also cut to five. An empty override has no
    // non-blank character, so it falls back too.
    const std::string_view given = ursicode.substr(0, 5);
    if (given.find_first_not_of(' ') != std::string_view::npos)
        set_text(record.URSI, given);
    else
        set_text(record.URSI, text_of(record.sct.station.ursi_id).substr(0, 5));
}

void set_header(ionogram& record) {
    const sct& table = record.sct;
    // Copies the start time, receiver position and timing from the copied sct. NumRange is set
    // from gate_count, and set_range_axis relies on that.
    record.year = table.start_year;
    record.daynumber = table.start_daynumber;
    record.month = table.start_month;
    record.day = table.start_day;
    record.hour = table.start_hour;
    record.minute = table.start_minute;
    record.second = table.start_second;
    record.epoch = table.start_epoch;
    record.latitude = table.station.rx_latitude;
    record.longitude = table.station.rx_longitude;
    record.altitude = table.station.rx_altitude;
    record.pri = table.timing.pri;
    record.range_gate_offset = table.timing.range_gate_offset;
    record.gate_count = table.timing.gate_count;
    record.gate_start = table.timing.gate_start;
    record.gate_end = table.timing.gate_end;
    record.gate_step = table.timing.gate_step;
    record.NumRange = record.gate_count;
}

// Range(i) = Range0 + i * spacing; the spacing (gate step in microseconds times
// half the speed of light in km per nanosecond) is formed in double precision
// and rounded once. At most the record's 4096 gates are filled.
void set_range_axis(ionogram& record) {
    // Example: gate_step 10 gives 10 x 1000 x 0.00014989622 = 1.4989622 km per gate before
    // rounding to float.
    const auto spacing =
        static_cast<float>(static_cast<double>(record.gate_step) * 1000.0 * 0.00014989622);
    // The whole axis is zeroed first, so entries past NumRange read 0. The clamp makes a negative
    // NumRange fill no entry and caps a large one at max_range_gates.
    std::fill(std::begin(record.Range), std::end(record.Range), 0.0f);
    const int gates = std::clamp(record.NumRange, 0, max_range_gates);
    // Counting from 1 puts Range[0] one spacing beyond Range0. With Range0 = 90 and spacing 1.5,
    // Range[0] = 91.5 and Range[1] = 93.
    for (int i = 1; i <= gates; ++i)
        record.Range[i - 1] = record.Range0 + static_cast<float>(i) * spacing;
}

void set_frequency_plan(ionogram& record) {
    const sct_frequency& plan = record.sct.frequency;
    record.freq_start = plan.base_start;
    record.freq_end = plan.base_end;
    record.freq_count = plan.base_steps;
    record.tune_type = plan.tune_type;
    record.linear_step = plan.linear_step;
    record.log_step = plan.log_step;
    // NumFrequency starts at 0 here; no column is counted yet.
    record.NumFrequency = 0;

    std::fill(std::begin(record.Frequency), std::end(record.Frequency), 0.0f);
    std::fill(std::begin(record.TxDrive), std::end(record.TxDrive), 0.0f);
    // Only base_steps drive levels are copied, clamped to 0..max_columns. A negative count copies
    // none, and the unfilled entries stay 0 from the fill above.
    const int steps = std::clamp(record.freq_count, 0, max_columns);
    std::copy_n(plan.drive_table, steps, record.TxDrive);
}

void zero_data_arrays(ionogram& record) {
    // Pointers to members let one memset per array clear each array's whole storage; for IEEE
    // floats all-bits-zero is 0.0f.
    for (auto array : {&ionogram::total_power, &ionogram::O_mode_power, &ionogram::X_mode_power,
                       &ionogram::doppler_mean, &ionogram::doppler_variance})
        std::memset(&(record.*array), 0, sizeof(record.*array));
}

void set_flags(ionogram& record) {
    // Only the three power quantities are marked present; the other six flags are cleared.
    record.Has_total_power = 1;
    record.Has_O_mode_power = 1;
    record.Has_X_mode_power = 1;
    record.Has_VLoS = 0;
    record.Has_Doppler = 0;
    record.Has_SPGR = 0;
    record.Has_Zenith = 0;
    record.Has_Azimuth = 0;
    record.Has_Coherence = 0;
}

void set_fixed_texts(ionogram& record) {
    // Each text is cut or blank-padded to its field. The comment is blanked here and may be set
    // again at the end of initionogram.
    set_text(record.format_version, "1.10");
    set_text(record.naming_authority, "org.example");
    set_text(record.Metadata_Link, "https://example.org/ionosonde/documentation");
    set_text(record.title, "Ionosonde Data");
    set_text(record.experiment, "Routine Observations");
    set_text(record.instrument, "Halyx HF Sounding Radar");
    set_text(record.cdm_data_type, "Station");
    set_text(record.processing_level, "Power Average");
    set_text(record.keywords, "IONOSONDE RADAR");
    set_text(record.keywords_vocabulary, keywords_vocabulary_link);
    set_text(record.standard_name_vocabulary, "CF-1.0");
    set_text(record.magnetic_model, "IGRF 10");
    set_text(record.summary, summary_text);
    set_text(record.comment, "");
}

std::string_view mode_label(const sct_frequency& plan) {
    // Checked in order: the eight-pulse plan with a 4 x 4 ramp, then any plan with a single-step,
    // single-repeat ramp, whatever its pulse count; every other plan is research mode. Example: 4
    // pulses with a 1 x 1 ramp gives the fast-sweep label.
    if (plan.pulse_count == 8 && plan.ramp_steps == 4 && plan.ramp_repeats == 4)
        return "Polvane21 B-mode";
    if (plan.ramp_steps == 1 && plan.ramp_repeats == 1) return "Fast Sweep Mode";
    return "Research Mode";
}

void set_project_texts(ionogram& record) {
    set_text(record.project, "Ionospheric Sounding Observations");
    set_text(record.acknowledgment, "Data held in the Ionosonde Data Archive");
    set_text(record.contributor_name, "Processing Software Developer");
    set_text(record.contributor_role, "raw data reduction software");
}

// A code that no row holds leaves the magnetic values and the eight contact
// and licence texts as the record held them.
void set_station(ionogram& record) {
    // UNKNOWN is written first so the name has a value even when no row matches the code.
    set_text(record.StationName, "UNKNOWN");
    const std::string_view code = text_of(record.URSI);
    const auto row = std::find_if(station_table.begin(), station_table.end(),
                                  [&](const station_row& r) { return r.code == code; });
    if (row == station_table.end()) return;
    set_text(record.StationName, row->name);
    record.MagLat = row->MagLat;
    record.MagLon = row->MagLon;
    record.MagDip = row->MagDip;
    record.GyroFreq = row->GyroFreq;
    set_text(record.creator_name, row->creator_name);
    set_text(record.institution, row->institution);
    set_text(record.creator_email, row->creator_email);
    set_text(record.creator_url, row->creator_url);
    set_text(record.publisher_name, row->publisher_name);
    set_text(record.publisher_email, row->publisher_email);
    set_text(record.publisher_url, row->publisher_url);
    set_text(record.license, row->license);
}

// The geospatial box reaches 0.1 degree beyond the receiver on each side.
void set_geospatial_texts(ionogram& record) {
    // F10.3 writes three decimals right-aligned in ten characters, and set_text keeps the leading
    // blanks. Example: latitude 51.7 gives minimum 51.600 and maximum 51.800, computed in float.
    static const Layout degrees("(F10.3)");
    constexpr float margin = 0.1f;
    set_text(record.geospatial_lat_min, formatted(degrees, {record.latitude - margin}));
    set_text(record.geospatial_lat_max, formatted(degrees, {record.latitude + margin}));
    set_text(record.geospatial_lon_min, formatted(degrees, {record.longitude - margin}));
    set_text(record.geospatial_lon_max, formatted(degrees, {record.longitude + margin}));
    set_text(record.geospatial_lat_units, "degrees");
    set_text(record.geospatial_lon_units, "degrees");
    set_text(record.geospatial_lat_resolution, "none");
    set_text(record.geospatial_lon_resolution, "none");
    // The vertical bounds are fixed texts and do not follow the record's range axis.
    set_text(record.geospatial_vertical_min, "20");
    set_text(record.geospatial_vertical_max, "500");
    set_text(record.geospatial_vertical_resolution, "variable");
    set_text(record.geospatial_vertical_units, "kilometers");
    set_text(record.geospatial_vertical_positive, "up");
}

// Whole seconds of pri (microseconds) x pri_count, truncated toward zero. The
// product of a float and an int32 needs 55 bits, so it is formed in long
// double; a NaN gives 0 and the result is held to the int32 range.
std::int64_t sounding_seconds(const sct_timing& timing) {
    // Example: pri 10000 microseconds and pri_count 6000 give 6e7 / 1e6 = 60 seconds. A negative
    // product truncates toward zero as well.
    const long double seconds = static_cast<long double>(timing.pri) *
                                static_cast<long double>(timing.pri_count) / 1000000.0L;
    if (std::isnan(seconds)) return 0;
    constexpr auto lowest = static_cast<long double>(std::numeric_limits<std::int32_t>::min());
    constexpr auto highest = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int64_t>(std::clamp(seconds, lowest, highest));
}

void set_time_texts(ionogram& record) {
    // The start comes from the header fields. The end is the epoch plus the whole sounding
    // seconds, converted back to UTC.
    set_text(record.time_coverage_start,
             formatted(date_layout(), {record.year, record.month, record.day, record.hour,
                                       record.minute, record.second}));
    const std::int64_t duration = sounding_seconds(record.sct.timing);
    set_text(record.time_coverage_end, utc_date_text(record.epoch + duration));
    // Whole minutes and the leftover seconds of the duration: 150 seconds gives TM02S30.
    static const Layout minutes_seconds("('TM',I2.2,'S',I2.2)");
    set_text(record.time_coverage_duration,
             formatted(minutes_seconds, {static_cast<long long>(duration / 60),
                                         static_cast<long long>(duration % 60)}));
    set_text(record.time_coverage_resolution, "none");
    // One reading of the clock is used for all three dates, so they are always equal.
    const std::string now = utc_date_text(static_cast<std::int64_t>(std::time(nullptr)));
    set_text(record.date_created, now);
    set_text(record.date_modified, now);
    set_text(record.date_issued, now);
}

void set_identifier(ionogram& record) {
    // A5 takes the first five characters of the URSI field; the year, day of year and time follow
    // zero-padded, so day 45 prints as 045.
    static const Layout identifier("('ionogram.'A5,'_',I4.4,I3.3,3I2.2)");
    set_text(record.id, formatted(identifier, {text_of(record.URSI), record.year,
                                               record.daynumber, record.hour, record.minute,
                                               record.second}));
}

}  // namespace

void initionogram(const sct& table, std::string_view ursicode, float range0_override,
                  ionogram& record, bool data_arrays_zero) {
    // The copy comes first because every later step reads record.sct rather than `table`. Range0
    // is settled before set_range_axis, which adds the gate spacing to it.
    record.sct = table;
    set_station_code(ursicode, record);
    record.Range0 = range0_override == range0_not_given
                        ? stationdelay(text_of(record.URSI), record.epoch)
                        : range0_override;
    set_header(record);
    set_range_axis(record);
    set_frequency_plan(record);
    record.NumDoppler = 1;
    // Passing true is only correct when the five arrays already hold zeros; the memset is then
    // skipped as redundant work.
    if (!data_arrays_zero) zero_data_arrays(record);
    set_flags(record);
    set_fixed_texts(record);
    set_text(record.mode, mode_label(record.sct.frequency));
    set_project_texts(record);
    set_station(record);
    set_text(record.Conventions, "_Coordinates");
    set_text(record.Metadata_Conventions, "UNIDATA Dataset Discovery v1.0");
    set_geospatial_texts(record);
    set_time_texts(record);
    set_identifier(record);
    // This runs after set_fixed_texts blanked the comment. Soundings whose epoch is at or before
    // the cutoff get this text, and later ones keep the blank.
    if (record.epoch <= last_corrupted_vector_epoch)
        set_text(record.comment, corrupted_vector_comment);
}

}  // namespace sonde
