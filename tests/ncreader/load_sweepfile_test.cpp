/*
 * Tests load_sweepfile, which reads a netCDF file into an ionogram record and reports each problem
 * on stderr as one line beginning with the prefix. The suite makes one pair of records and reuses
 * it. SetUp gives every header member of the written record a value of its own and fills the read
 * record with markers, so a test can tell exactly which members the reader filled and which it
 * left alone. Files come from three sources: the program's writer write_netcdf3, the library
 * directly through make_file for shapes the writer never makes, or hand-built header bytes. Each
 * test loads the file and compares members, raw sct bytes and the error lines captured.
 */
#include "ncreader/load_sweepfile.hpp"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ncwriter/write_netcdf3.hpp"
#include "records/ionogram.hpp"
#include "records/ionogram_storage.hpp"
#include "tests/output_capture.hpp"
#include "tests/support/temp_files.hpp"
#include "tests/support/test_ionogram.hpp"
#include "records/clearconftab.hpp"

namespace sonde {
namespace {

namespace fs = std::filesystem;

const std::string prefix = " load_sweepfile -- ERROR -- ";
// Each expected error line is the prefix followed by the library's text for a status, so the tests
// match the reader's output without spelling out the texts.
std::string error_line(int status) { return prefix + nc_strerror(status); }

// Values the reader must not touch stand out from anything a file holds.
constexpr float unset = -999.0f;
constexpr std::int32_t unset_int = -999;
// A flag value that is neither 0 nor 1, so an untouched flag cannot be mistaken for one the reader
// set.
constexpr std::int8_t unset_flag = 42;

constexpr int gates = fixture::test_gates;
constexpr int columns = fixture::test_columns;
using fixture::test_power;

// Copies all N bytes of the fixed array, including any NULs, so a five-byte field such as URSI
// compares against exactly five characters.
template <std::size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, N);
}

// The members that hold one number each, by name, for value-by-value checks.
const std::vector<std::pair<const char*, std::int32_t ionogram::*>> int_members = {
    {"year", &ionogram::year},       {"daynumber", &ionogram::daynumber},
    {"month", &ionogram::month},     {"day", &ionogram::day},
    {"hour", &ionogram::hour},       {"minute", &ionogram::minute},
    {"second", &ionogram::second},   {"epoch", &ionogram::epoch},
    {"gate_count", &ionogram::gate_count}, {"tune_type", &ionogram::tune_type},
    {"freq_count", &ionogram::freq_count}};
// Used both to give each member a distinct value before writing and to compare members one by one
// after reading.
const std::vector<std::pair<const char*, float ionogram::*>> float_members = {
    {"latitude", &ionogram::latitude},   {"longitude", &ionogram::longitude},
    {"altitude", &ionogram::altitude},   {"MagLat", &ionogram::MagLat},
    {"MagLon", &ionogram::MagLon},       {"MagDip", &ionogram::MagDip},
    {"GyroFreq", &ionogram::GyroFreq},   {"pri", &ionogram::pri},
    {"range_gate_offset", &ionogram::range_gate_offset},
    {"gate_start", &ionogram::gate_start}, {"gate_end", &ionogram::gate_end},
    {"gate_step", &ionogram::gate_step}, {"Range0", &ionogram::Range0},
    {"freq_start", &ionogram::freq_start}, {"freq_end", &ionogram::freq_end},
    {"linear_step", &ionogram::linear_step}, {"log_step", &ionogram::log_step}};

// The record written: the test record with a table copy of 95000 bytes
// and a value of its own in every header number.
void fill_written(ionogram& w) {
    w.sct = {};
    // The reset runs first so that only the version and sizes differ from its values; a pulse
    // table size of 1000 keeps that dimension fixed.
    clearconftab(w.sct);
    w.sct.struct_version = 1.25f;
    w.sct.sounding_table_size = 95000;
    w.sct.pulse_table_size = 1000;  // a length of 0 would declare an unlimited dimension
    w.sct.raw_data_size = 2000;
    fixture::fill_test_ionogram(w);
    int n = 1;
    // The counter runs on from the int loop into the float loop: ints get 2001..2011 and floats
    // get 3.0, 3.25, ... 7.0. Every one of these is exactly representable, so the tests can
    // compare floats with EXPECT_EQ.
    for (const auto& [name, member] : int_members) w.*member = 2000 + n++;
    for (const auto& [name, member] : float_members) w.*member = 0.25f * static_cast<float>(n++);
}

