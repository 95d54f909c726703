#include "ncwriter/netcdf_library.hpp"

#include <dlfcn.h>

namespace sonde::netcdf_library {
namespace {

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

entry_points loaded;
bool is_loaded = false;

// A call goes to the loaded entry point, or fails as a feature this
// program was not built with.
template <class F, class... Args>
int call(F entry, Args... args) {
    return entry != nullptr ? entry(args...) : NC_ENOTBUILT;
}

template <class F>
bool find(void* library, const char* name, F& entry, std::string& why) {
    entry = reinterpret_cast<F>(::dlsym(library, name));
    if (entry == nullptr) why = std::string(name) + " not found in the library";
    return entry != nullptr;
}

}  // namespace

bool load_from(const char* file, std::string& why) {
    if (is_loaded) return true;
    // Never closed: the library registers exit handlers of its own.
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        why = error != nullptr ? error : file;
        return false;
    }
    entry_points e;
    is_loaded = find(library, "nc__create", e.create, why) && find(library, "nc_def_dim", e.def_dim, why) &&
                find(library, "nc_def_var", e.def_var, why) &&
                find(library, "nc_put_att_text", e.put_att_text, why) &&
                find(library, "nc_put_att_int", e.put_att_int, why) && find(library, "nc_enddef", e.enddef, why) &&
                find(library, "nc_close", e.close, why) &&
                find(library, "nc_put_var1_schar", e.put_var1_schar, why) &&
                find(library, "nc_put_var1_int", e.put_var1_int, why) &&
                find(library, "nc_put_var1_float", e.put_var1_float, why) &&
                find(library, "nc_put_vara_schar", e.put_vara_schar, why) &&
                find(library, "nc_put_vara_int", e.put_vara_int, why) &&
                find(library, "nc_put_vara_float", e.put_vara_float, why) &&
                find(library, "nc_put_vars_text", e.put_vars_text, why) &&
                find(library, "nc_strerror", e.strerror, why);
    if (is_loaded) loaded = e;
    return is_loaded;
}

bool load(std::string& why) { return load_from(SONDE_NETCDF_SONAME, why); }


int nc__create(const char* path, int cmode, std::size_t initialsz, std::size_t* chunksizehintp, int* ncidp) {
    return call(loaded.create, path, cmode, initialsz, chunksizehintp, ncidp);
}
int nc_def_dim(int ncid, const char* name, std::size_t len, int* idp) { return call(loaded.def_dim, ncid, name, len, idp); }
int nc_def_var(int ncid, const char* name, nc_type xtype, int ndims, const int* dimidsp, int* varidp) {
    return call(loaded.def_var, ncid, name, xtype, ndims, dimidsp, varidp);
}
int nc_put_att_text(int ncid, int varid, const char* name, std::size_t len, const char* op) {
    return call(loaded.put_att_text, ncid, varid, name, len, op);
}
int nc_put_att_int(int ncid, int varid, const char* name, nc_type xtype, std::size_t len, const int* op) {
    return call(loaded.put_att_int, ncid, varid, name, xtype, len, op);
}
int nc_enddef(int ncid) { return call(loaded.enddef, ncid); }
int nc_close(int ncid) { return call(loaded.close, ncid); }
int nc_put_var1_schar(int ncid, int varid, const std::size_t* indexp, const signed char* op) {
    return call(loaded.put_var1_schar, ncid, varid, indexp, op);
}
int nc_put_var1_int(int ncid, int varid, const std::size_t* indexp, const int* op) {
    return call(loaded.put_var1_int, ncid, varid, indexp, op);
}
int nc_put_var1_float(int ncid, int varid, const std::size_t* indexp, const float* op) {
    return call(loaded.put_var1_float, ncid, varid, indexp, op);
}
int nc_put_vara_schar(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                      const signed char* op) {
    return call(loaded.put_vara_schar, ncid, varid, startp, countp, op);
}
int nc_put_vara_int(int ncid, int varid, const std::size_t* startp, const std::size_t* countp, const int* op) {
    return call(loaded.put_vara_int, ncid, varid, startp, countp, op);
}
int nc_put_vara_float(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                      const float* op) {
    return call(loaded.put_vara_float, ncid, varid, startp, countp, op);
}
int nc_put_vars_text(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                     const std::ptrdiff_t* stridep, const char* op) {
    return call(loaded.put_vars_text, ncid, varid, startp, countp, stridep, op);
}
const char* nc_strerror(int ncerr) {
    return loaded.strerror != nullptr ? loaded.strerror(ncerr) : "netCDF library not loaded";
}

}  // namespace sonde::netcdf_library
