/*
 * Tests initionogram, which fills an ionogram record from a sounding table, a station code and a
 * range for gate zero. Each test gets a fresh table from fixture::sounding_table, may change a few
 * of its fields, calls set_up and reads the record back through text and padded. The record is
 * shared across the suite, so values left by an earlier test or case stay unless initionogram
 * writes them. Several tests therefore preset cells to show that they are overwritten or kept. The
 * checks cover header fields, the range and drive axes and their bounds, station lookup, fixed
 * texts, time coverage, dates and the identifier.
 */
#include "processing/initionogram.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "records/ionogram_storage.hpp"
#include "tests/processing/ionogram_fixture.hpp"

namespace sonde {
namespace {

using fixture::padded;
using fixture::text;

class InitIonogram : public ::testing::Test {
protected:
    // One record for the whole suite: it is some 250 MB.
    static void SetUpTestSuite() { shared_record = make_ionogram(); }
    static void TearDownTestSuite() { shared_record.reset(); }

    ionogram& record() { return *shared_record; }
    // Going by the cases below, five spaces or an empty string keep the station code from the
    // table, and range0_not_given asks for the station's own range of gate zero.
    void set_up(std::string_view ursicode = "     ", float range0 = range0_not_given) {
        initionogram(*table, ursicode, range0, record());
    }

