#include "ncwriter/file_replacement.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sonde {
namespace {

namespace fs = std::filesystem;

class FileReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "file_replacement_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static void write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
    static std::string read(const std::string& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

// The temporary file lies beside the target and takes its place on commit.
TEST_F(FileReplacement, CommitRenamesTheTemporaryFileOntoTheName) {
    write(path("out.nc"), "earlier");
    file_replacement output(path("out.nc"));
    ASSERT_EQ(output.status(), 0);
    EXPECT_EQ(fs::path(output.temporary()).parent_path(), dir_);
    EXPECT_EQ(entries().size(), 2u);
    write(output.temporary(), "new");
    EXPECT_EQ(read(path("out.nc")), "earlier");
    EXPECT_EQ(output.commit(), 0);
    EXPECT_EQ(read(path("out.nc")), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.nc"});
}

TEST_F(FileReplacement, WithoutCommitTheTemporaryFileIsRemoved) {
    write(path("out.nc"), "earlier");
    {
        file_replacement output(path("out.nc"));
        ASSERT_EQ(output.status(), 0);
        write(output.temporary(), "partial");
    }
    EXPECT_EQ(read(path("out.nc")), "earlier");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.nc"});
}

// Links are followed to the file they name, which may not exist yet; the
// temporary file lies beside that file, in its directory.
TEST_F(FileReplacement, LinksAreFollowed) {
    fs::create_directory(path("sub"));
    fs::create_symlink("sub/new.nc", path("dangling"));
    fs::create_symlink("dangling", path("chain"));
    file_replacement output(path("chain"));
    ASSERT_EQ(output.status(), 0);
    EXPECT_EQ(fs::path(output.temporary()).parent_path(), dir_ / "sub");
    write(output.temporary(), "new");
    EXPECT_EQ(output.commit(), 0);
    EXPECT_TRUE(fs::is_symlink(path("chain")));
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(read(path("sub/new.nc")), "new");
}

// Names that give no temporary file: errno of the failure, nothing created.
TEST_F(FileReplacement, FailuresCreateNothing) {
    fs::create_symlink("loop", path("loop"));
    const struct {
        std::string name;
        int status;
    } cases[] = {
        {"", ENOENT},
        {path("missing/out.nc"), ENOENT},
        {path("loop"), ELOOP},
        {path("loop") + "/out.nc", ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file_replacement output(c.name);
        EXPECT_EQ(output.refusal(), "");
        EXPECT_EQ(output.status(), c.status);
        EXPECT_EQ(output.temporary(), "");
        EXPECT_EQ(entries(), std::vector<std::string>{"loop"});
    }
}

// A name of 255 characters, the longest a directory holds, still gets a
// temporary name beside it.
TEST_F(FileReplacement, LongestNameIsReplaced) {
    const std::string name = path(std::string(255, 'n'));
    file_replacement output(name);
    ASSERT_EQ(output.status(), 0);
    write(output.temporary(), "new");
    EXPECT_EQ(output.commit(), 0);
    EXPECT_EQ(read(name), "new");
}

// The source file is refused under every name that reaches its own
// directory entry; its other hard link, another file, a name not there yet
// and a replacement without a source are left to replace.
TEST_F(FileReplacement, NameReachingTheSourceIsRefused) {
    fs::create_directory(path("sub"));
    write(path("sub/in.raw"), "recording");
    write(path("sub/other"), "other");
    fs::create_directory_symlink("sub", path("alias"));
    fs::create_symlink("sub/in.raw", path("link"));
    fs::create_hard_link(path("sub/in.raw"), path("sub/hard"));
    const struct {
        const char* name;
        const char* source;
        bool refused;
    } cases[] = {
        {"sub/in.raw", "sub/in.raw", true},
        {"sub/../sub/in.raw", "sub/in.raw", true},
        {"alias/in.raw", "sub/in.raw", true},
        {"link", "sub/in.raw", true},
        {"sub/in.raw", "link", true},
        {"sub/hard", "sub/in.raw", false},
        {"sub/other", "sub/in.raw", false},
        {"sub/new.nc", "sub/in.raw", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.source);
        const file_replacement output(path(c.name), path(c.source));
        EXPECT_EQ(output.refusal(),
                  c.refused ? "not written: '" + path(c.name) + "' is the raw file being read" : "");
        EXPECT_EQ(output.temporary().empty(), c.refused);
    }
    const file_replacement unsourced(path("sub/in.raw"));
    EXPECT_EQ(unsourced.refusal(), "");
    EXPECT_EQ(read(path("sub/in.raw")), "recording");
}

}  // namespace
}  // namespace sonde
