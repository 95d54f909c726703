#include "ncwriter/netcdf_library.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sonde {
namespace {

// Each case loads into a fresh state: the process's own library stays as
// the other tests left it.
TEST(NetcdfLibrary, MissingLibraryIsRefusedWithTheLoadersWords) {
    netcdf_library::state library;
    std::string why;
    EXPECT_FALSE(netcdf_library::load_from(library, "libsondeproc-no-such-library.so.0", why));
    EXPECT_NE(why.find("libsondeproc-no-such-library.so.0"), std::string::npos) << why;
    EXPECT_FALSE(library.loaded);
}

TEST(NetcdfLibrary, LibraryWithoutTheEntryPointsIsRefused) {
    netcdf_library::state library;
    std::string why;
    EXPECT_FALSE(netcdf_library::load_from(library, "libm.so.6", why));
    EXPECT_EQ(why, "nc__create not found in the library");
    EXPECT_FALSE(library.loaded);
    EXPECT_EQ(library.entry.create, nullptr);
}

// A refused file leaves the state open to the right one; once loaded, it
// stays loaded whatever file is named next.
TEST(NetcdfLibrary, LoadsOnceAfterARefusal) {
    netcdf_library::state library;
    std::string why;
    ASSERT_FALSE(netcdf_library::load_from(library, "libm.so.6", why));
    ASSERT_TRUE(netcdf_library::load_from(library, SONDE_NETCDF_SONAME, why)) << why;
    ASSERT_NE(library.entry.strerror, nullptr);
    EXPECT_EQ(std::string(library.entry.strerror(NC_EBADID)), std::string(::nc_strerror(NC_EBADID)));
    why.clear();
    EXPECT_TRUE(netcdf_library::load_from(library, "libsondeproc-no-such-library.so.0", why));
    EXPECT_EQ(why, "");
}

TEST(NetcdfLibrary, TheBuildsLibraryLoadsAndAnswers) {
    std::string why;
    ASSERT_TRUE(netcdf_library::load(why)) << why;
    EXPECT_EQ(std::string(netcdf_library::nc_strerror(NC_EBADID)), std::string(::nc_strerror(NC_EBADID)));
    EXPECT_EQ(netcdf_library::nc_close(-1), NC_EBADID);
}

}  // namespace
}  // namespace sonde
