// The ionogram record: one ionogram and everything its netCDF file says
// about it. Two-dimensional arrays are [column][gate]: the gate index varies
// fastest, so the 4096 values of one column lie together. The record is very
// large (five arrays of 4096 x 3000 floats, some 250 MB) and exists once per
// run.
//
// Allocate it zero-filled with make_ionogram() (ionogram_storage.hpp): the
// pages come from the operating system untouched and are committed only where
// data lands, so reading a small file costs little. std::make_unique<ionogram>()
// writes zeros over all of it, and so takes seconds and commits all 250 MB.
//
//     #include <sondeproc/records/ionogram_storage.hpp>
//     #include <sondeproc/ncreader/load_sweepfile.hpp>
//
//     sonde::ionogram_handle record = sonde::make_ionogram();  // all zero
//     sonde::load_sweepfile("sweep.nc", *record);
//
// make_zeroed<T>() (zeroed_storage.hpp) does the same for any such record.
#pragma once

#include <cstdint>

#include "sct.hpp"

namespace sonde {

inline constexpr int max_range_gates = 4096;
inline constexpr int max_columns = 3000;

struct ionogram {
    sonde::sct sct;  // the repaired sounding configuration table

    char URSI[5];
    char StationName[64];
    std::int32_t year, daynumber, month, day, hour, minute, second;
    float latitude, longitude, altitude;
    std::int32_t NumRange, NumFrequency, NumDoppler;
    std::int32_t epoch;
    float pri;  // pulse repetition interval, microseconds
    float range_gate_offset, gate_start, gate_end, gate_step;
    float Range0;  // km, range of gate 0
    float freq_start, freq_end, linear_step, log_step;
    std::int32_t tune_type, freq_count, gate_count;
    float MagLat, MagLon, MagDip, GyroFreq;

    // Every column of the five arrays starts a page (the record is allocated
    // page-aligned, see ionogram_storage.hpp), so a column of 1024 gates
    // takes one page of each, not two.
    alignas(4096) float total_power[max_columns][max_range_gates];
    float O_mode_power[max_columns][max_range_gates];
    float X_mode_power[max_columns][max_range_gates];
    float doppler_mean[max_columns][max_range_gates];
    float doppler_variance[max_columns][max_range_gates];

    float Frequency[max_columns];  // kHz
    float Range[max_range_gates];  // km
    float Time[max_columns];       // UT seconds
    float TxDrive[max_columns];    // dB

    float total_noise[max_columns], total_peak[max_columns], total_min[max_columns];
    float total_peak_range[max_columns], total_min_range[max_columns];
    float O_mode_noise[max_columns], O_mode_peak[max_columns], O_mode_min[max_columns];
    float O_mode_peak_range[max_columns], O_mode_min_range[max_columns];
    float X_mode_noise[max_columns], X_mode_peak[max_columns], X_mode_min[max_columns];
    float X_mode_peak_range[max_columns], X_mode_min_range[max_columns];

    std::int32_t NumAve[max_columns];

    std::int8_t Has_total_power, Has_O_mode_power, Has_X_mode_power, Has_VLoS, Has_Doppler,
        Has_SPGR, Has_Zenith, Has_Azimuth, Has_Coherence;

    // The 51 metadata texts, blank-padded, no terminator.
    char format_version[16];
    char cdm_data_type[16];
    char geospatial_lat_min[10];
    char geospatial_lon_min[10];
    char geospatial_vertical_min[10];
    char geospatial_lat_max[10];
    char geospatial_lon_max[10];
    char geospatial_vertical_max[10];
    char geospatial_lat_units[10];
    char geospatial_lon_units[10];
    char geospatial_vertical_units[10];
    char geospatial_lat_resolution[10];
    char geospatial_lon_resolution[10];
    char geospatial_vertical_resolution[10];
    char geospatial_vertical_positive[10];
    char time_coverage_duration[10];
    char time_coverage_resolution[10];
    char date_created[24];
    char date_modified[24];
    char date_issued[24];
    char time_coverage_start[24];
    char time_coverage_end[24];
    char id[64];
    char naming_authority[64];
    char title[64];
    char experiment[64];
    char instrument[64];
    char mode[64];
    char creator_name[64];
    char institution[64];
    char license[64];
    char creator_email[64];
    char publisher_email[64];
    char publisher_name[64];
    char Conventions[64];
    char Metadata_Conventions[64];
    char magnetic_model[64];
    char keywords[64];
    char project[64];
    char acknowledgment[64];
    char processing_level[64];
    char contributor_name[64];
    char contributor_role[64];
    char standard_name_vocabulary[128];
    char creator_url[128];
    char publisher_url[128];
    char history[256];
    char summary[256];
    char comment[256];
    char Metadata_Link[256];
    char keywords_vocabulary[256];
};

}  // namespace sonde
