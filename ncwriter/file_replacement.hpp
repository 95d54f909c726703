// Replacing a file only by a complete one: the new contents are written
// under a temporary name beside the file and renamed onto it at the end, so
// that a failed write leaves an earlier file as it was; a name that is no
// regular file (a device, a pipe, a socket, a directory), and the raw file
// being read, are never touched.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace sonde {

class file_replacement {
public:
    // Looks at `name` and, unless it is refused or cannot be replaced,
    // creates the temporary file. A symbolic link is followed: the file it
    // names is the one replaced, and the temporary file lies beside that.
    // `source`, when given, is the raw file the contents are made from: a
    // name that reaches it (itself, or a symbolic link to it) is refused.
    explicit file_replacement(const std::string& name, const std::string& source = {});
    // Removes the temporary file unless it was committed.
    ~file_replacement();
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;

    // Why `name` is left alone: it exists and is no regular file, or it is
    // `source`; empty when it may be replaced.
    const std::string& refusal() const { return refusal_; }
    // 0 when the temporary file is ready, else the errno of the failure (a
    // directory that does not exist or cannot be written, an existing file
    // that may not be written).
    int status() const { return status_; }
    // Path of the temporary file, created empty, that takes the new contents.
    const std::string& temporary() const { return temporary_; }

    // Gives the written temporary file the permissions of the file it
    // replaces (for a new file those of a created one: 0666 less the umask)
    // and renames it onto the target; 0, or the errno of the failure.
    int commit();

private:
    std::string refusal_;
    int status_ = 0;
    std::filesystem::path target_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
    mode_t mode_ = 0;
    bool keep_owner_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;
};

}  // namespace sonde
