#include "ncreader/load_sweepfile.hpp"

#include <netcdf.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ncwriter/nc_report.hpp"
#include "ncwriter/ncschema.hpp"
#include "records/clearconftab.hpp"

namespace sonde {
namespace {

static_assert(std::is_same_v<int, std::int32_t>);

constexpr std::string_view error_prefix = " load_sweepfile -- ERROR -- ";

// The variables read have at most two dimensions.
using Extents = std::array<std::size_t, 2>;
constexpr Extents origin{};
constexpr std::array<std::ptrdiff_t, 2> unit_stride{1, 1};

// The three power groups: a flag, then the group's data when it is set.
struct PowerGroup {
    std::size_t flag;
    Group group;
};
constexpr auto power_groups = std::to_array<PowerGroup>({
    {nc_variable_index("Has_total_power"), Group::TotalPower},
    {nc_variable_index("Has_O-mode_power"), Group::OModePower},
    {nc_variable_index("Has_X-mode_power"), Group::XModePower},
});

// The optional groups: a flag, then, when it is set, the variables whose ids
// are only looked up; their data are not read.
struct OptionalGroup {
    std::size_t flag;
    std::array<std::size_t, 3> variables;
    std::size_t count;
};
constexpr auto optional_groups = std::to_array<OptionalGroup>({
    {nc_variable_index("Has_Doppler"), {nc_variable_index("Doppler")}, 1},
    {nc_variable_index("Has_SPGR"), {nc_variable_index("SPGR")}, 1},
    {nc_variable_index("Has_Zenith"), {nc_variable_index("zenith")}, 1},
    {nc_variable_index("Has_Azimuth"), {nc_variable_index("azimuth")}, 1},
    {nc_variable_index("Has_Coherence"),
     {nc_variable_index("baseline_pairs"), nc_variable_index("baseline_diffs"),
      nc_variable_index("coherence")},
     3},
});

void report(std::string_view text) { report_nc_error(error_prefix, text); }

// Reports a failed netCDF call; true when the call succeeded.
bool check(int status) { return check_nc_status(error_prefix, status, nc_strerror); }

std::size_t element_count(const Extents& count, std::size_t rank) {
    std::size_t n = 1;
    for (std::size_t k = 0; k < rank; ++k) n *= count[k];
    return n;
}

// Copies values read in file order into the leading `count` block of a
// record array (a power array: the first NumRange gates of each of the
// first NumFrequency columns).
template <class T>
void scatter(ionogram& record, const RecordField& field, const Extents& count,
             const std::vector<T>& values) {
    const std::size_t rows = field.rank == 2 ? count[0] : 1;
    const std::size_t row_length = field.rank == 0 ? 1 : count[field.rank - 1];
    const std::size_t row_stride = field.rank == 2 ? field.extent[1] : 0;
    unsigned char* to = field_bytes(record, field);
    for (std::size_t row = 0; row < rows; ++row) {
        std::memcpy(to + row * row_stride * sizeof(T), values.data() + row * row_length,
                    row_length * sizeof(T));
    }
}

// The header of a classic file (formats 1, 2 and 5, big-endian) announces
// counts (dimensions, attributes, variables, name lengths, attribute values,
// dimension ids) by which the library allocates before it reads the entries:
// a 20-byte file can make it take gigabytes and many seconds. This walk
// checks, entry by entry, that every count fits in the bytes that follow it.
// It also checks that every value type is one of the classic formats': the
// library takes the string type for a variable whose values have no size,
// and divides by that size.
class ClassicHeaderWalk {
    // Tags of the header's three lists.
    static constexpr std::uint64_t dimension_tag = 0x0A;
    static constexpr std::uint64_t variable_tag = 0x0B;
    static constexpr std::uint64_t attribute_tag = 0x0C;

public:
    ClassicHeaderWalk(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

    // NC_NOERR; NC_ENOTNC when a count cannot fit in the file (or the
    // header is cut); NC_EBADTYPE for a type that no classic format has.
    int walk() {
        unsigned char magic[4] = {};
        if (!read(magic, 4)) return NC_ENOTNC;
        wide_ = magic[3] == 5;
        offsets_ = magic[3] != 1 ? 8 : 4;
        const std::uint64_t w = count_width();
        // numrecs; the dimensions (a name and a length each), attributes and variables.
        const bool whole = skip(w) && list(dimension_tag, 2 * w, [&] { return name() && skip(w); }) &&
                           list(attribute_tag, 2 * w + 4, [&] { return attribute(); }) &&
                           list(variable_tag, 3 * w + 16, [&] { return variable(); });
        return whole ? NC_NOERR : status_;
    }

    // Only a file that begins with a classic magic number has such a header.
    static bool is_classic(std::FILE* file) {
        unsigned char magic[4] = {};
        const bool classic = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "CDF", 3) == 0 &&
                             (magic[3] == 1 || magic[3] == 2 || magic[3] == 5);
        std::rewind(file);
        return classic;
    }

private:
    std::uint64_t count_width() const { return wide_ ? 8 : 4; }
    std::uint64_t left() const { return size_ - at_; }

