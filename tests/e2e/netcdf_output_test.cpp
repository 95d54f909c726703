// End-to-end runs of sondeproc with "-N": the netCDF file and its failures.
#include <netcdf.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_fixture.hpp"
#include "tests/support/ncdump.hpp"

namespace sonde::e2e {
namespace {

constexpr const char* error_prefix = " write_netCDF3 -- ERROR -- ";

using fixture::ncdump_reads;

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

namespace fs = std::filesystem;

// The names in the run's directory, sorted: a run leaves no file behind but
// the one it was asked to write.
std::vector<std::string> entries(const work_dir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path(""))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The permission bits that creating a file gives: 0666 less the umask,
// which the program inherits from the test.
fs::perms created_perms() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<fs::perms>(0666 & ~mask);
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

    std::string global_text(const char* name) const {
        std::size_t length = 0;
        EXPECT_EQ(nc_inq_attlen(id_, NC_GLOBAL, name, &length), NC_NOERR) << name;
        std::string text(length, '?');
        EXPECT_EQ(nc_get_att_text(id_, NC_GLOBAL, name, text.data()), NC_NOERR) << name;
        return text;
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

    EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.raw", "out.nc", "stderr.txt", "stdout.txt"}));
    EXPECT_EQ(fs::status(dir.path("out.nc")).permissions(), created_perms());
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

// A symbolic link is followed: the file it names is replaced, keeping its
// permissions, and the link stays a link.
TEST(NetcdfOutput, ReplacesTheFileThatALinkNames) {
    work_dir dir;
    dir.write_raw(sweep_file());
    std::ofstream(dir.path("real.nc")) << "earlier contents\n";
    fs::permissions(dir.path("real.nc"), static_cast<fs::perms>(0640));
    fs::create_symlink("real.nc", dir.path("link.nc"));
    const run_result r = dir.run({"-sa", "-N", "link.nc", "in.raw"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir.path("link.nc")));
    EXPECT_EQ(fs::read_symlink(dir.path("link.nc")), "real.nc");
    EXPECT_TRUE(ncdump_reads(dir.path("real.nc")));
    EXPECT_EQ(fs::status(dir.path("real.nc")).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.raw", "link.nc", "real.nc", "stderr.txt", "stdout.txt"}));
}

// Lowers the file size limit of the programs started while it lives, and
// ignores the signal of that limit, so that their writes past `bytes` fail
// (EFBIG). The limit holds for root as well.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit lowered{std::min(bytes, saved_.rlim_max), saved_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0) << std::strerror(errno);
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~file_size_limit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
};

// A write that fails midway (the file of about 200 kB meets a limit of
// 64 KiB) is reported, status 3, and leaves the earlier file of that name
// byte for byte and no temporary file. The second run would write another
// station code, so a replaced file would differ.
TEST(NetcdfOutput, EarlierFileSurvivesAFailedWrite) {
    work_dir dir;
    dir.write_raw(sweep_file());
    ASSERT_EQ(dir.run({"-sa", "-N", "out.nc", "in.raw"}).status, 0);
    const std::string earlier = read_file(dir.path("out.nc"));
    ASSERT_GT(earlier.size(), 65536u);
    const std::vector<std::string> before = entries(dir);

    run_result r;
    {
        const file_size_limit limit(65536);
        r = dir.run({"-sa", "-U", "ZZ999", "-N", "out.nc", "in.raw"});
    }
    EXPECT_EQ(r.status, 3);
    const auto errors = split_lines(r.err);
    ASSERT_FALSE(errors.empty());
    for (const std::string& line : errors) EXPECT_EQ(line.rfind(error_prefix, 0), 0u) << line;
    EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
    EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
    EXPECT_EQ(read_file(dir.path("out.nc")), earlier);
    EXPECT_EQ(entries(dir), before);
}

// A file that may not be written is not replaced either. Run without
// privileges (root may write any file); the same file made writable is
// replaced, so the refusal is the file's own, not its directory's.
TEST(NetcdfOutput, ReadOnlyEarlierFileIsKept) {
    work_dir dir;
    if (const std::string missing = dir.unprivileged_missing(); !missing.empty()) GTEST_SKIP() << missing;
    dir.write_raw(sweep_file());
    std::ofstream(dir.path("out.nc")) << "earlier contents\n";
    fs::permissions(dir.path("out.nc"), static_cast<fs::perms>(0444));
    const run_result r = dir.run({"-sa", "-N", "out.nc", "in.raw"}, "", run_as::unprivileged);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), error_prefix + std::string(std::strerror(EACCES)));
    EXPECT_EQ(read_file(dir.path("out.nc")), "earlier contents\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.raw", "out.nc", "stderr.txt", "stdout.txt"}));

    fs::permissions(dir.path("out.nc"), static_cast<fs::perms>(0644));
    const run_result writable = dir.run({"-sa", "-N", "out.nc", "in.raw"}, "", run_as::unprivileged);
    EXPECT_EQ(writable.status, 0) << writable.err;
    EXPECT_TRUE(ncdump_reads(dir.path("out.nc")));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.raw", "out.nc", "stderr.txt", "stdout.txt"}));
}

