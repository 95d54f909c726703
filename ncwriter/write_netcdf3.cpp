#include "ncwriter/write_netcdf3.hpp"

#include <netcdf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ncwriter/file_replacement.hpp"
#include "ncwriter/nc_report.hpp"
#include "ncwriter/ncschema.hpp"
#include "ncwriter/netcdf_library.hpp"
#include "records/sct_image.hpp"

namespace sonde {
namespace {

static_assert(std::is_same_v<int, std::int32_t>);

// The library is opened only when a file is written (netcdf_library.hpp).
using netcdf_library::nc__create;
using netcdf_library::nc_close;
using netcdf_library::nc_def_dim;
using netcdf_library::nc_def_var;
using netcdf_library::nc_enddef;
using netcdf_library::nc_put_att_int;
using netcdf_library::nc_put_att_text;
using netcdf_library::nc_put_var1_float;
using netcdf_library::nc_put_var1_int;
using netcdf_library::nc_put_var1_schar;
using netcdf_library::nc_put_vara_float;
using netcdf_library::nc_put_vara_int;
using netcdf_library::nc_put_vara_schar;
using netcdf_library::nc_put_vars_text;
using netcdf_library::nc_strerror;

constexpr std::string_view error_prefix = " write_netCDF3 -- ERROR -- ";
// Ids of failed definitions stay invalid, so that the calls using them fail
// and are reported. -1 is no file or dimension, but to the attribute calls
// it is NC_GLOBAL: a variable's invalid id is -2.
constexpr int no_id = -1;
constexpr int no_varid = -2;

// Data are written in this order: runs of variables, first to last in
// definition order, then the presence flags, then the data groups.
constexpr auto data_runs = std::to_array<std::pair<std::size_t, std::size_t>>({
    {nc_variable_index("URSI"), nc_variable_index("Range0")},
    {nc_variable_index("Range"), nc_variable_index("Range")},
    {nc_variable_index("freq_start"), nc_variable_index("freq_end")},
    {nc_variable_index("freq_count"), nc_variable_index("freq_count")},
    {nc_variable_index("tune_type"), nc_variable_index("tune_type")},
    {nc_variable_index("linear_step"), nc_variable_index("log_step")},
    {nc_variable_index("Frequency"), nc_variable_index("NumAve")},
    {nc_variable_index("SCT"), nc_variable_index("SCT")},
    {nc_variable_index("Magic"), nc_variable_index("SCT_readme")},
    {nc_variable_index("decimation_method"), nc_variable_index("decimation_threshold")},
    {nc_variable_index("SCT_user"), nc_variable_index("SCT_user")},
    {nc_variable_index("station_file_id"), nc_variable_index("monitor_user")},
});

void report(std::string_view text) { report_nc_error(error_prefix, text); }

// Reports a failed netCDF call; true when the call succeeded.
bool check(int status) { return check_nc_status(error_prefix, status, nc_strerror); }

// Refuses a record whose sizes exceed what the record and the byte image
// hold. A negative table size is no such size: the file is written, the
// library refuses the SCTsize dimension, and the SCT block is missing.
bool within_limits(const ionogram& record) {
    for (const NcDimension& dim : nc_dimensions) {
        if (dim.limit == 0) continue;
        const std::int64_t length = dimension_length(dim, record);
        const bool negative_allowed = dim.length == DimLength::SoundingTableSize;
        if ((length >= 0 || negative_allowed) && length <= dim.limit) continue;
        report("record not written: " + std::string(dim.member) + " = " + std::to_string(length) +
               " is outside 0 to " + std::to_string(dim.limit));
        return false;
    }
    return true;
}

// The byte image of the sct copy, followed by zeros up to the largest SCTsize.
std::vector<signed char> sct_bytes(const sct& table) {
    std::vector<unsigned char> image(sct_size);
    encode_sct(table, image.data());
    std::vector<signed char> bytes(static_cast<std::size_t>(nc_dimension(Dim::SCTsize).limit), 0);
    std::memcpy(bytes.data(), image.data(), sct_size);
    return bytes;
}

using Extents = std::array<std::size_t, 4>;

class NcWriter {
public:
    explicit NcWriter(const ionogram& record) : record_(record) {
        dimids_.fill(no_id);
        varids_.fill(no_varid);
        for (std::size_t i = 0; i < nc_dimensions.size(); ++i) {
            lengths_[i] = dimension_length(nc_dimensions[i], record);
        }
    }
    NcWriter(const NcWriter&) = delete;
    NcWriter& operator=(const NcWriter&) = delete;
    ~NcWriter() {
        if (open_) nc_close(ncid_);
    }