// The record read into: everything the reader may fill holds a marker; the
// sct holds a byte pattern and values of its own in the members the reset keeps.
void prime_read(ionogram& r) {
    // The 0x5A pattern marks every sct byte, including padding, so a memcmp shows whether the
    // reader changed anything beyond what the reset and the file give.
    std::memset(static_cast<void*>(&r.sct), 0x5A, sizeof r.sct);
    // These three members are expected to survive the reset, so they hold values different from
    // both the pattern and the written file.
    r.sct.decimation_method = 7;
    r.sct.decimation_threshold = 3.5f;
    r.sct.frequency.drive_table[0] = -4.0f;
    std::memset(r.URSI, 'x', sizeof r.URSI);
    std::memset(r.StationName, 'x', sizeof r.StationName);
    std::memset(r.title, 'x', sizeof r.title);
    for (const auto& [name, member] : int_members) r.*member = unset_int;
    for (const auto& [name, member] : float_members) r.*member = unset;
    r.NumRange = r.NumFrequency = r.NumDoppler = unset_int;
    std::fill(std::begin(r.Range), std::end(r.Range), unset);
    for (float* column : {r.Frequency, r.Time, r.TxDrive, r.total_noise, r.O_mode_noise,
                          r.X_mode_noise}) {
        std::fill(column, column + max_columns, unset);
    }
    std::fill(std::begin(r.NumAve), std::end(r.NumAve), unset_int);
    // The loop includes one column past the file's last column, so the tests can show the reader
    // wrote nothing beyond NumFrequency.
    for (int c = 0; c <= columns; ++c) {
        for (auto* power : {r.total_power, r.O_mode_power, r.X_mode_power}) {
            std::fill(power[c], power[c] + max_range_gates, unset);
        }
    }
    r.Has_total_power = r.Has_O_mode_power = r.Has_X_mode_power = r.Has_VLoS = r.Has_Doppler =
        r.Has_SPGR = r.Has_Zenith = r.Has_Azimuth = r.Has_Coherence = unset_flag;
}

// A classic file made with the library directly, for shapes the writer never makes.
struct HandVariable {
    std::string name;
    nc_type type;
    std::vector<std::string> dims;
};

using Dimensions = std::vector<std::pair<std::string, std::size_t>>;

// Dimensions are defined in the order given, and each variable's dimension ids are taken as
// positions in that list. Variables are defined before nc_enddef, and put_data runs in data mode.
// Any ASSERT failure returns early without closing the file.
void make_file(const std::string& path, const Dimensions& dims,
               const std::vector<HandVariable>& vars, const std::function<void(int)>& put_data) {
    int ncid = -1;
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &ncid), NC_NOERR);
    std::vector<std::string> names;
    for (const auto& [name, length] : dims) {
        int dimid = -1;
        ASSERT_EQ(nc_def_dim(ncid, name.c_str(), length, &dimid), NC_NOERR) << name;
        names.push_back(name);
    }
    for (const HandVariable& var : vars) {
        std::vector<int> dimids;
        for (const std::string& dim : var.dims) {
            const auto found = std::find(names.begin(), names.end(), dim);
            dimids.push_back(static_cast<int>(found - names.begin()));
        }
        int varid = -1;
        ASSERT_EQ(nc_def_var(ncid, var.name.c_str(), var.type, static_cast<int>(dimids.size()),
                             dimids.data(), &varid),
                  NC_NOERR)
            << var.name;
    }
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
    put_data(ncid);
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
}

int varid_of(int ncid, const char* name) {
    int varid = -1;
    // EXPECT instead of ASSERT lets this return a value; a missing name yields -1, which the next
    // library call rejects.
    EXPECT_EQ(nc_inq_varid(ncid, name, &varid), NC_NOERR) << name;
    return varid;
}

class LoadSweepfileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both records are made once per suite and released to raw pointers. SetUp refills them
        // before every test, so no test sees another's values.
        written_ = make_ionogram().release();
        read_ = make_ionogram().release();
        ASSERT_NE(written_, nullptr);
        ASSERT_NE(read_, nullptr);
        dir_ = std::make_unique<fixture::temp_dir>("load-sweepfile-test");
    }
    static void TearDownTestSuite() {
        // The pointers are wrapped in a handle again so that they are freed the same way
        // make_ionogram's handles free them.
        ionogram_handle(written_).reset();
        ionogram_handle(read_).reset();
        written_ = read_ = nullptr;
        dir_.reset();
    }
    void SetUp() override {
        fill_written(*written_);
        prime_read(*read_);
    }

    static std::string path(const std::string& name) { return dir_->path(name).string(); }

    // Writes the record with the program's writer and returns the file's name.
    static std::string write(const std::string& name) {
        const std::string file = path(name);
        std::vector<std::string> errors;
        bool complete = false;
        // stderr is captured while the writer runs; a test file must be written completely and
        // without messages, or the reading checks would mean nothing.
        errors = fixture::stderr_lines([&] { complete = write_netcdf3(file, *written_); });
        EXPECT_TRUE(complete);
        EXPECT_EQ(errors, std::vector<std::string>{});
        return file;
    }

    static std::vector<std::string> load(const std::string& file) {
        // Only the stderr lines are returned; what the read did is checked through the read_
        // record.
        return fixture::stderr_lines([&] { load_sweepfile(file, *read_); });
    }

    // The sct after a read: the caller's reset, version and size from the file.
    static sct expected_sct(float version, std::int32_t size) {
        sct table{};
        std::memset(static_cast<void*>(&table), 0x5A, sizeof table);
        table.decimation_method = 7;
        table.decimation_threshold = 3.5f;
        table.frequency.drive_table[0] = -4.0f;
        clearconftab(table);
        table.struct_version = version;
        table.sounding_table_size = size;
        return table;
    }

    static ionogram* written_;
    static ionogram* read_;
    static std::unique_ptr<fixture::temp_dir> dir_;
};

// The suite's static members are set up in SetUpTestSuite and released in TearDownTestSuite.
ionogram* LoadSweepfileTest::written_ = nullptr;
ionogram* LoadSweepfileTest::read_ = nullptr;
std::unique_ptr<fixture::temp_dir> LoadSweepfileTest::dir_;

TEST_F(LoadSweepfileTest, ReadsBackWhatTheWriterWrote) {
    const std::string file = write("full.nc");
    // Trailing blanks are not part of the name.
    EXPECT_TRUE(load(file + "     ").empty());
    const ionogram& w = *written_;
    const ionogram& r = *read_;

    EXPECT_EQ(text(r.URSI), "WP937");
    EXPECT_EQ(text(r.StationName), text(w.StationName));
    for (const auto& [name, member] : int_members) EXPECT_EQ(r.*member, w.*member) << name;
    for (const auto& [name, member] : float_members) EXPECT_EQ(r.*member, w.*member) << name;
    EXPECT_EQ(r.NumRange, gates);
    EXPECT_EQ(r.NumFrequency, columns);
    EXPECT_EQ(r.NumDoppler, 1);

    for (int g = 0; g < gates; ++g) EXPECT_EQ(r.Range[g], w.Range[g]) << g;
    // Range is read only up to NumRange, so the marker just past it remains.
    EXPECT_EQ(r.Range[gates], unset);
    for (int c = 0; c <= columns; ++c) {
        SCOPED_TRACE(c);
        // Column columns is one beyond the file's columns, and there every array must still hold
        // its marker.
        const bool in_file = c < columns;
        EXPECT_EQ(r.Frequency[c], in_file ? w.Frequency[c] : unset);
        EXPECT_EQ(r.Time[c], in_file ? w.Time[c] : unset);
        EXPECT_EQ(r.TxDrive[c], in_file ? w.TxDrive[c] : unset);
        EXPECT_EQ(r.NumAve[c], in_file ? w.NumAve[c] : unset_int);
        EXPECT_EQ(r.total_noise[c], in_file ? w.total_noise[c] : unset);
        EXPECT_EQ(r.O_mode_noise[c], in_file ? w.O_mode_noise[c] : unset);
        EXPECT_EQ(r.X_mode_noise[c], in_file ? w.X_mode_noise[c] : unset);
    }

    // File gate g of column c lands at gate g of column c; nothing beyond
    // gate 100 or column 5 is touched.
    const std::vector<std::pair<int, int>> in_file = {{0, 0}, {0, 99}, {2, 57}, {4, 0}, {4, 99}};
    for (const auto& [c, g] : in_file) {
        SCOPED_TRACE(testing::Message() << "column " << c << " gate " << g);
        EXPECT_EQ(r.total_power[c][g], test_power(c, g));
        EXPECT_EQ(r.O_mode_power[c][g], -test_power(c, g));
        EXPECT_EQ(r.X_mode_power[c][g], test_power(c, g) + 0.5f);
    }
    for (const auto& [c, g] : std::vector<std::pair<int, int>>{{0, 100}, {4, 4095}, {5, 0}}) {
        SCOPED_TRACE(testing::Message() << "column " << c << " gate " << g);
        EXPECT_EQ(r.total_power[c][g], unset);
        EXPECT_EQ(r.O_mode_power[c][g], unset);
        EXPECT_EQ(r.X_mode_power[c][g], unset);
    }

    EXPECT_EQ(r.Has_total_power, 1);
    EXPECT_EQ(r.Has_O_mode_power, 1);
    EXPECT_EQ(r.Has_X_mode_power, 1);
    for (std::int8_t flag :
         {r.Has_Doppler, r.Has_SPGR, r.Has_Zenith, r.Has_Azimuth, r.Has_Coherence}) {
        EXPECT_EQ(flag, 0);
    }
    // Not read: the VLoS flag and the metadata texts.
    EXPECT_EQ(r.Has_VLoS, unset_flag);
    EXPECT_EQ(text(r.title), std::string(64, 'x'));
}

