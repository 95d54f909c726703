/*
 * Loads a netCDF shared library at run time with dlopen and forwards a fixed set of netCDF C calls
 * through function pointers resolved from it. The loader fills one process-wide state, and every
 * forwarder below reads its entry points from there, so one successful load redirects all later
 * calls to the library. While an entry point is null, its forwarder returns NC_ENOTBUILT instead
 * of calling it, and nc_strerror returns a fixed message.
 */
#include "ncwriter/netcdf_library.hpp"

#include <dlfcn.h>

namespace sonde::netcdf_library {
namespace {

// What the forwarding functions below call.
state process_library;

// A call goes to the loaded entry point, or fails as a feature this
// program was not built with.
template <class F, class... Args>
int call(F entry, Args... args) {
    return entry != nullptr ? entry(args...) : NC_ENOTBUILT;
}

// Resolves one symbol by name into the typed pointer. On a miss it leaves the pointer null, writes
// the missing name into why, and returns false.
template <class F>
bool find(void* handle, const char* name, F& entry, std::string& why) {
    entry = reinterpret_cast<F>(::dlsym(handle, name));
    if (entry == nullptr) why = std::string(name) + " not found in the library";
    return entry != nullptr;
}

}  // namespace

// Returns true at once when already loaded, without opening file or touching why. A second call
// naming a different file therefore keeps the first library.
bool load_from(state& library, const char* file, std::string& why) {
    if (library.loaded) return true;
    // Never closed: the library registers exit handlers of its own.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    // dlerror can return null, so the file name serves as the reason in that case.
    if (handle == nullptr) {
        const char* error = ::dlerror();
        why = error != nullptr ? error : file;
        return false;
    }
    // Pointers are gathered in a local first so that library.entry changes only when every symbol
    // resolved. The && chain stops at the first missing symbol, whose name is then left in why.
    entry_points e;
    library.loaded = find(handle, "nc__create", e.create, why) && find(handle, "nc_def_dim", e.def_dim, why) &&
                     find(handle, "nc_def_var", e.def_var, why) &&
                     find(handle, "nc_put_att_text", e.put_att_text, why) &&
                     find(handle, "nc_put_att_int", e.put_att_int, why) &&
                     find(handle, "nc_enddef", e.enddef, why) && find(handle, "nc_close", e.close, why) &&
                     find(handle, "nc_put_var1_schar", e.put_var1_schar, why) &&
                     find(handle, "nc_put_var1_int", e.put_var1_int, why) &&
                     find(handle, "nc_put_var1_float", e.put_var1_float, why) &&
                     find(handle, "nc_put_vara_schar", e.put_vara_schar, why) &&
                     find(handle, "nc_put_vara_int", e.put_vara_int, why) &&
                     find(handle, "nc_put_vara_float", e.put_vara_float, why) &&
                     find(handle, "nc_put_vars_text", e.put_vars_text, why) &&
                     find(handle, "nc_strerror", e.strerror, why);
    // On failure library.entry keeps its earlier values, and loaded stays false so a later call
    // tries again.
    if (library.loaded) library.entry = e;
    return library.loaded;
}

// Uses the shared state the forwarders read and the library name fixed at build time.
bool load(std::string& why) { return load_from(process_library, SONDE_NETCDF_SONAME, why); }

// Each forwarder passes its arguments through unchanged and returns the library's status code.
int nc__create(const char* path, int cmode, std::size_t initialsz, std::size_t* chunksizehintp, int* ncidp) {
    return call(process_library.entry.create, path, cmode, initialsz, chunksizehintp, ncidp);
}
int nc_def_dim(int ncid, const char* name, std::size_t len, int* idp) {
    return call(process_library.entry.def_dim, ncid, name, len, idp);
}
int nc_def_var(int ncid, const char* name, nc_type xtype, int ndims, const int* dimidsp, int* varidp) {
    return call(process_library.entry.def_var, ncid, name, xtype, ndims, dimidsp, varidp);
}
int nc_put_att_text(int ncid, int varid, const char* name, std::size_t len, const char* op) {
    return call(process_library.entry.put_att_text, ncid, varid, name, len, op);
}
int nc_put_att_int(int ncid, int varid, const char* name, nc_type xtype, std::size_t len, const int* op) {
    return call(process_library.entry.put_att_int, ncid, varid, name, xtype, len, op);
}
int nc_enddef(int ncid) { return call(process_library.entry.enddef, ncid); }
int nc_close(int ncid) { return call(process_library.entry.close, ncid); }
int nc_put_var1_schar(int ncid, int varid, const std::size_t* indexp, const signed char* op) {
    return call(process_library.entry.put_var1_schar, ncid, varid, indexp, op);
}
int nc_put_var1_int(int ncid, int varid, const std::size_t* indexp, const int* op) {
    return call(process_library.entry.put_var1_int, ncid, varid, indexp, op);
}
int nc_put_var1_float(int ncid, int varid, const std::size_t* indexp, const float* op) {
    return call(process_library.entry.put_var1_float, ncid, varid, indexp, op);
}
int nc_put_vara_schar(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                      const signed char* op) {
    return call(process_library.entry.put_vara_schar, ncid, varid, startp, countp, op);
}
int nc_put_vara_int(int ncid, int varid, const std::size_t* startp, const std::size_t* countp, const int* op) {
    return call(process_library.entry.put_vara_int, ncid, varid, startp, countp, op);
}
int nc_put_vara_float(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                      const float* op) {
    return call(process_library.entry.put_vara_float, ncid, varid, startp, countp, op);
}
// The only forwarder that takes a stride array, passed on as given.
int nc_put_vars_text(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                     const std::ptrdiff_t* stridep, const char* op) {
    return call(process_library.entry.put_vars_text, ncid, varid, startp, countp, stridep, op);
}
// Cannot go through call because it returns a string rather than an int status, so it checks the
// pointer itself and falls back to a fixed message.
const char* nc_strerror(int ncerr) {
    const entry_points& entry = process_library.entry;
    return entry.strerror != nullptr ? entry.strerror(ncerr) : "netCDF library not loaded";
}

}  // namespace sonde::netcdf_library
