/*
 * Tests for write_netcdf3. Each test adjusts one shared ionogram record, writes it into a shared
 * temporary directory while capturing the writer's stderr lines, and then either reopens the file
 * through the netCDF C API with NcIn or checks that no file was left. The record is allocated once
 * per suite and reset by SetUp through set_up_record before every test, so a test may change any
 * field without affecting the next one. Error checks compare whole stderr lines: the writer's
 * prefix followed by a netCDF or system error message.
 */
#include "ncwriter/write_netcdf3.hpp"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "records/ionogram.hpp"
#include "records/ionogram_storage.hpp"
#include "tests/output_capture.hpp"
#include "tests/support/ncdump.hpp"
#include "tests/support/temp_files.hpp"
#include "tests/support/test_ionogram.hpp"
#include "records/sct_image.hpp"
#include "records/sct_members.hpp"

namespace sonde {
namespace {

namespace fs = std::filesystem;

// Every error line the writer prints begins with this text. Tests build expected lines as prefix
// plus nc_strerror or std::strerror of the expected status.
const std::string prefix = " write_netCDF3 -- ERROR -- ";

// Fills a fixed-width character field the way the record stores text: blank-padded and never
// NUL-terminated. A value longer than N is cut to N bytes. Example: with N = 8, "abc" becomes
// "abc" followed by five blanks.
template <std::size_t N>
void set_text(char (&text)[N], std::string_view value) {
    // Blanking first leaves the unused tail as spaces. The writer drops trailing blanks from
    // global attributes, so "Test title" in the title field reads back as a 10-byte attribute.
    std::memset(text, ' ', N);
    std::memcpy(text, value.data(), std::min(N, value.size()));
}

using fixture::test_power;

// Sets every member the writer reads except the metadata texts, which a
// test sets where it checks them.
void set_up_record(ionogram& r) {
    // Zeroing the whole table first gives every member not set below a value of 0, so each run
    // starts from the same bytes.
    r.sct = {};
    for (const SctMember& member : sct_members) {
        // Text members are blank-filled rather than left as NULs. An untouched text variable such
        // as monitor_user therefore reads back as its full width of blanks.
        if (member.kind == MemberKind::Text) std::memset(member_bytes(r.sct, member), ' ', member.size());
    }
    r.sct.magic = 1414945280;  // 0x54565A00, little-endian bytes 00 5A 56 54
    // A value of 90076 makes the SCTsize dimension exactly as long as the encoded image. The pulse
    // and raw sizes become the PCTsize and PRIsize dimensions, 1000 and 2000.
    r.sct.sounding_table_size = 90076;
    r.sct.pulse_table_size = 1000;
    r.sct.raw_data_size = 2000;
    // Read back as the SCT_version variable and compared exactly, so the value is chosen to be
    // exact in float.
    r.sct.struct_version = 1.25f;
    set_text(r.sct.readme, "operator comment");
    r.sct.decimation_method = 0;
    // A negative value checks that rf_control is written as a signed int; its flag_values list
    // includes -1.
    r.sct.station.rf_control = -1;
    // Each element encodes its own indices as 10*a + k, so a wrong stride shows up in the value.
    // For example, rx_position[31][1] is 311 and rx_position[0][2] is 2.
    for (int a = 0; a < 32; ++a) {
        set_text(r.sct.station.rx_antenna_type[a], "type" + std::to_string(a));
        for (int k = 0; k < 3; ++k) r.sct.station.rx_position[a][k] = static_cast<float>(10 * a + k);
    }
    // Band b holds bounds 2b and 2b+1; for the last band, b = 63, these are 126 and 127.
    for (int b = 0; b < 64; ++b) {
        r.sct.station.drive_band_bounds[b][0] = static_cast<float>(2 * b);
        r.sct.station.drive_band_bounds[b][1] = static_cast<float>(2 * b + 1);
    }
    // Baud j holds the pair (j, -j), which lets the test tell the real part from the imaginary
    // part at any index.
    for (int j = 0; j < 1024; ++j) {
        r.sct.timing.data_baud[j] = {static_cast<float>(j), static_cast<float>(-j)};
    }
    // Only the last of the 8192 entries is set. This checks that the written variable reaches the
    // end of the table.
    r.sct.frequency.base_table[8191] = 30000.0f;
    r.sct.receiver.word_format = 2;
    // Only the first two status words are set. The test expects the other six file elements to
    // read back as the int fill value.
    r.sct.monitor.exciter_status[0] = 11;
    r.sct.monitor.exciter_status[1] = 22;
    // The remaining ionogram fields come from the shared fixture. The dimension test relies on it
    // leaving 100 range gates and 5 frequencies.
    fixture::fill_test_ionogram(r);
}

// The outcome of one write: complete is write_netcdf3's return value, and errors holds the stderr
// lines it printed, in order.
struct WriteResult {
    bool complete;
    std::vector<std::string> errors;
};

// Runs the writer with stderr captured. If a file exists afterwards, it must also pass the ncdump
// check, so every file a test keeps is also read by an independent reader.
WriteResult write_file(const std::string& path, const ionogram& record) {
    WriteResult result{};
    result.errors = fixture::stderr_lines([&] { result.complete = write_netcdf3(path, record); });
    // A failed write should leave no file, so the ncdump check is skipped; each failure test
    // asserts the absence itself.
    if (fs::exists(path)) {
        EXPECT_TRUE(fixture::ncdump_reads(path));
    }
    return result;
}

// A file opened for reading; failures are test failures.
class NcIn {
public:
    // A failed open records a test failure but still constructs the object. id_ stays -1, and
    // every later call on it returns an error instead of reading another file.
    explicit NcIn(const std::string& path) { EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id_), NC_NOERR); }
    // Closes unconditionally; the status is ignored, so closing after a failed open is harmless to
    // the test.
    ~NcIn() { nc_close(id_); }
    // Copying is deleted so each netCDF id is closed exactly once.
    NcIn(const NcIn&) = delete;
    NcIn& operator=(const NcIn&) = delete;