    bool read(unsigned char* to, std::uint64_t n) {
        if (n > left() || std::fread(to, 1, n, file_) != n) return false;
        at_ += n;
        return true;
    }

    bool skip(std::uint64_t n) {
        if (n > left()) return false;
        at_ += n;
        return ::fseeko(file_, static_cast<off_t>(at_), SEEK_SET) == 0;
    }

    // A big-endian unsigned number of 4 or 8 bytes.
    std::optional<std::uint64_t> number(std::uint64_t width) {
        unsigned char bytes[8] = {};
        if (!read(bytes, width)) return std::nullopt;
        std::uint64_t value = 0;
        for (std::uint64_t k = 0; k < width; ++k) value = value << 8 | bytes[k];
        return value;
    }

    // `n` items of `size` bytes each, padded to 4 bytes, must follow.
    bool skip_padded(std::uint64_t n, std::uint64_t size) {
        if (n > left() / size) return false;
        return skip((n * size + 3) / 4 * 4);
    }

    bool name() {
        const std::optional<std::uint64_t> length = number(count_width());
        return length && skip_padded(*length, 1);
    }

    static std::uint64_t type_size(std::uint64_t type) {
        switch (type) {
            case NC_BYTE: case NC_CHAR: case NC_UBYTE: return 1;
            case NC_SHORT: case NC_USHORT: return 2;
            case NC_INT: case NC_FLOAT: case NC_UINT: return 4;
            case NC_DOUBLE: case NC_INT64: case NC_UINT64: return 8;
            default: return 0;
        }
    }

    bool known_type(std::uint64_t type) {
        if (type_size(type) != 0) return true;
        status_ = NC_EBADTYPE;
        return false;
    }

    bool attribute() {
        if (!name()) return false;
        const std::optional<std::uint64_t> type = number(4);
        const std::optional<std::uint64_t> values = number(count_width());
        return type && values && known_type(*type) && skip_padded(*values, type_size(*type));
    }

    // name, dimension ids, attributes, type, size and offset of the data.
    bool variable() {
        if (!name()) return false;
        const std::optional<std::uint64_t> dims = number(count_width());
        if (!dims || !skip_padded(*dims, count_width())) return false;
        if (!list(attribute_tag, 2 * count_width() + 4, [&] { return attribute(); })) return false;
        const std::optional<std::uint64_t> type = number(4);
        return type && known_type(*type) && skip(count_width() + offsets_);
    }

    // A tag and a count, then the count's entries of at least `least` bytes
    // each; no tag and no count stand for an empty list.
    template <class Entry>
    bool list(std::uint64_t tag, std::uint64_t least, Entry entry) {
        const std::optional<std::uint64_t> found = number(4);
        const std::optional<std::uint64_t> n = number(count_width());
        if (!found || !n || (*found != tag && !(*found == 0 && *n == 0))) return false;
        if (*n > left() / least) return false;
        for (std::uint64_t k = 0; k < *n; ++k) {
            if (!entry()) return false;
        }
        return true;
    }

    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
    bool wide_ = false;           // format 5: counts of 8 bytes
    std::uint64_t offsets_ = 4;   // data offsets: 8 bytes from format 2 on
    int status_ = NC_ENOTNC;
};

// For a classic netCDF file the walk's finding; any other file is left to
// the library (NC_NOERR).
int check_classic_header(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return NC_NOERR;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return NC_NOERR;
    const int status = ClassicHeaderWalk::is_classic(file)
                           ? ClassicHeaderWalk(file, static_cast<std::uint64_t>(info.st_size)).walk()
                           : NC_NOERR;
    std::fclose(file);
    return status;
}

class SweepReader {
public:
    explicit SweepReader(ionogram& record) : record_(record) {}
    SweepReader(const SweepReader&) = delete;
    SweepReader& operator=(const SweepReader&) = delete;
    ~SweepReader() {
        if (open_) nc_close(ncid_);
    }