    // The member initializer rebuilds the table for every test, while shared_record lives for the
    // whole suite.
    std::unique_ptr<sct> table = fixture::sounding_table();
    static inline ionogram_handle shared_record;
};

TEST_F(InitIonogram, CopiesTheTableAndHeader) {
    set_up();
    const ionogram& r = record();
    // The whole table is copied byte for byte into the record.
    EXPECT_EQ(std::memcmp(&r.sct, table.get(), sizeof(sct)), 0);
    EXPECT_EQ(r.year, 2009);
    EXPECT_EQ(r.daynumber, 88);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.day, 29);
    EXPECT_EQ(r.hour, 5);
    EXPECT_EQ(r.minute, 59);
    EXPECT_EQ(r.second, 59);
    EXPECT_EQ(r.epoch, 1238306399);
    EXPECT_EQ(r.latitude, 40.0f);
    EXPECT_EQ(r.longitude, 255.0f);
    EXPECT_EQ(r.altitude, 1650.0f);
    EXPECT_EQ(r.pri, 5000.0f);
    EXPECT_EQ(r.range_gate_offset, 1.5f);
    EXPECT_EQ(r.gate_start, 30.0f);
    EXPECT_EQ(r.gate_end, 5140.0f);
    EXPECT_EQ(r.gate_step, 10.0f);
    EXPECT_EQ(r.gate_count, 512);
    EXPECT_EQ(r.NumRange, 512);
    EXPECT_EQ(r.freq_start, 1000.0f);
    EXPECT_EQ(r.freq_end, 20000.0f);
    EXPECT_EQ(r.freq_count, 3);
    EXPECT_EQ(r.tune_type, 1);
    EXPECT_EQ(r.linear_step, 25.0f);
    EXPECT_EQ(r.log_step, 0.5f);
    EXPECT_EQ(r.NumDoppler, 1);
    // Only the three power flags are set; the other six are 0.
    const std::array<std::int8_t, 9> flags{r.Has_total_power, r.Has_O_mode_power,
                                           r.Has_X_mode_power, r.Has_VLoS, r.Has_Doppler,
                                           r.Has_SPGR, r.Has_Zenith, r.Has_Azimuth,
                                           r.Has_Coherence};
    EXPECT_EQ(flags, (std::array<std::int8_t, 9>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(InitIonogram, StationCodeAndRangeOfGateZero) {
    struct Case {
        const char* sct_code;
        std::string_view override_code;
        float range0;
        const char* ursi;
        float expected_range0;
    };
    // -9999.0 is handled like not given, while -9998.5 passes through. A lowercase code matches no
    // row, so like the unknown XX000 it gets 0.
    const Case cases[] = {
        {"BD840   ", "     ", range0_not_given, "BD840", -5.25f},
        {"BD840   ", "", range0_not_given, "BD840", -5.25f},
        {"BD840   ", "WI937", range0_not_given, "WI937", -6.0f},
        {"BD840   ", "WI937", 0.0f, "WI937", 0.0f},
        {"BD840   ", "     ", 0.0f, "BD840", 0.0f},
        {"BD840   ", "     ", -9999.0f, "BD840", -5.25f},
        {"WI937   ", "     ", -9998.5f, "WI937", -9998.5f},
        {"bd840   ", "     ", range0_not_given, "bd840", 0.0f},
        {"XX000   ", "     ", range0_not_given, "XX000", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sct_code) + "/" + std::string(c.override_code));
        // ursi_id takes 8 bytes, the five-letter code padded with spaces, while the record's URSI
        // holds only the five letters.
        std::memcpy(table->station.ursi_id, c.sct_code, 8);
        set_up(c.override_code, c.range0);
        EXPECT_EQ(text(record().URSI), c.ursi);
        EXPECT_EQ(record().Range0, c.expected_range0);
    }
}

TEST_F(InitIonogram, NanRangeOfGateZeroGoesInUnchanged) {
    // A NaN is not mistaken for range0_not_given: Range0 comes out NaN.
    set_up("     ", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(record().Range0));
}

// The spacing of 10 us gates is the float nearest 10 * 1000 * 0.00014989622 =
// 1.4989622, i.e. 1.49896216392517...; gate 1 is -5.25 + 1.4989622 =
// -3.7510378, gate 100 is float(100 * spacing) = 149.89621 less 5.25 =
// 144.64621 (each rounded to single precision).
TEST_F(InitIonogram, RangeAxisStopsAtNumRange) {
    // Filling with 7.0 first shows that gates past NumRange are cleared, not just left as they
    // were.
    std::fill(std::begin(record().Range), std::end(record().Range), 7.0f);
    set_up();
    const ionogram& r = record();
    EXPECT_EQ(r.Range[0], -3.7510378f);
    EXPECT_EQ(r.Range[99], 144.64621f);
    // Gate 512 is the last of the table's 512, so the axis must still rise there.
    EXPECT_GT(r.Range[511], r.Range[510]);
    for (int gate = 512; gate < max_range_gates; ++gate) ASSERT_EQ(r.Range[gate], 0.0f) << gate;
}

TEST_F(InitIonogram, GateCountsOutsideTheRecordStayInIt) {
    // If the 5000 gates were written past the end of the array, the first stray value would land
    // here.
    record().Time[0] = 7.0f;  // the member after Range
    table->timing.gate_count = 5000;
    set_up();
    // NumRange keeps the table's 5000, while the axis is filled only up to the last gate of the
    // array.
    EXPECT_EQ(record().NumRange, 5000);
    EXPECT_NE(record().Range[max_range_gates - 1], 0.0f);
    EXPECT_EQ(record().Time[0], 7.0f);

    // A zero or negative count leaves every gate at 0.
    for (const std::int32_t count : {0, -3}) {
        table->timing.gate_count = count;
        set_up();
        for (const float range : record().Range) ASSERT_EQ(range, 0.0f) << count;
    }
}

TEST_F(InitIonogram, DriveLevelsAndFrequencyAxis) {
    // NumFrequency and both axes are preset so the test sees them reset: NumFrequency to 0,
    // Frequency to all zeros, and TxDrive to the table's drive levels followed by zeros.
    record().NumFrequency = 17;
    std::fill(std::begin(record().Frequency), std::end(record().Frequency), 5.0f);
    std::fill(std::begin(record().TxDrive), std::end(record().TxDrive), 5.0f);
    set_up();
    const ionogram& r = record();
    EXPECT_EQ(r.NumFrequency, 0);
    EXPECT_EQ(r.TxDrive[0], -1.0f);
    EXPECT_EQ(r.TxDrive[1], -2.0f);
    EXPECT_EQ(r.TxDrive[2], -3.0f);
    for (int i = 3; i < max_columns; ++i) ASSERT_EQ(r.TxDrive[i], 0.0f) << i;
    for (const float f : r.Frequency) ASSERT_EQ(f, 0.0f);

    // With no base steps, no drive level is copied and TxDrive is all zeros.
    table->frequency.base_steps = 0;
    set_up();
    for (const float drive : record().TxDrive) ASSERT_EQ(drive, 0.0f);
}

TEST_F(InitIonogram, FrequencyCountOutsideTheRecordStaysInIt) {
    record().total_noise[0] = 7.0f;  // the member after TxDrive
    // A base_steps count beyond the array is cut to max_columns entries. The last entry copied is
    // drive_table[max_columns - 1]; entry max_columns and the member after TxDrive stay untouched.
    table->frequency.base_steps = 8192;
    table->frequency.drive_table[max_columns - 1] = -9.0f;
    table->frequency.drive_table[max_columns] = -10.0f;
    set_up();
    EXPECT_EQ(record().TxDrive[max_columns - 1], -9.0f);
    EXPECT_EQ(record().total_noise[0], 7.0f);
}

TEST_F(InitIonogram, ZeroesTheDataArrays) {
    ionogram& r = record();
    // One cell per data array, at the corners and in the middle, is set before the call and must
    // come back 0.
    r.total_power[0][0] = 1.0f;
    r.O_mode_power[max_columns - 1][max_range_gates - 1] = 2.0f;
    r.X_mode_power[1500][7] = 3.0f;
    r.doppler_mean[2][4095] = 4.0f;
    r.doppler_variance[2999][0] = 5.0f;
    set_up();
    EXPECT_EQ(r.total_power[0][0], 0.0f);
    EXPECT_EQ(r.O_mode_power[max_columns - 1][max_range_gates - 1], 0.0f);
    EXPECT_EQ(r.X_mode_power[1500][7], 0.0f);
    EXPECT_EQ(r.doppler_mean[2][4095], 0.0f);
    EXPECT_EQ(r.doppler_variance[2999][0], 0.0f);
}

TEST_F(InitIonogram, ModeLabel) {
    struct Case {
        std::int32_t pulse_count, ramp_steps, ramp_repeats;
        const char* label;
    };
    // B-mode needs pulse_count 8 with 4 ramp steps and 4 repeats. One step with one repeat gives
    // Fast Sweep at any pulse count, and every other mix tested gives Research.
    const Case cases[] = {
        {8, 4, 4, "Polvane21 B-mode"},
        {64, 1, 1, "Fast Sweep Mode"},
        {8, 1, 1, "Fast Sweep Mode"},
        {8, 4, 2, "Research Mode"},
        {16, 4, 4, "Research Mode"},
        {4, 1, 2, "Research Mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        table->frequency.pulse_count = c.pulse_count;
        table->frequency.ramp_steps = c.ramp_steps;
        table->frequency.ramp_repeats = c.ramp_repeats;
        set_up();
        EXPECT_EQ(text(record().mode), padded(c.label, 64));
    }
}

TEST_F(InitIonogram, FixedTexts) {
    set_up();
    const ionogram& r = record();
    const std::string summary =
        "This file contains ionogram data consisting of quantities computed from raw data as "
        "a function of independent variables of Virtual Range (time of flight) vs Frequency "
        "of operation.  Quantities include, at a minimum, received signal strength.";
    // Guards the literal itself: 241 characters, padded to the field's 256.
    ASSERT_EQ(summary.size(), 241u);
    const std::pair<std::string_view, std::string> expected[] = {
        {text(r.format_version), padded("1.10", 16)},
        {text(r.title), padded("Ionosonde Data", 64)},
        {text(r.experiment), padded("Routine Observations", 64)},
        {text(r.instrument), padded("Halyx HF Sounding Radar", 64)},
        {text(r.cdm_data_type), padded("Station", 16)},
        {text(r.processing_level), padded("Power Average", 64)},
        {text(r.keywords), padded("IONOSONDE RADAR", 64)},
        {text(r.standard_name_vocabulary), padded("CF-1.0", 128)},
        {text(r.magnetic_model), padded("IGRF 10", 64)},
        {text(r.summary), padded(summary, 256)},
        {text(r.contributor_role), padded("raw data reduction software", 64)},
        {text(r.Conventions), padded("_Coordinates", 64)},
        {text(r.Metadata_Conventions), padded("UNIDATA Dataset Discovery v1.0", 64)},
        {text(r.geospatial_lat_units), padded("degrees", 10)},
        {text(r.geospatial_lon_units), padded("degrees", 10)},
        {text(r.geospatial_lat_resolution), padded("none", 10)},
        {text(r.geospatial_lon_resolution), padded("none", 10)},
        {text(r.geospatial_vertical_min), padded("20", 10)},
        {text(r.geospatial_vertical_max), padded("500", 10)},
        {text(r.geospatial_vertical_resolution), padded("variable", 10)},
        {text(r.geospatial_vertical_units), padded("kilometers", 10)},
        {text(r.geospatial_vertical_positive), padded("up", 10)},
        {text(r.time_coverage_resolution), padded("none", 10)},
    };
    for (const auto& [actual, wanted] : expected) EXPECT_EQ(actual, wanted);
    // The texts left to the implementer: filled, and within their lengths.
    for (const std::string_view t : {text(r.naming_authority), text(r.Metadata_Link),
                                     text(r.project), text(r.acknowledgment),
                                     text(r.contributor_name)})
        EXPECT_NE(t.find_first_not_of(' '), std::string_view::npos);
    // keywords_vocabulary is filled to its 80th character, index 79.
    EXPECT_EQ(text(r.keywords_vocabulary).find_last_not_of(' '), 79u);
    // history is left as 256 NUL bytes, not padded with spaces.
    EXPECT_EQ(text(r.history), std::string(256, '\0'));
}

// Magnetic values and licences of the ten rows; codes are told apart by case.
TEST_F(InitIonogram, StationTable) {
    struct Case {
        const char* code;
        float lat, lon, dip, gyro;
        bool public_domain;
    };
    // PM91J and PM91K carry the same values. Among the rows outside the public domain, only
    // WI937's license is checked, after the loop.
    const Case cases[] = {
        {"AA109", 2.19f, 355.1f, 0.61f, 0.85f, true},
        {"BD840", 48.6f, 319.6f, 66.82f, 1.29f, true},
        {"HAJ45", 51.7f, 7.0f, 68.0f, 1.4f, true},
        {"JM91J", 0.26f, 355.1f, 0.51f, 0.63f, true},
        {"KI100", -10.6f, 35.0f, -20.6f, 0.63f, true},
        {"PM91J", -0.83f, 355.1f, -1.66f, 0.61f, false},
        {"PM91K", -0.83f, 355.1f, -1.66f, 0.61f, false},
        {"SJJ18", 26.1f, 319.6f, 44.4f, 0.92f, true},
        {"TZJ2J", -11.0f, 355.1f, -21.2f, 0.61f, false},
        {"WI937", 48.0f, 0.8f, 65.22f, 1.24f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        set_up(c.code);
        const ionogram& r = record();
        // Every listed code must find its row, so none gets the UNKNOWN name.
        EXPECT_NE(text(r.StationName), padded("UNKNOWN", 64));
        EXPECT_EQ(r.MagLat, c.lat);
        EXPECT_EQ(r.MagLon, c.lon);
        EXPECT_EQ(r.MagDip, c.dip);
        EXPECT_EQ(r.GyroFreq, c.gyro);
        if (c.public_domain) {
            EXPECT_EQ(text(r.license), padded("Public Domain", 64));
        }
    }
    set_up("WI937");
    EXPECT_EQ(text(record().license), padded("Principle Investigator Permission", 64));
}

// Gathers nine contact texts so they compare as one value, with the defaulted equality checking
// each field.
struct contact_texts {
    std::string station, creator_name, institution, creator_email, creator_url,
        publisher_name, publisher_email, publisher_url, license;
    bool operator==(const contact_texts&) const = default;
};

contact_texts contacts_of(const ionogram& r) {
    return {std::string(text(r.StationName)),    std::string(text(r.creator_name)),
            std::string(text(r.institution)),    std::string(text(r.creator_email)),
            std::string(text(r.creator_url)),    std::string(text(r.publisher_name)),
            std::string(text(r.publisher_email)), std::string(text(r.publisher_url)),
            std::string(text(r.license))};
}

// One creator link for all; one publisher for six rows, linking to it; the
// four other rows publish under their own institution, address and link.
TEST_F(InitIonogram, StationContactsShareAsTheRowsSay) {
    // AA109 supplies the common values, and its publisher link equals the creator link.
    set_up("AA109");
    const contact_texts common = contacts_of(record());
    EXPECT_EQ(common.publisher_url, common.creator_url);
    for (const char* code : {"BD840", "HAJ45", "KI100", "SJJ18", "WI937"}) {
        SCOPED_TRACE(code);
        set_up(code);
        const contact_texts c = contacts_of(record());
        EXPECT_EQ(c.creator_url, common.creator_url);
        EXPECT_EQ(c.publisher_name, common.publisher_name);
        EXPECT_EQ(c.publisher_email, common.publisher_email);
        EXPECT_EQ(c.publisher_url, common.creator_url);
    }
    // These rows publish under their own institution and the creator's address, with a nonblank
    // link of their own.
    for (const char* code : {"JM91J", "PM91J", "TZJ2J"}) {
        SCOPED_TRACE(code);
        set_up(code);
        const contact_texts c = contacts_of(record());
        EXPECT_EQ(c.creator_url, common.creator_url);
        EXPECT_EQ(c.publisher_name, c.institution);
        EXPECT_EQ(c.publisher_email, c.creator_email);
        EXPECT_NE(c.publisher_url, common.creator_url);
        EXPECT_NE(c.publisher_url.find_first_not_of(' '), std::string::npos);
    }
    // PM91K repeats PM91J in every contact text and in the dip angle; TZJ2J shares only the
    // license.
    set_up("PM91J");
    const contact_texts pm91j = contacts_of(record());
    const float pm91j_dip = record().MagDip;
    set_up("PM91K");
    EXPECT_EQ(contacts_of(record()), pm91j);
    EXPECT_EQ(record().MagDip, pm91j_dip);
    set_up("TZJ2J");
    EXPECT_EQ(contacts_of(record()).license, pm91j.license);
}

// A code that no row holds leaves what the record held: NUL bytes and zeros
// in fresh storage, anything else elsewhere.
TEST_F(InitIonogram, UnknownStationLeavesContactsAlone) {
    // A fresh record shows what an unknown code leaves in storage that no earlier test has
    // written.
    const ionogram_handle fresh = make_ionogram();
    // A code with no row, a lowercase code and a code whose fifth character is a space all miss
    // every row, so matching uses all five characters and their case.
    for (const char* code : {"XX000", "bd840", "PM91 "}) {
        SCOPED_TRACE(code);
        initionogram(*table, code, range0_not_given, *fresh, true);
        EXPECT_EQ(text(fresh->StationName), padded("UNKNOWN", 64));
        EXPECT_EQ(fresh->MagLat, 0.0f);
        EXPECT_EQ(fresh->MagLon, 0.0f);
        EXPECT_EQ(fresh->MagDip, 0.0f);
        EXPECT_EQ(fresh->GyroFreq, 0.0f);
        const contact_texts c = contacts_of(*fresh);
        for (const std::string* t : {&c.creator_name, &c.institution, &c.creator_email,
                                     &c.publisher_name, &c.publisher_email, &c.license})
            EXPECT_EQ(*t, std::string(64, '\0'));
        EXPECT_EQ(c.creator_url, std::string(128, '\0'));
        EXPECT_EQ(c.publisher_url, std::string(128, '\0'));
    }

    // On the shared record, XX000 after HAJ45 replaces only the station name, with UNKNOWN; the
    // other contact texts and the dip angle stay those of HAJ45.
    set_up("HAJ45");
    const contact_texts haj45 = contacts_of(record());
    set_up("XX000");
    contact_texts left = contacts_of(record());
    EXPECT_EQ(left.station, padded("UNKNOWN", 64));
    left.station = haj45.station;
    EXPECT_EQ(left, haj45);
    EXPECT_EQ(record().MagDip, 68.0f);
}

TEST_F(InitIonogram, GeospatialTexts) {
    struct Case {
        float latitude, longitude;
        const char *lat_min, *lat_max, *lon_min, *lon_max;
    };
    // Each bound is the coordinate less or plus 0.1, in a 10-character field with three decimals,
    // so a longitude of 0 gives -0.100 and 0.100.
    const Case cases[] = {
        {40.0f, 255.0f, "    39.900", "    40.100", "   254.900", "   255.100"},
        {-12.05f, 0.0f, "   -12.150", "   -11.950", "    -0.100", "     0.100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat_min);
        table->station.rx_latitude = c.latitude;
        table->station.rx_longitude = c.longitude;
        set_up();
        EXPECT_EQ(text(record().geospatial_lat_min), c.lat_min);
        EXPECT_EQ(text(record().geospatial_lat_max), c.lat_max);
        EXPECT_EQ(text(record().geospatial_lon_min), c.lon_min);
        EXPECT_EQ(text(record().geospatial_lon_max), c.lon_max);
    }
}

// The start text comes from the calendar fields; the end is epoch + the
// truncated duration pri x pri_count / 1e6 s.
TEST_F(InitIonogram, TimeCoverage) {
    struct Case {
        float pri;
        std::int32_t pri_count;
        const char* duration;
        const char* end;
    };
    // The duration is truncated to whole seconds, so 0.999999 s gives 0 and 60.995 s gives 60. A
    // minute count of three digits, such as 100 min for 6000 s, shows as **.
    const Case cases[] = {
        {5000.0f, 12000, "TM01S00   ", "2009-03-29T06:00:59Z    "},       // 60 s
        {1000.0f, 125000, "TM02S05   ", "2009-03-29T06:02:04Z    "},      // 125 s
        {5000.0f, 1200000, "TM**S00   ", "2009-03-29T07:39:59Z    "},     // 6000 s
        {999.999f, 1000, "TM00S00   ", "2009-03-29T05:59:59Z    "},       // 0.999999 s
        {5000.0f, 12000 + 199, "TM01S00   ", "2009-03-29T06:00:59Z    "}, // 60.995 s
    };
    table->start_hour = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        table->timing.pri = c.pri;
        table->timing.pri_count = c.pri_count;
        set_up();
        EXPECT_EQ(text(record().time_coverage_start), "2009-03-29T05:59:59Z    ");
        EXPECT_EQ(text(record().time_coverage_duration), c.duration);
        EXPECT_EQ(text(record().time_coverage_end), c.end);
    }

    // The calendar fields, not the epoch, make the start text.
    table->start_epoch = 0;
    table->start_year = 2012;
    table->start_month = 2;
    table->start_day = 29;
    table->start_hour = 23;
    table->start_minute = 0;
    table->start_second = 1;
    // With epoch 0, the end is 0 plus the 60 s left by the last case (5000 us x 12199 = 60.995 s,
    // truncated). The start still comes from the calendar fields.
    set_up();
    EXPECT_EQ(text(record().time_coverage_start), "2012-02-29T23:00:01Z    ");
    EXPECT_EQ(text(record().time_coverage_end), "1970-01-01T00:01:00Z    ");  // + 60 s
}

// Timing values that give no sensible duration still give a defined one: a
// NaN counts as 0 s, anything beyond the int32 range as its end
// (2147483647 s = 35791394 min 7 s).
TEST_F(InitIonogram, CorruptTimingGivesDefinedDuration) {
    // A NaN interval gives 0 s, so the end equals the start.
    table->timing.pri = std::numeric_limits<float>::quiet_NaN();
    set_up();
    EXPECT_EQ(text(record().time_coverage_duration), "TM00S00   ");
    EXPECT_EQ(text(record().time_coverage_end), "2009-03-29T05:59:59Z    ");

    // 3e38 x 2147483647 / 1e6 is far past the int32 range, so the duration is held at 2147483647
    // s: ** minutes and 7 s.
    table->timing.pri = 3.0e38f;
    table->timing.pri_count = 2147483647;
    set_up();
    EXPECT_EQ(text(record().time_coverage_duration), "TM**S07   ");
}

// Formats a time the way the record's date texts are expected to look: UTC in the ISO 8601 form
// ending in Z, followed by four spaces.
std::string utc_text(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ    ", &utc);
    return out;
}

TEST_F(InitIonogram, CreationDatesAreNow) {
    const std::time_t before = std::time(nullptr);
    set_up();
    const std::time_t after = std::time(nullptr);
    const std::string created(text(record().date_created));
    // The clock may pass a second boundary during the call, so either reading is accepted.
    EXPECT_TRUE(created == utc_text(before) || created == utc_text(after)) << created;
    EXPECT_EQ(text(record().date_modified), created);
    EXPECT_EQ(text(record().date_issued), created);
}

TEST_F(InitIonogram, CommentBeforeTheFixedFrequencyVector) {
    const std::string corrupted = padded("Probable corrupted pulset frequency vector ", 256);
    const std::string blank(256, ' ');
    struct Case {
        std::int32_t epoch;
        const std::string& comment;
    };
    // The fixture's start epoch and epoch 0 get the corrupted-vector note, and one second later
    // gets a blank comment, so the cutoff lies between those two epochs.
    const Case cases[] = {{1238306399, corrupted}, {1238306400, blank}, {0, corrupted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epoch);
        table->start_epoch = c.epoch;
        set_up();
        EXPECT_EQ(text(record().comment), c.comment);
    }
}

TEST_F(InitIonogram, Identifier) {
    set_up("XX000");
    // The identifier is built from "ionogram.", the code as passed, the year, a three-digit day of
    // the year and the hhmmss of the start.
    EXPECT_EQ(text(record().id), padded("ionogram.XX000_2009088055959", 64));
    // Day 5 and hour 0 are zero-padded to 005 and 00, and a lowercase code is kept as given.
    table->start_daynumber = 5;
    table->start_hour = 0;
    set_up("bd840");
    EXPECT_EQ(text(record().id), padded("ionogram.bd840_2009005005959", 64));
}

}  // namespace
}  // namespace sonde