    int id() const { return id_; }
    int varid(const std::string& name) const {
        // -2 rather than -1 because -1 is NC_GLOBAL. If the lookup fails, attribute queries then
        // fail instead of silently reading global attributes.
        int varid = -2;
        EXPECT_EQ(nc_inq_varid(id_, name.c_str(), &varid), NC_NOERR) << name;
        return varid;
    }
    int nvars() const {
        // The status is not checked, so a failed query reports 0 variables and fails the count
        // comparison.
        int n = 0;
        nc_inq_nvars(id_, &n);
        return n;
    }
    std::string var_name(int varid) const {
        // NC_MAX_NAME + 1 leaves room for the terminator the library writes after the name.
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_varname(id_, varid, name);
        return name;
    }
    std::size_t dim_length(const std::string& name) const {
        int dimid = -1;
        std::size_t length = 0;
        EXPECT_EQ(nc_inq_dimid(id_, name.c_str(), &dimid), NC_NOERR) << name;
        nc_inq_dimlen(id_, dimid, &length);
        return length;
    }
    // Text attributes carry no terminator, so the buffer is sized from nc_inq_attlen. Filling it
    // with '?' makes any byte the read did not fill visible in the comparison.
    std::string text_attribute(int varid, const std::string& name) const {
        std::size_t length = 0;
        EXPECT_EQ(nc_inq_attlen(id_, varid, name.c_str(), &length), NC_NOERR) << name;
        std::string text(length, '?');
        nc_get_att_text(id_, varid, name.c_str(), text.data());
        return text;
    }
    template <class T>
    std::vector<T> values(const std::string& name, std::size_t n) const {
        std::vector<T> data(n);
        EXPECT_EQ(get(varid(name), data.data()), NC_NOERR) << name;
        return data;
    }

private:
    // Overload resolution on the element type picks the netCDF reader: signed char for NC_BYTE
    // variables and char for NC_CHAR variables.
    int get(int v, float* data) const { return nc_get_var_float(id_, v, data); }
    int get(int v, int* data) const { return nc_get_var_int(id_, v, data); }
    int get(int v, short* data) const { return nc_get_var_short(id_, v, data); }
    int get(int v, signed char* data) const { return nc_get_var_schar(id_, v, data); }
    int get(int v, char* data) const { return nc_get_var_text(id_, v, data); }

    int id_ = -1;
};

class WriteNetcdf3Test : public ::testing::Test {
protected:
    // The record is created once for the whole suite and held as a raw pointer. TearDownTestSuite
    // wraps it in ionogram_handle again and resets that handle.
    static void SetUpTestSuite() {
        record_ = make_ionogram().release();
        ASSERT_NE(record_, nullptr);
        dir_ = std::make_unique<fixture::temp_dir>("write-netcdf3-test");
    }
    static void TearDownTestSuite() {
        ionogram_handle(record_).reset();
        record_ = nullptr;
        dir_.reset();
    }
    // Restores the full record before each test, undoing any sizes, flags or texts the previous
    // test changed.
    void SetUp() override { set_up_record(*record_); }

    // All tests write into one directory. A name reused within a test is overwritten by the next
    // write to it.
    static std::string path(const std::string& name) { return dir_->path(name).string(); }

    static ionogram* record_;
    static std::unique_ptr<fixture::temp_dir> dir_;
};

ionogram* WriteNetcdf3Test::record_ = nullptr;
std::unique_ptr<fixture::temp_dir> WriteNetcdf3Test::dir_;

// Checks all 21 dimensions by id, so both their definition order and their lengths are fixed.
TEST_F(WriteNetcdf3Test, DefinesTheTwentyOneDimensionsInOrder) {
    const std::string file = path("dims.nc");
    const WriteResult result = write_file(file, *record_);
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.errors.empty());

    // The DIMnnn lengths are constants. NumRange and NumFrequency come from the record, the three
    // table sizes from the configuration table, and PREFACEsize is 77.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"NumRange", 100}, {"NumFrequency", 5}, {"NumDoppler", 1}, {"DIM002", 2},
        {"DIM003", 3}, {"NumRxPair", 4}, {"DIM008", 8}, {"DIM016", 16}, {"DIM032", 32},
        {"DIM064", 64}, {"DIM128", 128}, {"DIM160", 160}, {"DIM256", 256}, {"DIM512", 512},
        {"DIM1024", 1024}, {"DIM2048", 2048}, {"DIM8192", 8192}, {"SCTsize", 90076},
        {"PCTsize", 1000}, {"PRIsize", 2000}, {"PREFACEsize", 77}};
    NcIn in(file);
    int ndims = 0, unlimited = 0;
    nc_inq_ndims(in.id(), &ndims);
    nc_inq_unlimdim(in.id(), &unlimited);
    EXPECT_EQ(ndims, 21);
    // -1 means there is no unlimited dimension, because none of these lengths is 0.
    EXPECT_EQ(unlimited, -1);
    for (int d = 0; d < static_cast<int>(expected.size()); ++d) {
        char name[NC_MAX_NAME + 1] = {};
        std::size_t length = 0;
        nc_inq_dim(in.id(), d, name, &length);
        EXPECT_EQ(name, expected[d].first) << d;
        EXPECT_EQ(length, expected[d].second) << name;
    }
    // The file must use the classic format, not the 64-bit offset or netCDF-4 formats.
    int format = 0;
    nc_inq_format(in.id(), &format);
    EXPECT_EQ(format, NC_FORMAT_CLASSIC);
}

