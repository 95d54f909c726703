// Runs the built sondeproc on raw files made by rawgen, in a temporary
// working directory, and takes its output tables apart.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_files.hpp"
#include "tests/support/text.hpp"
#include "tools/rawgen.hpp"

extern char** environ;

namespace sonde::e2e {

struct run_result {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // exit status when it exited
    std::string out;
    std::string err;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using fixture::right;
using fixture::split_lines;

inline std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> items;
    std::istringstream in(line);
    for (std::string item; in >> item;) items.push_back(item);
    return items;
}

inline std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Fixed-width fields of a line, trimmed; positions past the line give "".
inline std::vector<std::string> fixed_fields(const std::string& line, const std::vector<std::size_t>& widths) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (const std::size_t width : widths) {
        fields.push_back(at < line.size() ? trim(line.substr(at, width)) : std::string());
        at += width;
    }
    return fields;
}

// Ionogram table rows "(2I8,1X,4F12.5, F8.2, 8F8.2)": 14 values, 129 characters.
enum ionogram_field { IFRQ, IRNG, UT_TIME, DT, FREQ, RANGE, TPOWER, TSNR, OPOWER, OSNR, XPOWER, XSNR, DPDT, DPDTV };
constexpr std::size_t ionogram_row_length = 129;

// Spectrum-analyser rows "(2F12.5,I4,3(5F9.2))": 18 values, 163 characters.
enum spectrum_field {
    SA_TIME, SA_FREQ, SA_RX,
    TMIN, TMINRNG, TNOISE, TPEAK, TPEAKRNG,
    OMIN, OMINRNG, ONOISE, OPEAK, OPEAKRNG,
    XMIN, XMINRNG, XNOISE, XPEAK, XPEAKRNG
};
constexpr std::size_t spectrum_row_length = 163;

inline std::vector<std::vector<std::string>> ionogram_rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split_lines(out)) {
        if (line.size() != ionogram_row_length || line[0] == '#') continue;
        std::vector<std::string> f = fixed_fields(line, {8, 8, 1, 12, 12, 12, 12, 8, 8, 8, 8, 8, 8, 8, 8});
        f.erase(f.begin() + 2);  // the 1X position
        rows.push_back(f);
    }
    return rows;
}

inline std::vector<std::vector<std::string>> spectrum_rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split_lines(out)) {
        if (line.size() != spectrum_row_length || line[0] == '#') continue;
        std::vector<std::size_t> widths{12, 12, 4};
        widths.resize(18, 9);
        rows.push_back(fixed_fields(line, widths));
    }
    return rows;
}

// The row of column `ifrq` at gate `gate`; a failure and empty fields when
// it was not printed.
inline std::vector<std::string> ionogram_row(const std::string& out, int ifrq, int gate) {
    for (auto& row : ionogram_rows(out))
        if (row[IFRQ] == std::to_string(ifrq) && row[IRNG] == std::to_string(gate)) return row;
    ADD_FAILURE() << "no row for column " << ifrq << ", gate " << gate;
    return std::vector<std::string>(DPDTV + 1);
}

// Header of the ionogram table: "('#',A7,A8,1X,4A12,A8,8A8)"; the titles run
// out at the last A8, where the line ends.
inline std::string ionogram_header() {
    std::string line = "#" + right("IFRQ", 7) + right("IRNG", 8) + " ";
    for (const char* title : {"UT_Time", "dt", "Freq", "Range"}) line += right(title, 12);
    for (const char* title : {"TPower", "TSNR", "OPower", "OSNR", "XPower", "XSNR", "DPDT", "DPDTv"})
        line += right(title, 8);
    return line;
}

// Header of the spectrum-analyser table: "('#',A11,A12,A4,3(5A9))".
inline std::string spectrum_header() {
    std::string line = "#" + right("Time", 11) + right("Freq", 12) + right("Rx", 4);
    for (const char* title : {"TMin", "TMinRng", "TNoise", "TPeak", "TPeakRng", "OMin", "OMinRng", "ONoise", "OPeak",
                              "OPeakRng", "XMin", "XMinRng", "XNoise", "XPeak", "XPeakRng"})
        line += right(title, 9);
    return line;
}

// Lines whose text after the leading blanks begins with `start`, as
// whitespace-separated items.
inline std::vector<std::vector<std::string>> debug_lines(const std::string& out, const std::string& start) {
    std::vector<std::vector<std::string>> found;
    for (const std::string& line : split_lines(out))
        if (trim(line).rfind(start, 0) == 0) found.push_back(tokens(line));
    return found;
}

// The item that follows `label` in a debug line; "" when absent.
inline std::string item_after(const std::vector<std::string>& items, const std::string& label) {
    const auto at = std::find(items.begin(), items.end(), label);
    return at == items.end() || at + 1 == items.end() ? std::string() : *(at + 1);
}

// Who runs the program: the test's own user, or one without privileges, for
// the tests of what permissions refuse (which do not stop root). When the
// tests run as root, the latter is `nobody`, through setpriv.
enum class run_as { caller, unprivileged };

// How root starts the program as `nobody`; `missing` says why it cannot.
struct unprivileged_user {
    std::string setpriv;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string missing;
};