TEST_F(LoadSweepfileTest, ResetsTheSctButForVersionAndSizeFromTheFile) {
    // After a successful read, the sct matches the reset except for the version and size, which
    // come from the written file.
    EXPECT_TRUE(load(write("sct.nc")).empty());
    EXPECT_EQ(read_->sct.struct_version, 1.25f);
    EXPECT_EQ(read_->sct.sounding_table_size, 95000);
    EXPECT_EQ(read_->sct.decimation_method, 7);
    EXPECT_EQ(read_->sct.decimation_threshold, 3.5f);
    EXPECT_EQ(read_->sct.frequency.drive_table[0], -4.0f);
    const sct expected = expected_sct(1.25f, 95000);
    EXPECT_EQ(std::memcmp(&read_->sct, &expected, sizeof expected), 0);
}

TEST_F(LoadSweepfileTest, AbsentOModeGroupLeavesItsArrays) {
    // With the O mode flag 0 in the file, the O mode power and noise keep their markers, while the
    // total and X mode groups are still read.
    written_->Has_O_mode_power = 0;
    EXPECT_TRUE(load(write("no_o_mode.nc")).empty());
    EXPECT_EQ(read_->Has_O_mode_power, 0);
    EXPECT_EQ(read_->O_mode_power[0][0], unset);
    EXPECT_EQ(read_->O_mode_power[4][99], unset);
    EXPECT_EQ(read_->O_mode_noise[0], unset);
    EXPECT_EQ(read_->total_power[4][99], test_power(4, 99));
    EXPECT_EQ(read_->total_noise[4], written_->total_noise[4]);
    EXPECT_EQ(read_->X_mode_power[4][99], test_power(4, 99) + 0.5f);
    EXPECT_EQ(read_->X_mode_noise[4], written_->X_mode_noise[4]);
}

TEST_F(LoadSweepfileTest, NoColumnsReadsNoColumnValues) {
    // With zero columns, Range is still read in full, but no column array or power column is
    // touched.
    written_->NumFrequency = 0;
    EXPECT_TRUE(load(write("no_columns.nc")).empty());
    EXPECT_EQ(read_->NumFrequency, 0);
    EXPECT_EQ(read_->Range[gates - 1], written_->Range[gates - 1]);
    EXPECT_EQ(read_->Frequency[0], unset);
    EXPECT_EQ(read_->NumAve[0], unset_int);
    EXPECT_EQ(read_->total_power[0][0], unset);
    EXPECT_EQ(read_->X_mode_power[0][0], unset);
    EXPECT_EQ(read_->total_noise[0], unset);
}

// A written file altered in one place.
struct Alteration {
    // name labels the trace; alter changes the open file in data mode; errors are the exact stderr
    // lines expected; check compares the read record with the written one.
    const char* name;
    std::function<void(int ncid)> alter;
    std::vector<std::string> errors;
    std::function<void(const ionogram& read, const ionogram& written)> check;
};