// An empty optional or an empty flag_values means the variable must not have that attribute.
struct VariableCase {
    std::string name;
    nc_type type;
    std::vector<std::string> dims;
    std::optional<std::string> description;
    std::optional<std::string> units;
    std::vector<int> flag_values;
    std::optional<std::string> flag_meanings;
};

// Checks one variable's type, its dimension names in order, and its attribute names in the fixed
// order description, units, flag_values, flag_meanings, then compares each attribute's value.
void expect_variable(const NcIn& in, const VariableCase& c) {
    SCOPED_TRACE(c.name);
    const int varid = in.varid(c.name);
    nc_type type{};
    int ndims = 0, natts = 0;
    int dimids[NC_MAX_VAR_DIMS] = {};
    // ASSERT returns from this void helper, so a failed query skips the checks that depend on it.
    ASSERT_EQ(nc_inq_var(in.id(), varid, nullptr, &type, &ndims, dimids, &natts), NC_NOERR);
    EXPECT_EQ(type, c.type);
    std::vector<std::string> dims;
    for (int k = 0; k < ndims; ++k) {
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_dimname(in.id(), dimids[k], name);
        dims.emplace_back(name);
    }
    EXPECT_EQ(dims, c.dims);

    std::vector<std::string> expected_names;
    if (c.description) expected_names.push_back("description");
    if (c.units) expected_names.push_back("units");
    if (!c.flag_values.empty()) expected_names.push_back("flag_values");
    if (c.flag_meanings) expected_names.push_back("flag_meanings");
    std::vector<std::string> names;
    // Attributes are collected by index, so their order is compared as well as their set.
    for (int a = 0; a < natts; ++a) {
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_attname(in.id(), varid, a, name);
        names.emplace_back(name);
    }
    EXPECT_EQ(names, expected_names);
    if (c.description) {
        EXPECT_EQ(in.text_attribute(varid, "description"), *c.description);
    }
    if (c.units) {
        EXPECT_EQ(in.text_attribute(varid, "units"), *c.units);
    }
    if (c.flag_meanings) {
        EXPECT_EQ(in.text_attribute(varid, "flag_meanings"), *c.flag_meanings);
    }
    // flag_values must be stored as NC_INT, whatever the type of the variable it describes.
    if (!c.flag_values.empty()) {
        nc_type att_type{};
        std::size_t length = 0;
        nc_inq_att(in.id(), varid, "flag_values", &att_type, &length);
        EXPECT_EQ(att_type, NC_INT);
        std::vector<int> values(length);
        nc_get_att_int(in.id(), varid, "flag_values", values.data());
        EXPECT_EQ(values, c.flag_values);
    }
}

// Shared by every Has_ presence flag variable.
const std::vector<int> presence_values = {0, 1};
const std::string presence_meanings = "0=data_absent 1=data_present";

