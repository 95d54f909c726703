/*
 * Checks at compile time that the schema tables in ncschema.hpp agree with the ionogram record. It
 * also gives the writer and reader three look-ups into a record: a dimension's length, a text
 * member's bytes and whether a group is present. schema_is_consistent walks every dimension,
 * variable and global attribute, and its static_assert turns any mismatch into a build failure.
 * The runtime code can therefore index by Dim and copy by extents without checking again.
 */
#include "ncwriter/ncschema.hpp"

namespace sonde {
namespace {

// Which netCDF type may hold a record field; None, which has no record data, goes with any type.
constexpr bool types_agree(FieldType field, nc_type type) {
    switch (field) {
        case FieldType::None: return true;
        // The calendar fields are SHORT in the file and freq_count is FLOAT:
        // the library converts on writing.
        case FieldType::Int32: return type == NC_INT || type == NC_SHORT || type == NC_FLOAT;
        case FieldType::Real32: return type == NC_FLOAT;
        case FieldType::Text: return type == NC_CHAR;
        case FieldType::Flag:
        case FieldType::SctImage: return type == NC_BYTE;
    }
    // Reached only for a value outside the enum.
    return false;
}

// A record field must line up with its variable's dimensions: a fixed
// dimension holds at least the record's extent, a dimension whose length
// comes from the record is bounded by exactly the record's capacity.
constexpr bool source_fits(const NcVariable& var) {
    const RecordField& field = var.source;
    if (!types_agree(field.type, var.type)) return false;
    // There is no shape to compare here: a None field has no extents, and the sct image's length
    // comes from SCTsize in the record, not from a member extent.
    if (field.type == FieldType::None || field.type == FieldType::SctImage) return true;
    if (field.rank != var.dims.rank) return false;
    for (std::size_t i = 0; i < field.rank; ++i) {
        const NcDimension& dim = nc_dimension(var.dims.ids[i]);
        // Range is a float over NumRange, whose limit is max_range_gates, so the member must have
        // exactly that many elements. exciter_status has 2 elements on DIM008, whose length is 8,
        // and passes.
        const bool fits = dim.length == DimLength::Fixed
                              ? field.extent[i] <= static_cast<std::size_t>(dim.fixed_length)
                              : field.extent[i] == static_cast<std::size_t>(dim.limit);
        if (!fits) return false;
    }
    return true;
}

constexpr bool schema_is_consistent() {
    for (std::size_t i = 0; i < nc_dimensions.size(); ++i) {
        // nc_dimension indexes the table by the enum value, so each row must sit at its id's
        // position.
        if (static_cast<std::size_t>(nc_dimensions[i].id) != i) return false;
    }
    for (const NcVariable& var : nc_variables) {
        if (!source_fits(var)) return false;
        const bool flag = var.source.type == FieldType::Flag;
        // A variable carries presence_flags exactly when its source is a one-byte flag, and flag
        // variables belong to no data group.
        if (flag != (var.flags.meanings == presence_flags.meanings)) return false;
        if (flag && var.group != Group::Always) return false;
    }
    for (const NcGlobalAttribute& attribute : nc_global_attributes) {
        if (attribute.text.type != FieldType::Text || attribute.text.rank != 1) return false;
    }
    return true;
}
static_assert(schema_is_consistent());

}  // namespace

std::int64_t dimension_length(const NcDimension& dim, const ionogram& record) {
    switch (dim.length) {
        case DimLength::Fixed: return dim.fixed_length;
        case DimLength::NumRange: return record.NumRange;
        case DimLength::NumFrequency: return record.NumFrequency;
        // NumDoppler has no limit; a record value of 0 makes it the unlimited dimension.
        case DimLength::NumDoppler: return record.NumDoppler;
        case DimLength::SoundingTableSize: return record.sct.sounding_table_size;
        case DimLength::PulseTableSize: return record.sct.pulse_table_size;
        case DimLength::RawDataSize: return record.sct.raw_data_size;
    }
    return 0;
}

std::string record_text(const ionogram& record, const RecordField& field) {
    const unsigned char* bytes = field_bytes(record, field);
    // Copies exactly extent[0] bytes and does not stop at a zero byte; `field` must be
    // one-dimensional text, as every global attribute is.
    return std::string(bytes, bytes + field.extent[0]);
}

bool group_present(const ionogram& record, Group group) {
    switch (group) {
        case Group::Always: return true;
        // Any nonzero byte counts as set, so a flag of 2 also enables the group.
        case Group::TotalPower: return record.Has_total_power != 0;
        case Group::OModePower: return record.Has_O_mode_power != 0;
        case Group::XModePower: return record.Has_X_mode_power != 0;
        case Group::VLoS: return record.Has_VLoS != 0;
        case Group::Doppler: return record.Has_Doppler != 0;
        case Group::SPGR: return record.Has_SPGR != 0;
        case Group::Zenith: return record.Has_Zenith != 0;
        case Group::Azimuth: return record.Has_Azimuth != 0;
        case Group::Coherence: return record.Has_Coherence != 0;
    }
    return false;
}

}  // namespace sonde