void put_freq_count(int ncid, float value) {
    const std::size_t index[] = {0};
    ASSERT_EQ(nc_put_var1_float(ncid, varid_of(ncid, "freq_count"), index, &value), NC_NOERR);
}

void rename_variable(int ncid, const char* from, const char* to) {
    ASSERT_EQ(nc_redef(ncid), NC_NOERR);
    ASSERT_EQ(nc_rename_var(ncid, varid_of(ncid, from), to), NC_NOERR);
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
}

// Each case writes a fresh file and changes one thing in it, then loads it and checks that the
// change costs only its own member or the arrays it bounds, while its neighbours are still read.
TEST_F(LoadSweepfileTest, AlteredFiles) {
    const std::vector<Alteration> cases = {
        {"eight-character station code",
         [](int ncid) {
             ASSERT_EQ(nc_put_var_text(ncid, varid_of(ncid, "URSI"), "ABCDEFGH"), NC_NOERR);
         },
         {},
         [](const ionogram& r, const ionogram&) { EXPECT_EQ(text(r.URSI), "ABCDE"); }},
        // The library converts a stored real to int32 toward zero.
        {"freq_count 12.9", [](int ncid) { put_freq_count(ncid, 12.9f); }, {},
         [](const ionogram& r, const ionogram&) { EXPECT_EQ(r.freq_count, 12); }},
        {"freq_count -12.9", [](int ncid) { put_freq_count(ncid, -12.9f); }, {},
         [](const ionogram& r, const ionogram&) { EXPECT_EQ(r.freq_count, -12); }},
        {"freq_count beyond int32", [](int ncid) { put_freq_count(ncid, 3.0e9f); },
         {error_line(NC_ERANGE)},
         [](const ionogram& r, const ionogram& w) {
             // freq_count out of range for int32 keeps its marker, and the read goes on to the
             // members after it.
             EXPECT_EQ(r.freq_count, unset_int);
             EXPECT_EQ(r.linear_step, w.linear_step);
         }},
        {"no GyroFreq", [](int ncid) { rename_variable(ncid, "GyroFreq", "GyroFreqX"); },
         {error_line(NC_ENOTVAR)},
         [](const ionogram& r, const ionogram& w) {
             EXPECT_EQ(r.GyroFreq, unset);
             EXPECT_EQ(r.MagDip, w.MagDip);
             EXPECT_EQ(r.pri, w.pri);
         }},
        // Without the dimension the arrays it bounds are not read.
        {"no NumRange dimension",
         [](int ncid) {
             int dimid = -1;
             ASSERT_EQ(nc_inq_dimid(ncid, "NumRange", &dimid), NC_NOERR);
             ASSERT_EQ(nc_redef(ncid), NC_NOERR);
             ASSERT_EQ(nc_rename_dim(ncid, dimid, "Gates"), NC_NOERR);
             ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
         },
         {error_line(NC_EBADDIM)},
         [](const ionogram& r, const ionogram& w) {
             // With NumRange gone, Range and the power arrays keep their markers, while the noise
             // and Frequency columns, which are bounded by NumFrequency, are still read.
             EXPECT_EQ(r.NumRange, unset_int);
             EXPECT_EQ(r.Range[0], unset);
             EXPECT_EQ(r.total_power[0][0], unset);
             EXPECT_EQ(r.total_noise[0], w.total_noise[0]);
             EXPECT_EQ(r.Frequency[0], w.Frequency[0]);
         }},
        // A flag that cannot be read keeps the caller's value, which decides.
        {"no Has_total_power",
         [](int ncid) { rename_variable(ncid, "Has_total_power", "Has_total"); },
         {error_line(NC_ENOTVAR)},
         [](const ionogram& r, const ionogram&) {
             // The flag keeps its marker 42, which is nonzero, so the total power is still read.
             EXPECT_EQ(r.Has_total_power, unset_flag);
             EXPECT_EQ(r.total_power[1][1], test_power(1, 1));
         }},
    };
    for (const Alteration& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp primes the record only once per test, so every case primes it again to start from
        // the markers.
        prime_read(*read_);
        // Every case reuses the same file name; the writer replaces the previous case's file.
        const std::string file = write("altered.nc");
        int ncid = -1;
        ASSERT_EQ(nc_open(file.c_str(), NC_WRITE, &ncid), NC_NOERR);
        c.alter(ncid);
        ASSERT_EQ(nc_close(ncid), NC_NOERR);
        EXPECT_EQ(load(file), c.errors);
        c.check(*read_, *written_);
    }
}