TEST_F(WriteNetcdf3Test, DefinesTheVariablesInOrderWithTheirAttributes) {
    const std::string file = path("variables.nc");
    ASSERT_TRUE(write_file(file, *record_).complete);
    NcIn in(file);
    // With all presence flags zero, only the 146 fixed variables and flags are defined.
    EXPECT_EQ(in.nvars(), 146);
    // Positions 1 to 131 always; then each flag, followed by its group when set.
    const std::vector<std::pair<int, std::string>> positions = {
        {1, "URSI"}, {30, "log_step"}, {31, "Magic"}, {34, "SCT_user"},
        {35, "decimation_method"}, {124, "monitor_user"}, {125, "SCT"}, {126, "PREFACE"},
        {127, "Range"}, {131, "NumAve"}, {132, "Has_total_power"}, {133, "total_power"},
        {134, "total_noise"}, {135, "Has_O-mode_power"}, {140, "X-mode_noise"},
        {141, "Has_VLoS"}, {142, "Has_Doppler"}, {143, "Has_SPGR"}, {144, "Has_Zenith"},
        {145, "Has_Azimuth"}, {146, "Has_Coherence"}};
    // Positions in the table are 1-based; variable ids start at 0.
    for (const auto& [position, name] : positions) EXPECT_EQ(in.var_name(position - 1), name);

    // Descriptions and units are compared byte for byte, including leading blanks, so each string
    // must match exactly as written here.
    const std::vector<VariableCase> cases = {
        {"URSI", NC_CHAR, {"DIM008"}, "URSI station code", {}, {}, {}},
        {"year", NC_SHORT, {}, {}, "UTC", {}, {}},
        {"daynumber", NC_SHORT, {}, "Day of the Year", "UTC", {}, {}},
        {"range_gate_offset", NC_FLOAT, {}, "Range Gate Ofset", "microsecond", {}, {}},
        {"tune_type", NC_INT, {}, "tuning method", "flag", {1, 2, 3, 4, 5},
         "1=log 2=linear 3=table 4=????  5=shuffle"},
        {"freq_count", NC_FLOAT, {}, "number of base frequencies", "count", {}, {}},
        {"Magic", NC_INT, {}, "File Identification number for ZVT raw data format", {}, {}, {}},
        {"decimation_method", NC_INT, {}, "decimation method", "flag", {0}, "0=raw"},
        {"rx_count", NC_INT, {}, "numer of receive antennas", {}, {}, {}},
        {"rx_antenna_type", NC_CHAR, {"DIM032", "DIM032"}, "receive antenna type", {}, {}, {}},
        {"rx_position", NC_FLOAT, {"DIM032", "DIM003"},
         "X,Y,Z = (East,North,Up) position of receive antennas", "meter", {}, {}},
        {"tx_latitude", NC_FLOAT, {}, "tramsmitter latitude", "degrees_north", {}, {}},
        {"drive_band_bounds", NC_FLOAT, {"DIM064", "DIM002"}, "drive band boundaries",
         "kilohertz", {}, {}},
        {"rf_control", NC_INT, {}, "transmitter control flag", "flag", {-1, 0, 1, 2, 3},
         "-1=off 0=drive/quiet 1=full 2=only_quiet 3=only_atten"},
        {"date_width", NC_FLOAT, {}, "data pulse baud width", "microsecond", {}, {}},
        {"data_baud", NC_FLOAT, {"DIM1024", "DIM002"}, "data waveform baud pattern",
         "real and imaginary values", {}, {}},
        {"word_format", NC_INT, {}, "data word format", "flag", {1, 2, 3},
         "1=bit_endian_fixed 2=little_endian_fixed 3=floating_point"},
        {"rx_rcf_type", NC_CHAR, {"DIM032"}, " text descriptor of FIR filter block", {}, {}, {}},
        {"rx_analog_delay", NC_FLOAT, {}, " analog delay of receiver", "microsecond", {}, {}},
        {"exciter_file_id", NC_CHAR, {"DIM064"}, "name of  settings file", {}, {}, {}},
        {"ex_cic2_scale", NC_INT, {}, "DUC filter cic2 scale factor", "dimensionless", {}, {}},
        {"ex_analog_delay", NC_FLOAT, {}, " analog delay of exciter", "microsecond", {}, {}},
        {"exciter_status", NC_INT, {"DIM008"}, "Exciter chassis status monitor", "uncalibrated",
         {}, {}},
        {"monitor_user", NC_CHAR, {"DIM512"}, "Spare space for user-defined information", {}, {},
         {}},
        {"SCT", NC_BYTE, {"SCTsize"}, "HALYX Sounding Configuration Table", "binary_object", {},
         {}},
        {"PREFACE", NC_BYTE, {"PREFACEsize"}, "Digisonde Preface", "binary_object", {}, {}},
        {"Range", NC_FLOAT, {"NumRange"}, "Radar Range", "kilometer", {}, {}},
        {"NumAve", NC_INT, {"NumFrequency"}, "Number of PRIs and Receivers included", "count", {},
         {}},
        {"Has_O-mode_power", NC_BYTE, {}, "Flag indicating presence of O-mode power data", "flag",
         presence_values, presence_meanings},
        {"total_power", NC_FLOAT, {"NumFrequency", "NumRange"}, "total received power", "decibel",
         {}, {}},
        {"X-mode_noise", NC_FLOAT, {"NumFrequency"}, "eXtraordiary mode Noise Level", "decibel",
         {}, {}},
        {"Has_Coherence", NC_BYTE, {}, "Flag indicating presence of coherence data", "flag",
         presence_values, presence_meanings},
    };
    for (const VariableCase& c : cases) expect_variable(in, c);
}

// Raising every flag adds nine group variables, taking the count from 146 to 155. Values 7 and -1
// count as set.
TEST_F(WriteNetcdf3Test, AnyNonZeroFlagDefinesItsGroupWithFillValues) {
    record_->Has_VLoS = 7;
    record_->Has_Doppler = record_->Has_SPGR = record_->Has_Zenith = record_->Has_Azimuth = 1;
    record_->Has_Coherence = -1;
    const std::string file = path("allflags.nc");
    const WriteResult result = write_file(file, *record_);
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.errors.empty());

    NcIn in(file);
    EXPECT_EQ(in.nvars(), 155);
    const std::vector<std::pair<int, std::string>> positions = {
        {141, "Has_VLoS"}, {142, "VLoS"}, {143, "Has_Doppler"}, {144, "DopplerFreq"},
        {145, "Doppler"}, {149, "zenith"}, {152, "Has_Coherence"}, {155, "coherence"}};
    for (const auto& [position, name] : positions) EXPECT_EQ(in.var_name(position - 1), name);

    const std::vector<VariableCase> cases = {
        {"Doppler", NC_FLOAT, {"NumFrequency", "NumRange", "NumDoppler", "DIM002"},
         "Doppler Spectrum", "Complex Spectral Amplitude", {}, {}},
        {"azimuth", NC_FLOAT, {"NumFrequency", "NumRange"},
         "azimuth angle, 0=True North, 90=True East", "degree", {}, {}},
        {"baseline_diffs", NC_SHORT, {"NumRxPair", "DIM003"},
         "baseline difference vectors (x,y,z)", "meter", {}, {}},
        {"coherence", NC_FLOAT, {"NumFrequency", "NumRange", "NumRxPair", "DIM002"},
         "Complex Coherence", "real and imaginary", {}, {}},
    };
    for (const VariableCase& c : cases) expect_variable(in, c);

    // The flag is stored as given, not normalised to 1.
    EXPECT_EQ(in.values<signed char>("Has_VLoS", 1)[0], 7);
    EXPECT_EQ(in.values<signed char>("Has_Coherence", 1)[0], -1);
    EXPECT_EQ(in.values<signed char>("Has_Zenith", 1)[0], 1);
    // The record supplies no data for these groups, so they hold fill values. For VLoS, 5
    // frequencies by 100 gates gives 500 elements, and the last is index 499.
    EXPECT_EQ(in.values<float>("VLoS", 5 * 100)[499], NC_FILL_FLOAT);
    EXPECT_EQ(in.values<float>("DopplerFreq", 1)[0], NC_FILL_FLOAT);
    EXPECT_EQ(in.values<short>("baseline_pairs", 8)[0], NC_FILL_SHORT);
}

