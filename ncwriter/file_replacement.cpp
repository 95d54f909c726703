#include "ncwriter/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace sonde {
namespace {

namespace fs = std::filesystem;

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Turns `path` into the path that writing to it reaches: symbolic links are
// followed to the path they name, which need not exist yet. 0, or the errno
// of a link that cannot be read or of a chain of links that does not end.
int follow_links(fs::path& path) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return 0;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return ec.value();
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return ELOOP;
}

// Whether two paths name the same file, their symbolic links followed.
bool same_file(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

fs::path directory_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Whether renaming onto `target` (its links followed) would replace the
// directory entry of `source`: the same file under the same name in the same
// directory. Another hard link of the file is another entry; replacing it
// leaves `source` whole.
bool replaces_entry_of(const fs::path& target, const std::string& source) {
    fs::path entry = source;
    return !source.empty() && follow_links(entry) == 0 && target.filename() == entry.filename() &&
           same_file(target, entry) && same_file(directory_of(target), directory_of(entry));
}

// The permissions that creating a file gives: 0666 less the umask.
mode_t created_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

file_replacement::file_replacement(const std::string& name, const std::string& source) {
    struct stat existing {};
    const bool exists = ::stat(name.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        refusal_ = "not written: '" + name + "' is " + kind_of(existing.st_mode) + ", not a regular file";
        return;
    }
    if (name.empty()) {
        status_ = ENOENT;
        return;
    }
    target_ = name;
    status_ = follow_links(target_);
    if (status_ != 0) return;
    if (exists && replaces_entry_of(target_, source)) {
        refusal_ = "not written: '" + name + "' is the raw file being read";
        return;
    }
    // A file that may not be written is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
        status_ = errno;
        return;
    }
    // A hidden name after the file's own, cut so that it stays a valid name.
    std::string hidden = ".";
    hidden.append(target_.filename().string(), 0, 200);
    hidden.append(".XXXXXX");
    std::string pattern = (target_.parent_path() / hidden).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        status_ = errno;
        return;
    }
    temporary_ = pattern;
    mode_ = exists ? existing.st_mode & 0777 : created_mode();
    keep_owner_ = exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid());
    owner_ = existing.st_uid;
    group_ = existing.st_gid;
}

file_replacement::~file_replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
}

int file_replacement::commit() {
    if (fd_ < 0) return EBADF;
    // The owner of the replaced file where this process may give it; the
    // new file stays the writer's otherwise.
    if (keep_owner_ && ::fchown(fd_, owner_, group_) != 0) keep_owner_ = false;
    if (::fchmod(fd_, mode_) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
    committed_ = true;
    return 0;
}

}  // namespace sonde