    // Writes the file under the temporary name of `output` and renames it
    // onto the requested name when every call succeeded.
    bool write(file_replacement& output) {
        const std::vector<signed char> bytesct = sct_bytes(record_.sct);
        int id = no_id;
        if (step(create(output, id))) {
            ncid_ = id;
            open_ = true;
        }
        define_dimensions();
        for (std::size_t i = 0; i < nc_variables.size(); ++i) define_variable(i);
        for (const NcGlobalAttribute& attribute : nc_global_attributes) {
            put_text_attribute(NC_GLOBAL, attribute.name, record_text(record_, attribute.text));
        }
        step(nc_enddef(ncid_));
        put_data(bytesct);
        open_ = false;
        step(nc_close(ncid_));
        if (complete_) step(output.commit());
        return complete_;
    }

private:
    // A temporary file that could not be made fails the creation with its
    // errno, which the library's error texts include.
    static int create(const file_replacement& output, int& id) {
        if (output.status() != 0) return output.status();
        // A buffer of a megabyte: the library's default of a few kilobytes
        // writes a five-megabyte file in thousands of small writes and seeks.
        std::size_t buffer_size = std::size_t{1} << 20;
        return nc__create(output.temporary().c_str(), NC_CLOBBER, 0, &buffer_size, &id);
    }

    // Passes a call's status to check; any failure leaves the file incomplete.
    bool step(int status) {
        const bool ok = check(status);
        complete_ = complete_ && ok;
        return ok;
    }

    // A refused dimension is reported; the file suffers only where a
    // variable needs it, and that definition fails in turn.
    void define_dimensions() {
        for (std::size_t i = 0; i < nc_dimensions.size(); ++i) {
            const std::string name(nc_dimensions[i].name);
            int id = no_id;
            if (check(nc_def_dim(ncid_, name.c_str(), static_cast<std::size_t>(lengths_[i]), &id))) {
                dimids_[i] = id;
            }
        }
    }

    void define_variable(std::size_t index) {
        const NcVariable& var = nc_variables[index];
        if (!group_present(record_, var.group)) return;
        std::array<int, 4> dimids{};
        for (std::size_t k = 0; k < var.dims.rank; ++k) {
            dimids[k] = dimids_[static_cast<std::size_t>(var.dims.ids[k])];
        }
        const std::string name(var.name);
        int id = no_varid;
        if (step(nc_def_var(ncid_, name.c_str(), var.type, static_cast<int>(var.dims.rank),
                            dimids.data(), &id))) {
            varids_[index] = id;
        }
        const int varid = varids_[index];
        if (!var.description.empty()) put_text_attribute(varid, "description", var.description);
        if (!var.units.empty()) put_text_attribute(varid, "units", var.units);
        if (!var.flags.values.empty()) {
            step(nc_put_att_int(ncid_, varid, "flag_values", NC_INT, var.flags.values.size(),
                                var.flags.values.data()));
        }
        if (!var.flags.meanings.empty()) {
            put_text_attribute(varid, "flag_meanings", var.flags.meanings);
        }
    }

    // Text attributes are stored without trailing blanks; NUL bytes stay.
    void put_text_attribute(int varid, std::string_view name, std::string_view text) {
        const std::string att_name(name);
        const std::string_view value = trim_blanks(text);
        step(nc_put_att_text(ncid_, varid, att_name.c_str(), value.size(), value.data()));
    }

    void put_data(const std::vector<signed char>& bytesct) {
        for (const auto& [first, last] : data_runs) {
            for (std::size_t i = first; i <= last; ++i) put_variable(i, bytesct);
        }
        for (std::size_t i = 0; i < nc_variables.size(); ++i) {
            if (nc_variables[i].source.type == FieldType::Flag) put_variable(i, bytesct);
        }
        for (std::size_t i = 0; i < nc_variables.size(); ++i) {
            const NcVariable& var = nc_variables[i];
            if (var.group != Group::Always && var.source.type != FieldType::None &&
                group_present(record_, var.group)) {
                put_variable(i, bytesct);
            }
        }
    }

