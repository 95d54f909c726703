/*
 * Tests readconfig, which reads "Mode" and "Title" keyword lines from a text file into the
 * 64-character mode and title fields of an ionogram record. One record and one temporary directory
 * are shared by the whole suite. SetUp puts the default mode and title back before each test. read
 * writes each case's contents to a newly numbered file and calls readconfig on it. The cases cover
 * cutting at '#', blank trimming, case-sensitive keywords, the 128-character line limit, and names
 * and files that cannot be read.
 */
#include "processing/readconfig.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "records/ionogram_storage.hpp"
#include "tests/processing/ionogram_fixture.hpp"
#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

using fixture::padded;
using fixture::text;

// The defaults are padded to the full 64 characters because text() compares the whole field.
const std::string default_mode = padded("Polvane21 B-mode", 64);
const std::string default_title = padded("Ionosonde Data", 64);

class ReadConfig : public ::testing::Test {
protected:
    // Made once for the suite; SetUp only rewrites mode and title, so every other field carries
    // over between tests.
    static void SetUpTestSuite() {
        record = make_ionogram();
        directory = std::make_unique<fixture::temp_dir>("readconfig-test");
    }
    static void TearDownTestSuite() {
        record.reset();
        directory.reset();
    }

    void SetUp() override {
        std::memcpy(record->mode, default_mode.data(), 64);
        std::memcpy(record->title, default_title.data(), 64);
    }

    // Writes `contents` to a file of its own and reads it.
    void read(const std::string& contents) {
        // The counter gives every read a new file name, so no case can pick up an earlier case's
        // file.
        const std::string path = directory->path("Config" + std::to_string(++files) + ".txt").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
        readconfig(path, *record);
    }

    static inline ionogram_handle record;
    static inline std::unique_ptr<fixture::temp_dir> directory;
    static inline int files = 0;
};

TEST_F(ReadConfig, SetsModeAndTitle) {
    struct Case {
        const char* what;
        std::string contents;
        std::string mode, title;
    };
    const std::string seventy(70, 'v');
    const Case cases[] = {
        {"cut at #", "Title = Evening sweep # test\n", default_mode, padded("Evening sweep", 64)},
        {"empty value", "Title=\n", default_mode, std::string(64, ' ')},
        {"blanks around", "   Mode   =   Fast  run   \n", padded("Fast  run", 64), default_title},
        {"later = in value", "Mode = A=B\n", padded("A=B", 64), default_title},
        {"70 characters cut", "Title =  " + seventy + "\n", default_mode, std::string(64, 'v')},
        {"last line wins", "Title = First\nMode = M\nTitle = Second\n", padded("M", 64),
         padded("Second", 64)},
        {"no final newline", "Mode = Last", padded("Last", 64), default_title},
        {"# in keyword", "Title # note = Value\n", default_mode, padded("Value", 64)},
        {"# at value start", "Mode = #hidden\n", std::string(64, ' '), default_title},
        {"tab is no blank", "Title =\tTabbed\t\n", default_mode, padded("\tTabbed\t", 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shared, so SetUp is called for each case; otherwise a case would start
        // from what the previous case wrote.
        SetUp();
        read(c.contents);
        EXPECT_EQ(text(record->mode), c.mode);
        EXPECT_EQ(text(record->title), c.title);
    }
}

TEST_F(ReadConfig, LinesThatChangeNothing) {
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"lower-case keyword", "mode = X\n"},
        {"upper-case keyword", "MODE = X\nTITLE = Y\n"},
        {"comment line", "#Mode = X\n# Title = Y\n"},
        {"blank then #", " # Mode = X\n"},
        {"tab before keyword", "\tTitle = X\n"},
        {"tab after keyword", "Title\t= X\n"},
        {"no =", "Title Evening\n\n"},
        {"other keyword", "Station = X\n"},
        {"= after column 128", "Mode" + std::string(124, ' ') + "= Tail\n"},
        {"empty file", ""},
    };
    // No SetUp between cases: since none of these may change the record, a case that did would
    // also fail every later case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read(c.contents);
        EXPECT_EQ(text(record->mode), default_mode);
        EXPECT_EQ(text(record->title), default_title);
    }
}

// Only the first 128 characters of a long line count: an "=" at column 128
// is seen, and the rest of the line is not read as a line of its own.
TEST_F(ReadConfig, LongLines) {
    // The '=' falls at column 128 and is read, but the value lies beyond the limit, so the mode is
    // left blank. " beyond" is not taken as a line of its own, and the Title line after it is
    // still read.
    read("Mode" + std::string(123, ' ') + "=" + " beyond\nTitle = Next\n");
    EXPECT_EQ(text(record->mode), std::string(64, ' '));
    EXPECT_EQ(text(record->title), padded("Next", 64));
}

TEST_F(ReadConfig, MissingFileChangesNothing) {
    readconfig(directory->path("absent/Config.txt").string(), *record);
    // A path that is a directory opens but gives nothing to read, and it leaves the record as it
    // was.
    readconfig(directory->path().string(), *record);  // a directory opens but cannot be read
    EXPECT_EQ(text(record->mode), default_mode);
    EXPECT_EQ(text(record->title), default_title);
}

// The name is used whole, however long, without its trailing blanks.
TEST_F(ReadConfig, NameWholeWithoutTrailingBlanks) {
    // A 150-character name, so the call must not cut the path short.
    const std::string path = directory->path(std::string(150, 'n') + ".txt").string();
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("Title = Named\n", file);
    std::fclose(file);
    readconfig(path + "    ", *record);
    EXPECT_EQ(text(record->title), padded("Named", 64));
}

}  // namespace
}  // namespace sonde
