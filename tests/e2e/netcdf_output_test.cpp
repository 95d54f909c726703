// End-to-end runs of sondeproc with "-N": the netCDF file and its failures.
#include <netcdf.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"

namespace sonde::e2e {
namespace {

constexpr const char* error_prefix = " write_netCDF3 -- ERROR -- ";

// Whether ncdump can read the file's header.
bool ncdump_reads(const std::filesystem::path& file) {
    const std::string command = "ncdump -h '" + file.string() + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// One sweep block of 8 pulses x 4 steps x 4 repeats on 4 receivers, 16
// gates, sample (10, 0) and an echo of 90 at gate 5 of the second column.
rawgen_settings sweep_file() {
    rawgen_settings s = small_file(16, 4, 8, 4, 4, 1);
    rawgen_echo echo;
    echo.gate = 5;
    echo.amplitude = 90.0f;
    echo.frequency_steps = {1};
    s.echoes = {echo};
    return s;
}

class nc_file {
public:
    explicit nc_file(const std::filesystem::path& path) {
        opened_ = nc_open(path.c_str(), NC_NOWRITE, &id_) == NC_NOERR;
    }
    ~nc_file() {
        if (opened_) nc_close(id_);
    }
    nc_file(const nc_file&) = delete;
    nc_file& operator=(const nc_file&) = delete;

    bool opened() const { return opened_; }
    int id() const { return id_; }

    std::size_t dimension(const char* name) const {
        int dim = -1;
        std::size_t length = 0;
        EXPECT_EQ(nc_inq_dimid(id_, name, &dim), NC_NOERR) << name;
        EXPECT_EQ(nc_inq_dimlen(id_, dim, &length), NC_NOERR) << name;
        return length;
    }

    std::vector<int> ints(const char* name, std::size_t count) const {
        std::vector<int> values(count);
        EXPECT_EQ(nc_get_var_int(id_, variable(name), values.data()), NC_NOERR) << name;
        return values;
    }

    std::vector<float> floats(const char* name, std::size_t count) const {
        std::vector<float> values(count);
        EXPECT_EQ(nc_get_var_float(id_, variable(name), values.data()), NC_NOERR) << name;
        return values;
    }

private:
    int variable(const char* name) const {
        int var = -1;
        EXPECT_EQ(nc_inq_varid(id_, name, &var), NC_NOERR) << name;
        return var;
    }

    int id_ = -1;
    bool opened_ = false;
};

// The file holds the same columns that the table prints: 4 columns of 16
// gates, NumAve 4 receivers x 8 pulses x 4 repeats = 128, and the echo of
// column 2, gate 5 at 10 log10(100 x 100) = 40 dB (file element [1][4]).
TEST(NetcdfOutput, RunWritesAReadableFile) {
    work_dir dir;
    dir.write_raw(sweep_file());
    const run_result r = dir.run({"-sa", "-N", "out.nc", "in.raw"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
    ASSERT_TRUE(std::filesystem::exists(dir.path("out.nc")));
    EXPECT_TRUE(ncdump_reads(dir.path("out.nc")));

    const nc_file file(dir.path("out.nc"));
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.dimension("NumFrequency"), 4u);
    EXPECT_EQ(file.dimension("NumRange"), 16u);
    EXPECT_EQ(file.ints("NumAve", 4), (std::vector<int>{128, 128, 128, 128}));
    EXPECT_EQ(file.floats("Frequency", 4), (std::vector<float>{2000.0f, 2100.0f, 2200.0f, 2300.0f}));
    const std::vector<float> power = file.floats("total_power", 4 * 16);
    EXPECT_NEAR(power[1 * 16 + 4], 40.0f, 1e-4f);
    EXPECT_NEAR(power[1 * 16 + 3], 20.0f, 1e-4f);
    EXPECT_NEAR(power[0 * 16 + 4], 20.0f, 1e-4f);
}

// An output directory that does not exist: every netCDF call fails and is
// reported on standard error, the table is printed all the same, status 3.
TEST(NetcdfOutput, MissingDirectoryIsReportedAndStatus3) {
    work_dir dir;
    dir.write_raw(sweep_file());
    const run_result r = dir.run({"-sa", "-N", "missing/out.nc", "in.raw"});
    EXPECT_EQ(r.status, 3);
    const auto errors = split_lines(r.err);
    ASSERT_FALSE(errors.empty());
    for (const std::string& line : errors) EXPECT_EQ(line.rfind(error_prefix, 0), 0u) << line;
    EXPECT_EQ(r.out.rfind(spectrum_header() + "\n", 0), 0u);
    EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing")));
}

// An sct whose pulse table and raw data sizes are 0 asks for two unlimited
// dimensions: the second is refused (one line) and no variable needs it, so
// the file is complete and the status 0.
TEST(NetcdfOutput, SecondUnlimitedDimensionIsTheOnlyError) {
    work_dir dir;
    rawgen_settings s = sweep_file();
    s.pulse_table_size = 0;
    s.raw_data_size = 0;
    dir.write_raw(s);
    const run_result r = dir.run({"-sa", "-N", "out.nc", "in.raw"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::string(error_prefix) + "NetCDF: NC_UNLIMITED size already in use\n");
    EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
    EXPECT_TRUE(ncdump_reads(dir.path("out.nc")));
    const nc_file file(dir.path("out.nc"));
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.ints("NumAve", 4), (std::vector<int>{128, 128, 128, 128}));
}

// A negative sounding_table_size is no limit the run refuses: the file is
// written without its SCT block, the refused definitions are reported, and
// the incomplete file gives status 3.
TEST(NetcdfOutput, NegativeTableSizeWritesTheFileWithoutSctAndStatus3) {
    work_dir dir;
    rawgen_settings s = sweep_file();
    s.sounding_table_size = -1;
    dir.write_raw(s);
    const run_result r = dir.run({"-sa", "-N", "out.nc", "in.raw"});
    EXPECT_EQ(r.status, 3);
    const auto errors = split_lines(r.err);
    ASSERT_FALSE(errors.empty());
    for (const std::string& line : errors) EXPECT_EQ(line.rfind(error_prefix, 0), 0u) << line;
    EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
    EXPECT_TRUE(ncdump_reads(dir.path("out.nc")));
    const nc_file file(dir.path("out.nc"));
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.ints("NumAve", 4), (std::vector<int>{128, 128, 128, 128}));
    int sct = -1;
    EXPECT_EQ(nc_inq_varid(file.id(), "SCT", &sct), NC_ENOTVAR);
}

}  // namespace
}  // namespace sonde::e2e