// A name that exists and is no regular file is refused before anything is
// created: one line naming it and its kind, the table printed, status 3,
// and the node keeps its type.
void expect_refused(const work_dir& dir, const std::string& name, const std::string& kind) {
    SCOPED_TRACE(name);
    const fs::file_type type = fs::symlink_status(dir.path(name)).type();
    // what is there, and the run's two output files
    std::vector<std::string> before = entries(dir);
    for (const char* output : {"stderr.txt", "stdout.txt"}) {
        if (std::find(before.begin(), before.end(), output) == before.end()) before.push_back(output);
    }
    std::sort(before.begin(), before.end());
    const run_result r = dir.run({"-sa", "-N", name, "in.raw"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, error_prefix + ("not written: '" + name + "' is " + kind + ", not a regular file\n"));
    EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
    EXPECT_EQ(fs::symlink_status(dir.path(name)).type(), type);
    EXPECT_EQ(entries(dir), before);
}

TEST(NetcdfOutput, PipeSocketAndDirectoryAreRefused) {
    work_dir dir;
    dir.write_raw(sweep_file());
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0) << std::strerror(errno);
    expect_refused(dir, "pipe", "a pipe");
    fs::create_directory(dir.path("folder"));
    expect_refused(dir, "folder", "a directory");
    fs::create_directory_symlink("folder", dir.path("link"));
    expect_refused(dir, "link", "a directory");

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir.path("socket").string();
    if (socket_path.size() >= sizeof address.sun_path) {
        GTEST_SKIP() << "the temporary directory's path is too long for a socket: " << socket_path;
    }
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    expect_refused(dir, "socket", "a socket");
    ::close(fd);
}