TEST_F(LoadSweepfileTest, FileThatCannotBeOpenedEndsTheReadAfterTheReset) {
    const std::string foreign = path("foreign.nc");
    // A text file that is not netCDF gives NC_ENOTNC; a missing path gives the system's ENOENT,
    // which nc_strerror also turns into text.
    std::ofstream(foreign) << "not a netCDF file\n";
    const std::vector<std::pair<std::string, int>> cases = {
        {path("missing.nc"), ENOENT}, {foreign, NC_ENOTNC}};
    for (const auto& [file, status] : cases) {
        SCOPED_TRACE(file);
        prime_read(*read_);
        EXPECT_EQ(load(file), std::vector<std::string>{error_line(status)});
        // With no file read, the version and size hold the reset's own values, 1.2 and 90076; URSI
        // and NumRange keep their markers, so nothing after the reset is filled.
        const sct expected = expected_sct(1.2f, 90076);
        EXPECT_EQ(std::memcmp(&read_->sct, &expected, sizeof expected), 0);
        EXPECT_EQ(text(read_->URSI), "xxxxx");
        EXPECT_EQ(read_->NumRange, unset_int);
    }
}

// A classic header: magic, numrecs, then the given big-endian words (4
// bytes each; `wide`: counts of 8 bytes, as format 5 has them).
std::string header_bytes(char version, const std::vector<std::uint64_t>& words, bool wide = false) {
    // "CDF" and the version byte, then a numrecs of zero, 4 bytes wide or 8 bytes wide for format
    // 5.
    std::string bytes = std::string("CDF") + version + std::string(wide ? 8 : 4, '\0');
    for (const std::uint64_t word : words) {
        // Each word is written big-endian, most significant byte first, as the classic format
        // stores it.
        for (int shift = wide ? 56 : 24; shift >= 0; shift -= 8) bytes += static_cast<char>(word >> shift & 0xFF);
    }
    return bytes;
}

// Headers whose counts cannot fit in the file are refused before the library
// sees them (it would spend seconds and gigabytes on them), with the line of
// a file that is no netCDF file, and the read ends as after a failed open.
// Each count that the library allocates by is checked: the three lists, a
// name's length, an attribute's values, a variable's dimension ids.
TEST_F(LoadSweepfileTest, HeaderCountsBeyondTheFileAreRefused) {
    const std::string written = write("counts.nc");
    std::string cut;
    {
        std::ifstream in(written, std::ios::binary);
        cut.resize(3000);
        in.read(cut.data(), 3000);
    }
    // The classic header's tags for the dimension, variable and attribute lists, and the type code
    // of a 32-bit int.
    constexpr std::uint64_t dims = 0x0A, vars = 0x0B, atts = 0x0C, int_type = 4;
    const std::vector<std::pair<const char*, std::string>> cases = {
        // 20 bytes announcing 16 and 7 million dimensions.
        {"16 million dimensions", header_bytes(1, {dims, 16000000, 0})},
        {"7 million dimensions, format 2", header_bytes(2, {dims, 7000000, 0})},
        {"2^40 dimensions, format 5", header_bytes(5, {dims, std::uint64_t{1} << 40, 0}, true)},
        {"a name of 2^31 - 1 bytes", header_bytes(1, {dims, 1, 0x7FFFFFFF, 0})},
        {"an attribute of 2^29 ints", header_bytes(1, {0, 0, atts, 1, 1, 0x61000000, int_type, 1u << 29, 0})},
        {"a million variables", header_bytes(1, {0, 0, 0, 0, vars, 1000000, 0})},
        {"a variable over 2^30 dimensions",
         header_bytes(1, {0, 0, 0, 0, vars, 1, 1, 0x76000000, 1u << 30, 0, 0, 0, 0})},
        {"a header cut short", cut},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string file = path("counts_bad.nc");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        prime_read(*read_);
        // Every oversized count gives the same line as a foreign file, and the record is left
        // exactly as after a failed open.
        EXPECT_EQ(load(file), std::vector<std::string>{error_line(NC_ENOTNC)});
        const sct expected = expected_sct(1.2f, 90076);
        EXPECT_EQ(std::memcmp(&read_->sct, &expected, sizeof expected), 0);
        EXPECT_EQ(text(read_->URSI), "xxxxx");
        EXPECT_EQ(read_->NumRange, unset_int);
    }
}

