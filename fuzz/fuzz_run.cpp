// The whole run of sondeproc on an arbitrary raw file, in process.
//
// Input: three bytes whose bits pick option groups from the table below,
// one byte n and n bytes of a metadata file "Config.txt" (none when n is 0),
// then the raw file. Checks: a defined exit status; a raw file shorter than
// the configuration table ends with status 1; no file appears in the
// working directory but the raw file, the metadata file and the netCDF file
// that "-N" named.
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fuzz/harness.hpp"
#include "processing/run_sequence.hpp"
#include "records/sct.hpp"

namespace {

using namespace sonde::fuzz;

constexpr const char* raw_name = "in.raw";
constexpr const char* netcdf_name = "out.nc";
constexpr const char* config_name = "Config.txt";

const std::array<std::vector<const char*>, 24> option_groups = {{
    {"-i"}, {"-c"}, {"-sa"}, {"-d"}, {"-v"}, {"-R"}, {"-D"}, {"-I"},
    {"-r"}, {"-s"}, {"-p", "-t", "3"}, {"-S", "3", "-P", "2"}, {"-g", "20"}, {"-cal", "1", "-fp", "5"},
    {"-a", "2", "-m", "6", "-r1", "30", "-r2", "-20"}, {"-N", netcdf_name},
    {"-G", "5"}, {"-n1", "2", "-n2", "6"}, {"-pdf"}, {"-ba", "-bp", "-bf", "-bi"},
    {"-U", "WP937"}, {"-R0", "-30"}, {"-f1", "2100", "-f2", "2400"}, {"-n", "2.5"},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_dir();
    bytes input(data, size);
    const std::uint64_t groups = take(input, 3);
    const std::size_t config_size = std::min<std::size_t>(take(input, 1), input.size());

    std::vector<const char*> argv{"sondeproc"};
    for (std::size_t g = 0; g < option_groups.size(); ++g)
        if (groups >> g & 1) argv.insert(argv.end(), option_groups[g].begin(), option_groups[g].end());
    argv.push_back(raw_name);

    std::set<std::string> allowed{raw_name};
    if (groups >> 15 & 1) allowed.insert(netcdf_name);
    if (config_size > 0) {
        write_file(config_name, input.first(config_size));
        allowed.insert(config_name);
    }
    const bytes raw = input.subspan(config_size);
    write_file(raw_name, raw);

    // Standard output goes nowhere; the run's lines are formatted all the same.
    static const bool discarding = std::freopen("/dev/null", "w", stdout) != nullptr;
    require(discarding, "standard output discarded");
    const int status = sonde::run_sondeproc(static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);

    require(status == -1 || (status >= 0 && status <= 3), "a defined exit status");
    if (raw.size() < sonde::sct_size) require(status == 1, "a cut configuration table ends with status 1");
    for (const std::string& name : working_dir_names())
        require(allowed.count(name) != 0, "no file appears that the command line did not name");
    for (const std::string& name : allowed) std::remove(name.c_str());
    return 0;
}
