// The netCDF library as the writer reaches it: opened at run time, on the
// first file written, by the soname of the library the build found. A run
// that writes no file never loads it, nor the dozens of libraries it pulls
// in (HDF5, curl, TLS ...), which would cost more than a short run itself.
// The functions carry the names and signatures of the library's own and
// forward to it; a user brings them into scope with using-declarations, so
// that its calls read as plain netCDF calls.
#pragma once

#include <netcdf.h>

#include <cstddef>
#include <string>

namespace sonde::netcdf_library {

// Every entry point the writer uses, typed by the library's own declarations.
struct entry_points {
    decltype(&::nc__create) create = nullptr;
    decltype(&::nc_def_dim) def_dim = nullptr;
    decltype(&::nc_def_var) def_var = nullptr;
    decltype(&::nc_put_att_text) put_att_text = nullptr;
    decltype(&::nc_put_att_int) put_att_int = nullptr;
    decltype(&::nc_enddef) enddef = nullptr;
    decltype(&::nc_close) close = nullptr;
    decltype(&::nc_put_var1_schar) put_var1_schar = nullptr;
    decltype(&::nc_put_var1_int) put_var1_int = nullptr;
    decltype(&::nc_put_var1_float) put_var1_float = nullptr;
    decltype(&::nc_put_vara_schar) put_vara_schar = nullptr;
    decltype(&::nc_put_vara_int) put_vara_int = nullptr;
    decltype(&::nc_put_vara_float) put_vara_float = nullptr;
    decltype(&::nc_put_vars_text) put_vars_text = nullptr;
    decltype(&::nc_strerror) strerror = nullptr;
};

// A loaded library, or none yet.
struct state {
    entry_points entry;
    bool loaded = false;
};

// Opens the library of the given file name into `library`, unless it holds
// one already (then true, whatever the file); true when every entry point
// is there. On failure `why` tells what the loader said, and `library`
// stays unloaded.
bool load_from(state& library, const char* file, std::string& why);

// The same for the process's own library, from the soname the build found:
// the one the functions below call.
bool load(std::string& why);

// Until load() succeeded, the calls fail with NC_ENOTBUILT.
int nc__create(const char* path, int cmode, std::size_t initialsz, std::size_t* chunksizehintp, int* ncidp);
int nc_def_dim(int ncid, const char* name, std::size_t len, int* idp);
int nc_def_var(int ncid, const char* name, nc_type xtype, int ndims, const int* dimidsp, int* varidp);
int nc_put_att_text(int ncid, int varid, const char* name, std::size_t len, const char* op);
int nc_put_att_int(int ncid, int varid, const char* name, nc_type xtype, std::size_t len, const int* op);
int nc_enddef(int ncid);
int nc_close(int ncid);
int nc_put_var1_schar(int ncid, int varid, const std::size_t* indexp, const signed char* op);
int nc_put_var1_int(int ncid, int varid, const std::size_t* indexp, const int* op);
int nc_put_var1_float(int ncid, int varid, const std::size_t* indexp, const float* op);
int nc_put_vara_schar(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                      const signed char* op);
int nc_put_vara_int(int ncid, int varid, const std::size_t* startp, const std::size_t* countp, const int* op);
int nc_put_vara_float(int ncid, int varid, const std::size_t* startp, const std::size_t* countp, const float* op);
int nc_put_vars_text(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                     const std::ptrdiff_t* stridep, const char* op);
const char* nc_strerror(int ncerr);

}  // namespace sonde::netcdf_library