TEST_F(WriteNetcdf3Test, GlobalAttributesLoseTrailingBlanksOnly) {
    // The zero record leaves the texts NUL-filled; those keep all their bytes.
    set_text(record_->title, "Test title");
    // An all-blank text loses every blank, leaving a zero-length attribute.
    set_text(record_->comment, "");
    // Leading blanks are kept; only trailing ones are removed, giving 20 bytes.
    set_text(record_->keywords, "  two leading blanks");
    // A field with no blanks at all keeps its full 256 bytes.
    std::memset(record_->history, 'h', sizeof record_->history);
    const std::string file = path("globals.nc");
    ASSERT_TRUE(write_file(file, *record_).complete);

    struct Global {
        std::string name;
        std::size_t length;
        std::optional<std::string> value;
    };
    // Fields the fixture leaves as NULs are not trimmed, so these attributes keep all 64 bytes.
    const std::string nul64(64, '\0');
    const std::vector<Global> expected = {
        {"format_version", 16, {}}, {"id", 64, {}}, {"naming_authority", 64, {}},
        {"Metadata_Link", 256, {}}, {"title", 10, "Test title"}, {"station", 10, "Wallops Is"},
        {"instrument", 64, {}}, {"cdm_data_type", 16, {}}, {"processing_level", 64, {}},
        {"experiment", 64, {}}, {"date_created", 24, {}}, {"date_modified", 24, {}},
        {"date_issued", 24, {}}, {"time_coverage_start", 24, {}}, {"time_coverage_end", 24, {}},
        {"time_coverage_duration", 10, {}}, {"time_coverage_resolution", 10, {}},
        {"geospatial_lat_min", 10, {}}, {"geospatial_lat_max", 10, {}},
        {"geospatial_lat_units", 10, {}}, {"geospatial_lat_resolution", 10, {}},
        {"geospatial_lon_min", 10, {}}, {"geospatial_lon_max", 10, {}},
        {"geospatial_lon_units", 10, {}}, {"geospatial_lon_resolution", 10, {}},
        {"geospatial_vertical_min", 10, {}}, {"geospatial_vertical_max", 10, {}},
        {"geospatial_vertical_units", 10, {}}, {"geospatial_vertical_resolution", 10, {}},
        {"geospatial_vertical_positive", 10, {}}, {"mode", 64, {}}, {"magnetic_model", 64, {}},
        {"creator_name", 64, nul64}, {"institution", 64, nul64}, {"creator_email", 64, {}},
        {"creator_url", 128, {}}, {"publisher_name", 64, {}}, {"publisher_email", 64, {}},
        {"publisher_url", 128, {}}, {"license", 64, {}}, {"project", 64, {}},
        {"acknowledgment", 64, {}}, {"contributor_name", 64, {}}, {"contributor_role", 64, {}},
        {"Conventions", 64, {}}, {"Metadata_Conventions", 64, {}},
        {"keywords", 20, "  two leading blanks"}, {"keywords_vocabulary", 256, {}},
        {"standard_name_vocabulary", 128, {}}, {"summary", 256, {}}, {"comment", 0, ""},
        {"history", 256, std::string(256, 'h')}};

    NcIn in(file);
    int natts = 0;
    nc_inq_natts(in.id(), &natts);
    // ASSERT rather than EXPECT because expected is indexed by a below.
    ASSERT_EQ(natts, 52);
    // Attributes are read by index, so their order is checked against the table.
    for (int a = 0; a < natts; ++a) {
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_attname(in.id(), NC_GLOBAL, a, name);
        EXPECT_EQ(name, expected[a].name);
        const std::string text = in.text_attribute(NC_GLOBAL, name);
        EXPECT_EQ(text.size(), expected[a].length) << name;
        if (expected[a].value) {
            EXPECT_EQ(text, *expected[a].value) << name;
        }
    }
}

TEST_F(WriteNetcdf3Test, WritesHeaderAxesAndConvertedTypes) {
    const std::string file = path("header.nc");
    ASSERT_TRUE(write_file(file, *record_).complete);
    NcIn in(file);

    // The char variable keeps the field's NUL padding, unlike trimmed text.
    EXPECT_EQ(in.values<char>("URSI", 8), (std::vector<char>{'W', 'P', '9', '3', '7', 0, 0, 0}));
    const std::vector<char> station = in.values<char>("StationName", 64);
    // The StationName variable keeps its 64-byte blank padding, while the station global attribute
    // is trimmed to 10 bytes.
    EXPECT_EQ(std::string(station.begin(), station.end()), "Wallops Is" + std::string(54, ' '));
    EXPECT_EQ(in.values<short>("year", 1)[0], 2024);
    EXPECT_EQ(in.values<short>("second", 1)[0], 56);
    EXPECT_EQ(in.values<int>("epoch", 1)[0], 1712666096);
    EXPECT_EQ(in.values<float>("latitude", 1)[0], 37.5f);
    EXPECT_EQ(in.values<float>("freq_count", 1)[0], 12.0f);
    EXPECT_EQ(in.values<int>("tune_type", 1)[0], 2);
    EXPECT_EQ(in.values<int>("gate_count", 1)[0], 100);

    // Range is 10 + 1.5 * gate; gate 99 gives 158.5.
    const std::vector<float> range = in.values<float>("Range", 100);
    EXPECT_EQ(range[0], 10.0f);
    EXPECT_EQ(range[99], 10.0f + 1.5f * 99);
    EXPECT_EQ(in.values<float>("Frequency", 5), (std::vector<float>{2000, 2100, 2200, 2300, 2400}));
    EXPECT_EQ(in.values<int>("NumAve", 5), (std::vector<int>{64, 65, 66, 67, 68}));
    EXPECT_EQ(in.values<float>("total_noise", 5), (std::vector<float>{10, 11, 12, 13, 14}));
    EXPECT_EQ(in.values<float>("X-mode_noise", 5), (std::vector<float>{30, 31, 32, 33, 34}));
    // The preface block is 77 bytes, each expected to read back as -127.
    EXPECT_EQ(in.values<signed char>("PREFACE", 77), std::vector<signed char>(77, -127));
}

