#include "ncwriter/netcdf_library.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sonde {
namespace {

TEST(NetcdfLibrary, MissingLibraryIsRefusedWithTheLoadersWords) {
    std::string why;
    EXPECT_FALSE(netcdf_library::load_from("libsondeproc-no-such-library.so.0", why));
    EXPECT_NE(why.find("libsondeproc-no-such-library.so.0"), std::string::npos) << why;
}

TEST(NetcdfLibrary, LibraryWithoutTheEntryPointsIsRefused) {
    std::string why;
    EXPECT_FALSE(netcdf_library::load_from("libm.so.6", why));
    EXPECT_EQ(why, "nc__create not found in the library");
}

TEST(NetcdfLibrary, TheBuildsLibraryLoadsAndAnswers) {
    std::string why;
    ASSERT_TRUE(netcdf_library::load(why)) << why;
    EXPECT_EQ(std::string(netcdf_library::nc_strerror(NC_EBADID)), std::string(::nc_strerror(NC_EBADID)));
    EXPECT_EQ(netcdf_library::nc_close(-1), NC_EBADID);
}

}  // namespace
}  // namespace sonde