    void read(const std::string& name) {
        clearconftab(record_.sct);
        if (!open(name)) return;
        read_run(nc_variable_index("URSI"), nc_variable_index("Range0"));
        read_dimension(Dim::NumRange);
        read_variable(nc_variable_index("Range"));
        read_run(nc_variable_index("freq_start"), nc_variable_index("log_step"));
        read_dimension(Dim::NumFrequency);
        read_run(nc_variable_index("Frequency"), nc_variable_index("NumAve"));
        read_variable(nc_variable_index("SCT_version"));
        read_dimension(Dim::SCTsize);
        read_variable(nc_variable_index("SCT"));
        read_dimension(Dim::PREFACEsize);
        look_up(nc_variable("PREFACE"));
        for (const PowerGroup& group : power_groups) read_power_group(group);
        read_dimension(Dim::NumDoppler);
        for (const OptionalGroup& group : optional_groups) look_up_group(group);
        open_ = false;
        check(nc_close(ncid_));
    }

private:
    // A header that the library cannot be trusted with is refused before
    // it sees it, and reported as a failed open: a count that cannot fit
    // in the file as a file that is no netCDF file.
    bool open(const std::string& name) {
        if (!check(check_classic_header(name))) return false;
        int id = -1;
        if (!check(nc_open(name.c_str(), NC_NOWRITE, &id))) return false;
        ncid_ = id;
        open_ = true;
        return true;
    }

    // The record member that takes a dimension's length; none for the others.
    std::int32_t* length_member(const NcDimension& dim) {
        switch (dim.length) {
            case DimLength::NumRange: return &record_.NumRange;
            case DimLength::NumFrequency: return &record_.NumFrequency;
            case DimLength::NumDoppler: return &record_.NumDoppler;
            case DimLength::SoundingTableSize: return &record_.sct.sounding_table_size;
            default: return nullptr;
        }
    }

    // Takes a dimension's length into its member; a length beyond what the
    // record holds is refused, and the arrays it bounds are then not read.
    void read_dimension(Dim id) {
        const NcDimension& dim = nc_dimension(id);
        const std::string name(dim.name);
        int dimid = -1;
        if (!check(nc_inq_dimid(ncid_, name.c_str(), &dimid))) return;
        std::size_t length = 0;
        if (!check(nc_inq_dim(ncid_, dimid, nullptr, &length))) return;
        std::int32_t* member = length_member(dim);
        if (member == nullptr) return;
        const std::size_t limit = dim.limit != 0 ? static_cast<std::size_t>(dim.limit)
                                                 : std::numeric_limits<std::int32_t>::max();
        if (length > limit) {
            report(name + " = " + std::to_string(length) + " is beyond the limit " +
                   std::to_string(limit) + ": the data it bounds are not read");
            return;
        }
        *member = static_cast<std::int32_t>(length);
        lengths_[static_cast<std::size_t>(id)] = length;
    }

    std::optional<int> look_up(const NcVariable& var) {
        const std::string name(var.name);
        int id = -1;
        if (!check(nc_inq_varid(ncid_, name.c_str(), &id))) return std::nullopt;
        return id;
    }

    // The library reads as many start and count entries as the file's
    // variable has dimensions: a variable of another shape is not read.
    bool has_format_rank(int varid, const NcVariable& var) {
        int ndims = -1;
        if (!check(nc_inq_varndims(ncid_, varid, &ndims))) return false;
        if (ndims == static_cast<int>(var.dims.rank)) return true;
        report(std::string(var.name) + " has " + std::to_string(ndims) + " dimensions, not " +
               std::to_string(var.dims.rank) + ": not read");
        return false;
    }