// A device node is never removed or written (as root, "-N /dev/full" once
// deleted the machine's /dev/full). Making the node needs root.
TEST(NetcdfOutput, DeviceNodeIsRefused) {
    work_dir dir;
    dir.write_raw(sweep_file());
    if (::mknod(dir.path("full").c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
    }
    expect_refused(dir, "full", "a character device");
}

// The file's mode and title come from "Config.txt" in the working
// directory, or with "-cf" from the file it names instead; the mode of the
// 8 x 4 x 4 sweep is "Polvane21 B-mode" when no metadata file sets it.
TEST(NetcdfOutput, MetadataFileSetsModeAndTitle) {
    work_dir dir;
    dir.write_raw(sweep_file());
    std::ofstream(dir.path("Config.txt")) << "Mode = Config mode\nTitle = Config title\n";
    std::ofstream(dir.path("meta.txt")) << "Title = Evening sweep # test\n";
    const struct {
        std::vector<std::string> args;
        const char* mode;
        const char* title;
    } cases[] = {
        {{"-sa", "-N", "out.nc", "in.raw"}, "Config mode", "Config title"},
        {{"-sa", "-N", "out.nc", "-cf", "meta.txt", "in.raw"}, "Polvane21 B-mode", "Evening sweep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const run_result r = dir.run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const nc_file file(dir.path("out.nc"));
        ASSERT_TRUE(file.opened());
        EXPECT_EQ(file.global_text("mode"), c.mode);
        EXPECT_EQ(file.global_text("title"), c.title);
    }
}

// The netCDF library, and the many it pulls in, is loaded only to write a
// file: the loader's own trace names it with "-N" and only then.
TEST(NetcdfOutput, LibraryIsLoadedOnlyToWriteAFile) {
    work_dir dir;
    dir.write_raw(sweep_file());
    ::setenv("LD_DEBUG", "libs", 1);
    const run_result plain = dir.run({"-sa", "in.raw"});
    const run_result written = dir.run({"-sa", "-N", "out.nc", "in.raw"});
    ::unsetenv("LD_DEBUG");
    EXPECT_EQ(plain.status, 0);
    EXPECT_NE(plain.err.find("calling init"), std::string::npos) << "no trace of the loader";
    EXPECT_EQ(plain.err.find("libnetcdf"), std::string::npos);
    EXPECT_EQ(written.status, 0);
    EXPECT_NE(written.err.find("libnetcdf"), std::string::npos);
    EXPECT_TRUE(ncdump_reads(dir.path("out.nc")));
}

// A negative sounding_table_size is no limit the run refuses: the file is
// written without its SCT block, whose refused definitions are reported;
// being incomplete, it replaces nothing and the run ends with status 3.
TEST(NetcdfOutput, NegativeTableSizeIsReportedAndLeavesNoFile) {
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
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.raw", "stderr.txt", "stdout.txt"}));
}

// The recording is never the file replaced: a "-N" name that reaches the
// raw file being read (the same name, another spelling of it, a symbolic
// link either way) is refused before anything is created, with one line,
// the table printed and status 3. The raw file is read-only, as archived
// recordings often are, and the program runs without privileges where it
// can, so that the refusal, not the permission, speaks.
// Another hard link of the recording is another name: it is replaced, and
// the recording keeps its bytes under its own name.
TEST(NetcdfOutput, RawFileIsNeverReplaced) {
    work_dir dir;
    dir.write_raw(sweep_file());
    fs::permissions(dir.path("in.raw"), static_cast<fs::perms>(0444));
    const std::string recording = read_file(dir.path("in.raw"));
    fs::create_symlink("in.raw", dir.path("link.raw"));
    const struct {
        std::string output, raw;
    } refused[] = {
        {"in.raw", "in.raw"},
        {"./in.raw", "in.raw"},
        {"link.raw", "in.raw"},
        {"in.raw", "link.raw"},
        {"in.raw", dir.path("in.raw").string()},
    };
    const run_as who = dir.unprivileged_missing().empty() ? run_as::unprivileged : run_as::caller;
    for (const auto& c : refused) {
        SCOPED_TRACE("-N " + c.output + " " + c.raw);
        const run_result r = dir.run({"-sa", "-N", c.output, c.raw}, "", who);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, error_prefix + ("not written: '" + c.output + "' is the raw file being read\n"));
        EXPECT_EQ(spectrum_rows(r.out).size(), 4u);
        EXPECT_EQ(read_file(dir.path("in.raw")), recording);
        EXPECT_TRUE(fs::is_symlink(dir.path("link.raw")));
        EXPECT_EQ(entries(dir), (std::vector<std::string>{"in.raw", "link.raw", "stderr.txt", "stdout.txt"}));
    }

    fs::permissions(dir.path("in.raw"), static_cast<fs::perms>(0644));
    fs::create_hard_link(dir.path("in.raw"), dir.path("hard.nc"));
    const run_result r = dir.run({"-sa", "-N", "hard.nc", "in.raw"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(ncdump_reads(dir.path("hard.nc")));
    EXPECT_EQ(read_file(dir.path("in.raw")), recording);
}

}  // namespace
}  // namespace sonde::e2e