    // Writes one variable with one call: as much of the record member as the
    // variable's dimensions hold (URSI: 5 characters of 8; exciter_status: 2
    // words of 8; the per-column arrays: NumFrequency values).
    void put_variable(std::size_t index, const std::vector<signed char>& bytesct) {
        const NcVariable& var = nc_variables[index];
        const RecordField& field = var.source;
        const int varid = varids_[index];
        const Extents start{};
        const std::array<std::ptrdiff_t, 4> stride{1, 1, 1, 1};
        Extents count{};
        for (std::size_t k = 0; k < field.rank; ++k) {
            const auto length = static_cast<std::size_t>(
                lengths_[static_cast<std::size_t>(var.dims.ids[k])]);
            count[k] = std::min(length, field.extent[k]);
        }
        switch (field.type) {
            case FieldType::None: break;
            case FieldType::SctImage:
                // A size of 0 or less copies no byte.
                count[0] = static_cast<std::size_t>(std::max(record_.sct.sounding_table_size, 0));
                step(nc_put_vara_schar(ncid_, varid, start.data(), count.data(), bytesct.data()));
                break;
            case FieldType::Text:
                step(nc_put_vars_text(ncid_, varid, start.data(), count.data(), stride.data(),
                                      gather<char>(field, count)));
                break;
            case FieldType::Flag:
                step(nc_put_var1_schar(ncid_, varid, start.data(),
                                       gather<signed char>(field, count)));
                break;
            case FieldType::Int32: {
                const int* values = gather<int>(field, count);
                step(field.rank == 0 ? nc_put_var1_int(ncid_, varid, start.data(), values)
                                     : nc_put_vara_int(ncid_, varid, start.data(), count.data(), values));
                break;
            }
            case FieldType::Real32: {
                const float* values = gather<float>(field, count);
                step(field.rank == 0 ? nc_put_var1_float(ncid_, varid, start.data(), values)
                                     : nc_put_vara_float(ncid_, varid, start.data(), count.data(), values));
                break;
            }
        }
    }

    // The leading `count` block of a record array in file order (a power
    // array: the first NumRange gates of each of the first NumFrequency
    // columns): the record's own memory where the block lies whole in it,
    // else a copy in the writer's one buffer of that type.
    template <class T>
    const T* gather(const RecordField& field, const Extents& count) {
        const auto* from = reinterpret_cast<const T*>(field_bytes(record_, field));
        const std::size_t rows = field.rank == 2 ? count[0] : 1;
        const std::size_t row_length = field.rank == 0 ? 1 : count[field.rank - 1];
        const std::size_t row_stride = field.rank == 2 ? field.extent[1] : 0;
        if (rows <= 1 || row_length == row_stride) return from;
        std::vector<T>& values = std::get<std::vector<T>>(gathered_);
        values.resize(rows * row_length);
        for (std::size_t row = 0; row < rows; ++row) {
            std::copy_n(from + row * row_stride, row_length, values.data() + row * row_length);
        }
        return values.data();
    }

    const ionogram& record_;
    std::tuple<std::vector<char>, std::vector<signed char>, std::vector<int>, std::vector<float>> gathered_;
    int ncid_ = no_id;
    bool open_ = false;
    bool complete_ = true;
    std::array<std::int64_t, nc_dimensions.size()> lengths_{};
    std::array<int, nc_dimensions.size()> dimids_{};
    std::array<int, nc_variables.size()> varids_{};
};

}  // namespace

bool write_netcdf3(std::string_view netcdfile, const ionogram& record, std::string_view raw_file) {
    if (!within_limits(record)) return false;
    if (std::string why; !netcdf_library::load(why)) {
        report("file not written: the netCDF library could not be loaded: " + why);
        return false;
    }
    file_replacement output{std::string(trim_blanks(netcdfile)), std::string(raw_file)};
    if (!output.refusal().empty()) {
        report(output.refusal());
        return false;
    }
    NcWriter writer(record);
    return writer.write(output);
}

}  // namespace sonde