TEST_F(WriteNetcdf3Test, WritesTheConfigurationFieldsWhole) {
    const std::string file = path("sctfields.nc");
    ASSERT_TRUE(write_file(file, *record_).complete);
    NcIn in(file);

    EXPECT_EQ(in.values<int>("Magic", 1)[0], 1414945280);
    EXPECT_EQ(in.values<float>("SCT_version", 1)[0], 1.25f);
    EXPECT_EQ(in.values<int>("rf_control", 1)[0], -1);
    EXPECT_EQ(in.values<int>("word_format", 1)[0], 2);
    // Text variables keep their full field width: 16 characters plus 112 blanks.
    const std::vector<char> readme = in.values<char>("SCT_readme", 128);
    EXPECT_EQ(std::string(readme.begin(), readme.end()),
              "operator comment" + std::string(128 - 16, ' '));
    // An all-blank text variable keeps its full width of blanks.
    EXPECT_EQ(in.values<char>("monitor_user", 512), std::vector<char>(512, ' '));

    // Two-dimensional arrays are row-major: element [a][k] lies at a * width + k. Row 31 starts at
    // byte 992.
    const std::vector<char> types = in.values<char>("rx_antenna_type", 32 * 32);
    EXPECT_EQ(std::string(&types[31 * 32], 32), "type31" + std::string(26, ' '));
    const std::vector<float> position = in.values<float>("rx_position", 32 * 3);
    EXPECT_EQ(position[0 * 3 + 2], 2.0f);
    EXPECT_EQ(position[31 * 3 + 1], 311.0f);
    const std::vector<float> bounds = in.values<float>("drive_band_bounds", 64 * 2);
    EXPECT_EQ(bounds[63 * 2 + 0], 126.0f);
    EXPECT_EQ(bounds[63 * 2 + 1], 127.0f);
    const std::vector<float> baud = in.values<float>("data_baud", 1024 * 2);
    EXPECT_EQ(baud[5 * 2 + 0], 5.0f);
    EXPECT_EQ(baud[5 * 2 + 1], -5.0f);
    EXPECT_EQ(baud[1023 * 2 + 1], -1023.0f);
    EXPECT_EQ(in.values<float>("base_table", 8192)[8191], 30000.0f);

    // Only the two status words set in the record differ from the fill value.
    const std::vector<int> status = in.values<int>("exciter_status", 8);
    EXPECT_EQ(status, (std::vector<int>{11, 22, NC_FILL_INT, NC_FILL_INT, NC_FILL_INT, NC_FILL_INT,
                                        NC_FILL_INT, NC_FILL_INT}));
}

// The parameter is the sounding table size, which becomes the length of SCTsize.
class SctBlockTest : public WriteNetcdf3Test, public ::testing::WithParamInterface<int> {};

// The SCT variable must be the encoded image, cut short or padded with zero bytes to fit the
// dimension.
TEST_P(SctBlockTest, HoldsTheFirstBytesOfTheImageThenZeros) {
    const int size = GetParam();
    record_->sct.sounding_table_size = size;
    const std::string file = path("sct" + std::to_string(size) + ".nc");
    ASSERT_TRUE(write_file(file, *record_).complete);
    NcIn in(file);
    ASSERT_EQ(in.dim_length("SCTsize"), static_cast<std::size_t>(size));
    const std::vector<signed char> bytes = in.values<signed char>("SCT", static_cast<std::size_t>(size));

    // The expected bytes come from encode_sct, encoded independently of the writer.
    std::vector<unsigned char> image(sct_size);
    encode_sct(record_->sct, image.data());
    // Only min(size, image size) bytes are compared. At 60000 the block is all image; at 95000 it
    // is 90076 image bytes followed by 4924 zeros.
    const std::size_t image_part = std::min<std::size_t>(static_cast<std::size_t>(size), sct_size);
    EXPECT_EQ(std::memcmp(bytes.data(), image.data(), image_part), 0);
    // Counts the zeros after the image part; they must fill the whole tail.
    EXPECT_EQ(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(image_part), bytes.end(), 0),
              size - static_cast<int>(image_part));
    // Magic 0x54565A00 little-endian; sounding_table_size at byte 4.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x5A);
    EXPECT_EQ(bytes[2], 0x56);
    EXPECT_EQ(bytes[3], 0x54);
    // The low byte of the size itself; for example 60000 is 0xEA60, giving 0x60.
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), static_cast<unsigned char>(size & 0xFF));
    // rx_position[1][0] = 10.0f (0x41200000) lies at 1460 + 12.
    EXPECT_EQ(bytes[1472 + 3], 0x41);
    // Little-endian order puts the float's high byte at offset +3 and the next byte at +2.
    EXPECT_EQ(bytes[1472 + 2], 0x20);
}