    // How much of each dimension to read: a fixed dimension as far as the
    // record member reaches (URSI: 5 characters of 8), the others as long as
    // taken from the file; none when such a length was not taken.
    std::optional<Extents> extents(const NcVariable& var) const {
        Extents count{};
        for (std::size_t k = 0; k < var.dims.rank; ++k) {
            const NcDimension& dim = nc_dimension(var.dims.ids[k]);
            if (dim.length == DimLength::Fixed) {
                count[k] = std::min(static_cast<std::size_t>(dim.fixed_length),
                                    var.source.extent[k]);
                continue;
            }
            const std::optional<std::size_t>& length = lengths_[static_cast<std::size_t>(dim.id)];
            if (!length) return std::nullopt;
            count[k] = var.source.type == FieldType::SctImage
                           ? *length
                           : std::min(*length, var.source.extent[k]);
        }
        return count;
    }

    void read_run(std::size_t first, std::size_t last) {
        for (std::size_t i = first; i <= last; ++i) read_variable(i);
    }

    void read_variable(std::size_t index) {
        const NcVariable& var = nc_variables[index];
        const std::optional<Extents> count = extents(var);
        if (!count) return;
        const std::optional<int> id = look_up(var);
        if (!id || !has_format_rank(*id, var)) return;
        const int varid = *id;
        const std::size_t* start = origin.data();
        const std::size_t* edges = count->data();
        switch (var.source.type) {
            case FieldType::None: break;
            case FieldType::SctImage: {
                // The file's table copy passes through the scratch buffer only.
                std::vector<signed char> scratch(
                    static_cast<std::size_t>(nc_dimension(Dim::SCTsize).limit));
                check(nc_get_vara_schar(ncid_, varid, start, edges, scratch.data()));
                break;
            }
            case FieldType::Text:
                read_into<char>(var, *count, [&](char* to) {
                    return nc_get_vars_text(ncid_, varid, start, edges, unit_stride.data(), to);
                });
                break;
            case FieldType::Flag:
                read_into<signed char>(var, *count, [&](signed char* to) {
                    return nc_get_var1_schar(ncid_, varid, start, to);
                });
                break;
            case FieldType::Int32:
                read_into<int>(var, *count, [&](int* to) {
                    return var.dims.rank == 0 ? nc_get_var1_int(ncid_, varid, start, to)
                                              : nc_get_vara_int(ncid_, varid, start, edges, to);
                });
                break;
            case FieldType::Real32:
                read_into<float>(var, *count, [&](float* to) {
                    return var.dims.rank == 0
                               ? nc_get_var1_float(ncid_, varid, start, to)
                               : nc_get_vara_float(ncid_, varid, start, edges, to);
                });
                break;
        }
    }

    // Reads into a buffer of exactly the elements asked for; only a read
    // that succeeded reaches the record, so a failed one changes nothing.
    template <class T, class Get>
    void read_into(const NcVariable& var, const Extents& count, Get get) {
        std::vector<T> values(std::max<std::size_t>(element_count(count, var.dims.rank), 1));
        if (check(get(values.data()))) scatter(record_, var.source, count, values);
    }

    bool flag_set(std::size_t flag) {
        return *field_bytes(record_, nc_variables[flag].source) != 0;
    }

    // A flag whose read failed keeps the caller's value, which then decides.
    void read_power_group(const PowerGroup& group) {
        read_variable(group.flag);
        if (!flag_set(group.flag)) return;
        for (std::size_t i = 0; i < nc_variables.size(); ++i) {
            if (nc_variables[i].group == group.group) read_variable(i);
        }
    }

    void look_up_group(const OptionalGroup& group) {
        read_variable(group.flag);
        if (!flag_set(group.flag)) return;
        for (std::size_t k = 0; k < group.count; ++k) look_up(nc_variables[group.variables[k]]);
    }

    ionogram& record_;
    int ncid_ = -1;
    bool open_ = false;
    // Lengths taken from this file and within the record's limits.
    std::array<std::optional<std::size_t>, nc_dimensions.size()> lengths_{};
};

}  // namespace

void load_sweepfile(std::string_view filename, ionogram& record) {
    SweepReader reader(record);
    reader.read(std::string(trim_blanks(filename)));
}

}  // namespace sonde