// A value type that the format does not have (the string type, 12, which
// the library would take for a variable whose values have no size, and
// divide by that size): refused with the library's text for a bad type.
TEST_F(LoadSweepfileTest, TypeOutsideTheFormatIsRefused) {
    constexpr std::uint64_t dims = 0x0A, vars = 0x0B, atts = 0x0C, string_type = 12;
    const std::vector<std::pair<const char*, std::string>> cases = {
        // Dimension x (2); variable v(x) of strings.
        {"variable", header_bytes(1, {dims, 1, 1, 0x78000000, 2, 0, 0, vars, 1, 1, 0x76000000, 1, 0, 0, 0,
                                      string_type, 16, 80, 0, 0, 0, 0})},
        {"attribute", header_bytes(1, {0, 0, atts, 1, 1, 0x61000000, string_type, 3, 0, 0, 0, 0, 0})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string file = path("string_type.nc");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        prime_read(*read_);
        // Both the variable and the attribute case are refused with the bad-type text, and no
        // member after the reset is filled.
        EXPECT_EQ(load(file), std::vector<std::string>{error_line(NC_EBADTYPE)});
        EXPECT_EQ(text(read_->URSI), "xxxxx");
        EXPECT_EQ(read_->NumRange, unset_int);
    }
}

// The check walks the headers of all three classic formats: the written file
// converted to each reads back whole.
TEST_F(LoadSweepfileTest, EveryClassicFormatPassesTheHeaderCheck) {
    const std::string written = write("formats.nc");
    for (const char* kind : {"classic", "64-bit offset", "cdf5"}) {
        SCOPED_TRACE(kind);
        const std::string file = path("converted.nc");
        // nccopy must be on the PATH; the -k names select the classic, 64-bit offset and CDF-5
        // formats.
        const std::string command = "nccopy -k '" + std::string(kind) + "' '" + written + "' '" + file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        prime_read(*read_);
        EXPECT_EQ(load(file), std::vector<std::string>{});
        EXPECT_EQ(read_->NumRange, gates);
        // The last gate of the last column checks that the whole power array arrived in every
        // format.
        EXPECT_EQ(read_->total_power[columns - 1][gates - 1], test_power(columns - 1, gates - 1));
    }
}

// Files beyond the record's limits: the dimension is refused in one line, its
// member and the arrays it bounds are left alone, and the rest is read.
TEST_F(LoadSweepfileTest, RefusesDimensionsBeyondTheRecord) {
    struct Limit {
        std::size_t num_range, num_frequency, sct_size;
        std::string refusal;
        std::function<void(const ionogram&)> check;
    };
    // In each case one dimension is one above its limit. The other members are read, and variables
    // that were defined but never written give the library's fill value, showing that the reader
    // did read them.
    const std::vector<Limit> cases = {
        {4097, 2, 10, "NumRange = 4097 is beyond the limit 4096: the data it bounds are not read",
         [](const ionogram& r) {
             EXPECT_EQ(r.NumRange, unset_int);
             EXPECT_EQ(r.Range[0], unset);
             EXPECT_EQ(r.Time[0], unset);  // just past Range
             EXPECT_EQ(r.total_power[0][0], unset);
             EXPECT_EQ(r.total_power[1][0], unset);
             EXPECT_EQ(r.NumFrequency, 2);
             EXPECT_EQ(r.total_noise[1], NC_FILL_FLOAT);
         }},
        {3, 3001, 10,
         "NumFrequency = 3001 is beyond the limit 3000: the data it bounds are not read",
         [](const ionogram& r) {
             EXPECT_EQ(r.NumFrequency, unset_int);
             EXPECT_EQ(r.Frequency[0], unset);
             EXPECT_EQ(r.total_noise[0], unset);
             EXPECT_EQ(r.total_power[0][0], unset);
             EXPECT_EQ(r.NumRange, 3);
             EXPECT_EQ(r.Range[2], NC_FILL_FLOAT);
         }},
        {3, 2, 100001,
         "SCTsize = 100001 is beyond the limit 100000: the data it bounds are not read",
         [](const ionogram& r) {
             EXPECT_EQ(r.sct.sounding_table_size, 90076);  // the reset value
             EXPECT_EQ(r.Range[2], NC_FILL_FLOAT);
             EXPECT_EQ(r.total_power[1][2], NC_FILL_FLOAT);
         }},
    };
    // Only Has_total_power is given data; every other variable holds fill values.
    const std::vector<HandVariable> vars = {
        {"Range", NC_FLOAT, {"NumRange"}},
        {"Frequency", NC_FLOAT, {"NumFrequency"}},
        {"SCT", NC_BYTE, {"SCTsize"}},
        {"Has_total_power", NC_BYTE, {}},
        {"total_power", NC_FLOAT, {"NumFrequency", "NumRange"}},
        {"total_noise", NC_FLOAT, {"NumFrequency"}},
    };
    for (const Limit& c : cases) {
        SCOPED_TRACE(c.refusal);
        prime_read(*read_);
        const std::string file = path("limits.nc");
        make_file(file,
                  {{"NumRange", c.num_range}, {"NumFrequency", c.num_frequency},
                   {"SCTsize", c.sct_size}},
                  vars, [](int ncid) {
                      // Setting the flag to 1 makes total_power a candidate for reading, so only
                      // the dimension limit can stop it.
                      const signed char one = 1;
                      const std::size_t index[] = {0};
                      ASSERT_EQ(nc_put_var1_schar(ncid, varid_of(ncid, "Has_total_power"), index,
                                                  &one),
                                NC_NOERR);
                  });
        std::vector<std::string> refusals;
        // Other lines, such as those for variables this file lacks, are dropped; exactly one
        // refusal is expected per case.
        for (const std::string& line : load(file)) {
            if (line.find("beyond") != std::string::npos) refusals.push_back(line);
        }
        EXPECT_EQ(refusals, std::vector<std::string>{prefix + c.refusal});
        c.check(*read_);
    }
}

// A variable longer than the dimension it should have gives only the values
// asked for; a variable of another rank is reported and not read.
TEST_F(LoadSweepfileTest, ReadsNoMoreThanTheDimensionsWhateverTheShapes) {
    const std::string file = path("shapes.nc");
    // Range sits on a 5000-long dimension while NumRange is 3. Frequency and total_power each have
    // one dimension more than the reader takes.
    make_file(file, {{"NumRange", 3}, {"NumFrequency", 2}, {"Long", 5000}, {"Pair", 2}},
              {{"Range", NC_FLOAT, {"Long"}},
               {"Frequency", NC_FLOAT, {"NumFrequency", "NumRange"}},
               {"Has_total_power", NC_BYTE, {}},
               {"total_power", NC_FLOAT, {"NumFrequency", "NumRange", "Pair"}},
               {"total_noise", NC_FLOAT, {"NumFrequency"}}},
              [](int ncid) {
                  std::vector<float> range(5000);
                  for (std::size_t i = 0; i < range.size(); ++i) {
                      range[i] = 0.5f * static_cast<float>(i);
                  }
                  ASSERT_EQ(nc_put_var_float(ncid, varid_of(ncid, "Range"), range.data()),
                            NC_NOERR);
                  const signed char one = 1;
                  ASSERT_EQ(nc_put_var_schar(ncid, varid_of(ncid, "Has_total_power"), &one),
                            NC_NOERR);
              });
    const std::vector<std::string> lines = load(file);
    for (const std::string expected : {"Frequency has 2 dimensions, not 1: not read",
                                       "total_power has 3 dimensions, not 2: not read"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), prefix + expected), lines.end())
            << expected;
    }
    // Range holds 0.5 × i, so the three values read are 0, 0.5 and 1.0, and the fourth slot keeps
    // its marker.
    EXPECT_EQ(read_->Range[0], 0.0f);
    EXPECT_EQ(read_->Range[2], 1.0f);
    EXPECT_EQ(read_->Range[3], unset);
    EXPECT_EQ(read_->Frequency[0], unset);
    EXPECT_EQ(read_->total_power[0][0], unset);
    EXPECT_EQ(read_->total_power[1][0], unset);
    // total_noise has the expected shape but no data, so it reads as fill values.
    EXPECT_EQ(read_->total_noise[1], NC_FILL_FLOAT);
}

}  // namespace
}  // namespace sonde