// 95000 bytes: the 90,076-byte image and 4,924 zeros.
INSTANTIATE_TEST_SUITE_P(Sizes, SctBlockTest, ::testing::Values(60000, 90076, 95000));

// 100 gates of each column are gathered from the record; all 4096 lie whole
// in it and are written from it.
TEST_F(WriteNetcdf3Test, PowerArraysHoldTheFirstGatesOfTheFirstColumns) {
    // Tests 100 gates and the largest gate count. The file name is reused, so the second write
    // replaces the first.
    for (const int gates : {100, max_range_gates}) {
        SCOPED_TRACE(testing::Message() << gates << " gates");
        record_->NumRange = gates;
        const std::string file = path("power.nc");
        ASSERT_TRUE(write_file(file, *record_).complete);
        NcIn in(file);
        // 5 frequency columns times the gate count gives the number of elements in each array.
        const auto size = static_cast<std::size_t>(5 * gates);
        const std::vector<float> total = in.values<float>("total_power", size);
        const std::vector<float> o_mode = in.values<float>("O-mode_power", size);
        const std::vector<float> x_mode = in.values<float>("X-mode_power", size);
        // File element [c][g] is record total_power(g, c).
        for (const auto& [c, g] :
             std::vector<std::pair<int, int>>{{0, 0}, {0, gates - 1}, {1, 0}, {2, 50}, {4, gates - 1}}) {
            SCOPED_TRACE(testing::Message() << "column " << c << " gate " << g);
            // Row-major index: with 100 gates, column 2 gate 50 is element 250.
            const auto at = static_cast<std::size_t>(c * gates + g);
            EXPECT_EQ(total[at], test_power(c, g));
            EXPECT_EQ(o_mode[at], -test_power(c, g));
            // The test values for each mode differ in sign or offset, so swapped arrays would
            // fail.
            EXPECT_EQ(x_mode[at], test_power(c, g) + 0.5f);
        }
    }
}

// PCTsize and PRIsize carry no variable: when the library refuses either
// (a second zero length, which would be a second unlimited dimension, or a
// length that is negative or too large for the format) the refusal is
// reported and the file is still complete, with every variable and value.
TEST_F(WriteNetcdf3Test, RefusedDimensionsWithoutVariablesAreReportedInACompleteFile) {
    struct Case {
        int num_frequency, pulse_table_size, raw_data_size;
        std::size_t refusals;
        int refusal_status;
        std::string unlimited;  // "" when no dimension has length 0
    };
    // The int32 maximum, beyond what the classic format accepts as a dimension length.
    constexpr int most = std::numeric_limits<std::int32_t>::max();
    // Trace of the first row: PCTsize 0 becomes the unlimited dimension, then PRIsize 0 is refused
    // as a second one, giving 1 refusal. With NumFrequency 0 that dimension is the unlimited one
    // instead, and both zero table sizes are refused.
    const std::vector<Case> cases = {
        {5, 0, 0, 1, NC_EUNLIMIT, "PCTsize"},
        {0, 1000, 2000, 0, NC_NOERR, "NumFrequency"},
        {0, 0, 0, 2, NC_EUNLIMIT, "NumFrequency"},
        {5, -1, 2000, 1, NC_EDIMSIZE, ""},
        {5, 1000, -1, 1, NC_EDIMSIZE, ""},
        {5, -1, -1, 2, NC_EDIMSIZE, ""},
        {5, most, 2000, 1, NC_EDIMSIZE, ""},
        {5, 1000, most, 1, NC_EDIMSIZE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "NumFrequency " << c.num_frequency << " PCT "
                                        << c.pulse_table_size << " PRI " << c.raw_data_size);
        record_->NumFrequency = c.num_frequency;
        record_->sct.pulse_table_size = c.pulse_table_size;
        record_->sct.raw_data_size = c.raw_data_size;
        const std::string file = path("unlimited.nc");
        const WriteResult result = write_file(file, *record_);
        EXPECT_TRUE(result.complete);
        // Each refusal produces an identical line, so the expected list is that line repeated.
        EXPECT_EQ(result.errors, std::vector<std::string>(c.refusals, prefix + nc_strerror(c.refusal_status)));

        NcIn in(file);
        // A refused dimension with no variable leaves the variable set unchanged at 146.
        EXPECT_EQ(in.nvars(), 146);
        int unlimited = -1;
        nc_inq_unlimdim(in.id(), &unlimited);
        char name[NC_MAX_NAME + 1] = {};
        // name stays empty when there is no unlimited dimension, matching the "" cases.
        if (unlimited >= 0) nc_inq_dimname(in.id(), unlimited, name);
        EXPECT_EQ(name, c.unlimited);
        // NumFrequency 0 is unlimited and reads back as length 0.
        EXPECT_EQ(in.dim_length("NumFrequency"), static_cast<std::size_t>(c.num_frequency));
        if (c.num_frequency > 0) {
            // the last value written: gate NumRange of the last column
            const int gates = record_->NumRange;
            // NumFrequency * NumRange elements; with 5 and 100, the last one is test_power(4, 99).
            const std::vector<float> total =
                in.values<float>("total_power", static_cast<std::size_t>(c.num_frequency * gates));
            EXPECT_EQ(total.back(), test_power(c.num_frequency - 1, gates - 1));
        }
    }
}