// The first folder above `path` that other users may not pass; "" when
// there is none.
inline std::string closed_folder_above(const std::filesystem::path& path) {
    for (std::filesystem::path folder = path.parent_path();; folder = folder.parent_path()) {
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return folder.string();
        if (!folder.has_relative_path()) return {};
    }
}

// setpriv from PATH and the user `nobody`, who must be able to reach `dir`
// past the folders above it (the program is run from a copy in the same
// temporary folder, so that the checkout may lie anywhere).
inline unprivileged_user find_unprivileged_user(const std::filesystem::path& dir) {
    unprivileged_user user;
    const char* search = std::getenv("PATH");
    std::istringstream folders(search != nullptr ? search : "/usr/bin:/bin");
    for (std::string folder; user.setpriv.empty() && std::getline(folders, folder, ':');) {
        const std::string file = folder + "/setpriv";
        if (!folder.empty() && ::access(file.c_str(), X_OK) == 0) user.setpriv = file;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (user.setpriv.empty()) {
        user.missing = "no setpriv in PATH";
    } else if (nobody == nullptr || nobody->pw_uid == 0) {
        user.missing = "no unprivileged user 'nobody'";
    } else {
        user.uid = nobody->pw_uid;
        user.gid = nobody->pw_gid;
        const std::string closed = closed_folder_above(dir);
        if (!closed.empty()) user.missing = closed + " is closed to other users (above " + dir.string() + ")";
    }
    return user;
}

// The program as `nobody` starts it: copied, once per test process, into a
// folder that every user may pass, since the build folder may lie below one
// that `nobody` cannot pass.
inline const std::string& program_for_everyone() {
    static const fixture::temp_dir folder{"sondeproc-exe"};
    static const std::string copy = [] {
        std::filesystem::permissions(folder.path(), static_cast<std::filesystem::perms>(0755));
        std::filesystem::copy_file(SONDEPROC_EXE, folder.path("sondeproc"));
        return folder.path("sondeproc").string();
    }();
    return copy;
}

// A temporary working directory for one test, removed at the end.
class work_dir {
public:
    // Why the program cannot run here as an unprivileged user; "" when it
    // can, and always when the tests do not run as root.
    std::string unprivileged_missing() const {
        return ::geteuid() == 0 ? find_unprivileged_user(dir_.path()).missing : std::string();
    }

    std::filesystem::path path(const std::string& name) const { return dir_.path(name); }

    void write_raw(const rawgen_settings& settings, const std::string& name = "in.raw") const {
        ASSERT_TRUE(sonde::write_raw(settings, path(name).string())) << name;
    }

    void write_bytes(const std::vector<unsigned char>& bytes, const std::string& name = "in.raw") const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }

    // Runs sondeproc here with `args`, standard output and error into files;
    // `out_file` names another file for standard output (such as /dev/full).
    // `who`: when root runs the program as `nobody`, this directory and all
    // in it are first handed to `nobody`, so that the permission bits refuse
    // the program what they would refuse the user who owns the files.
    run_result run(const std::vector<std::string>& args, const std::string& out_file = "",
                   run_as who = run_as::caller) const {
        run_result result;
        std::vector<std::string> words{SONDEPROC_EXE};
        if (who == run_as::unprivileged && ::geteuid() == 0) {
            const unprivileged_user user = find_unprivileged_user(dir_.path());
            if (!user.missing.empty()) {
                ADD_FAILURE() << "cannot run unprivileged: " << user.missing;
                return result;
            }
            EXPECT_EQ(::lchown(dir_.path().c_str(), user.uid, user.gid), 0) << std::strerror(errno);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
                EXPECT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
            words[0] = program_for_everyone();
            words.insert(words.begin(), {user.setpriv, "--reuid=" + std::to_string(user.uid),
                                         "--regid=" + std::to_string(user.gid), "--clear-groups"});
        }
        const std::string out = out_file.empty() ? path("stdout.txt").string() : out_file;
        const std::string err = path("stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return result;
        }
        int wait_status = 0;
        ::waitpid(pid, &wait_status, 0);
        result.exited = WIFEXITED(wait_status);
        result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
        if (out_file.empty()) result.out = read_file(out);
        result.err = read_file(err);
        // A sanitizer build ends with status 1 on a finding: never let that
        // pass for a defined status.
        EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
        EXPECT_TRUE(result.exited) << "ended by signal " << WTERMSIG(wait_status);
        return result;
    }

private:
    fixture::temp_dir dir_{"sondeproc-e2e"};
};

// A small raw file: `gates` gates, `receivers` receivers, blocks of
// pulse_count x ramp_steps x ramp_repeats pulses, a constant sample on every
// receiver, no noise; pulses 10 ms apart from 00:00:10 UT.
inline rawgen_settings small_file(int gates, int receivers, int pulse_count, int ramp_steps, int ramp_repeats,
                                  int blocks) {
    rawgen_settings s;
    s.gate_count = gates;
    s.rx_chan = receivers;
    s.pulse_count = pulse_count;
    s.ramp_steps = ramp_steps;
    s.ramp_repeats = ramp_repeats;
    s.blocks = blocks;
    s.start_epoch = 1704067210;  // 2024-01-01 00:00:10 UTC
    s.pri = 10000.0f;
    s.constant = {{10.0f, 0.0f}};
    return s;
}

}  // namespace sonde::e2e