TEST_F(WriteNetcdf3Test, RefusedVariablesFailTheirAttributesAndLeaveNoFile) {
    // NumRange 0 becomes the unlimited dimension, which the power arrays may
    // not hold in second place: each is refused, and so are its two
    // attributes (an invalid variable id is not the global one) and its data
    // write. The file is incomplete and not kept.
    record_->NumRange = 0;
    const std::string file = path("norange.nc");
    const WriteResult result = write_file(file, *record_);
    EXPECT_FALSE(result.complete);
    // Three arrays times the four calls per array.
    EXPECT_EQ(result.errors.size(), 3u * 4u);
    // rfind at position 0 checks that the line starts with the prefix.
    for (const std::string& line : result.errors) EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    // An incomplete write leaves no file at the target name.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(WriteNetcdf3Test, FailedCreationReportsEveryLaterCall) {
    const std::string invalid_id = prefix + nc_strerror(NC_EBADID);
    // A missing directory, a name of blanks only, and an empty name: in each case no file can be
    // created.
    for (const std::string& name : {path("missing/dir.nc"), std::string("   "), std::string()}) {
        SCOPED_TRACE("file name '" + name + "'");
        const WriteResult result = write_file(name, *record_);
        EXPECT_FALSE(result.complete);
        // The writer does not create the missing directory.
        EXPECT_FALSE(fs::exists(path("missing")));
        // One line for nc_create, one per later call: at least the 21
        // dimensions, 146 variables, 52 global attributes, nc_enddef and nc_close.
        ASSERT_GE(result.errors.size(), 1u + 21 + 146 + 52 + 2);
        // The first line is the creation error itself, not the bad-id message that follows it.
        EXPECT_EQ(result.errors[0].rfind(prefix, 0), 0u);
        EXPECT_NE(result.errors[0], invalid_id);
        // ASSERT stops at the first mismatch instead of reporting hundreds of lines.
        for (std::size_t i = 1; i < result.errors.size(); ++i) {
            ASSERT_EQ(result.errors[i], invalid_id) << i;
        }
    }
    // A missing directory is reported with the system's errno text, not a netCDF status.
    EXPECT_EQ(write_file(path("missing/dir.nc"), *record_).errors[0],
              prefix + std::strerror(ENOENT));
}

TEST_F(WriteNetcdf3Test, TrailingBlanksOfTheNameAreDroppedAndASecondWriteReplaces) {
    const std::string file = path("again.nc");
    // Four trailing blanks in the name are dropped, so this writes again.nc.
    ASSERT_TRUE(write_file(file + "    ", *record_).complete);
    record_->NumRange = 50;
    set_text(record_->title, "second");
    // Changed gates and title show that the second write replaced the first file.
    ASSERT_TRUE(write_file(file, *record_).complete);
    NcIn in(file);
    EXPECT_EQ(in.dim_length("NumRange"), 50u);
    EXPECT_EQ(in.text_attribute(NC_GLOBAL, "title"), "second");
}

// A negative table size is within the format's limits: the library refuses
// the SCTsize dimension, then the SCT variable over it, its two attributes
// and its data, each reported; the file is incomplete, so it replaces
// nothing and no file is left.
TEST_F(WriteNetcdf3Test, NegativeTableSizeReportsTheSctBlockAndLeavesNoFile) {
    // Includes the most negative int32, so the largest negative value is covered as well as small
    // ones.
    for (const std::int32_t size : {-1, -90076, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(size);
        record_->sct.sounding_table_size = size;
        const std::string file = path("negative.nc");
        const WriteResult result = write_file(file, *record_);
        EXPECT_FALSE(result.complete);
        ASSERT_EQ(result.errors.size(), 5u);
        EXPECT_EQ(result.errors[0], prefix + nc_strerror(NC_EDIMSIZE));
        EXPECT_EQ(result.errors[1], prefix + nc_strerror(NC_EBADDIM));
        for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(result.errors[i], prefix + nc_strerror(NC_ENOTVAR)) << i;
        EXPECT_FALSE(fs::exists(file));
    }
}

// Out-of-range sizes give exactly one error line naming the member and its value, and no file is
// created.
TEST_F(WriteNetcdf3Test, RecordsBeyondTheLimitsAreRefusedBeforeTheFileIsCreated) {
    struct Case {
        // A pointer to an ionogram member; nullptr selects the configuration table's size, which
        // sits inside sct.
        std::int32_t ionogram::*member;
        std::int32_t value;
        std::string name;
    };
    const std::vector<Case> cases = {
        {&ionogram::NumRange, 4097, "NumRange"},        {&ionogram::NumRange, -1, "NumRange"},
        {&ionogram::NumFrequency, 3001, "NumFrequency"}, {&ionogram::NumFrequency, -1, "NumFrequency"},
        {nullptr, 100001, "sounding_table_size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.value));
        // Restores the record before each case, since the previous case changed a size.
        set_up_record(*record_);
        if (c.member) {
            record_->*c.member = c.value;
        } else {
            record_->sct.sounding_table_size = c.value;
        }
        const std::string file = path("limits.nc");
        const WriteResult result = write_file(file, *record_);
        EXPECT_FALSE(result.complete);
        EXPECT_FALSE(fs::exists(file));
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].rfind(prefix, 0), 0u);
        // The message must contain text such as "NumRange = 4097".
        EXPECT_NE(result.errors[0].find(c.name + " = " + std::to_string(c.value)), std::string::npos)
            << result.errors[0];
    }
    // The largest sizes the record holds are written.
    set_up_record(*record_);
    // 4096 gates and a table size of 100000 are the largest values accepted; one step above each
    // is refused above.
    record_->NumRange = 4096;
    record_->sct.sounding_table_size = 100000;
    EXPECT_TRUE(write_file(path("largest.nc"), *record_).complete);
}

}  // namespace
}  // namespace sonde
