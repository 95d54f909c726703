// The sounding configuration table: the first record of every raw sounding
// file, 90,076 bytes. In memory the record has exactly the file's layout:
// every member is 4-byte aligned and sized, so the structs below carry no
// padding and offsetof(sct, m) is the member's byte offset in the file.
//
//   0      general part (magic ... user)
//   316    station
//   3552   timing
//   20324  frequency
//   87184  receiver
//   88152  exciter
//   89428  monitor
//   90076  end
//
// Numbers in the file are little-endian; texts are fixed-length byte runs,
// blank-padded, without terminator. Arrays [a][c] hold element (c, a) of the
// table's column-major definition, whose first index varies fastest.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace sonde {

inline constexpr std::size_t sct_size = 90076;

// `station` part: image bytes 316 up to 3552.
struct sct_station {
    char file_id[64];  // 316
    char ursi_id[8];  // 380
    char rx_name[32];  // 388
    float rx_latitude;  // 420
    float rx_longitude;  // 424
    float rx_altitude;  // 428
    std::int32_t rx_count;  // 432
    char rx_antenna_type[32][32];  // 436
    float rx_position[32][3];  // 1460
    float rx_direction[32][3];  // 1844
    float rx_height[32];  // 2228
    float rx_cable_length[32];  // 2356
    float frontend_atten;  // 2484
    char tx_name[32];  // 2488
    float tx_latitude;  // 2520
    float tx_longitude;  // 2524
    float tx_altitude;  // 2528
    char tx_antenna_type[32];  // 2532
    float tx_vector[3];  // 2564
    float tx_height;  // 2576
    float tx_cable_length;  // 2580
    std::int32_t drive_band_count;  // 2584
    float drive_band_bounds[64][2];  // 2588
    float drive_band_atten[64];  // 3100
    std::int32_t rf_control;  // 3356
    char ref_type[32];  // 3360
    char clock_type[32];  // 3392
    char user[128];  // 3424
};
static_assert(sizeof(sct_station) == 3236);

// `timing` part: image bytes 3552 up to 20324.
struct sct_timing {
    char file_id[64];  // 3552
    float pri;  // 3616
    std::int32_t pri_count;  // 3620
    std::int32_t ionogram_count;  // 3624
    float holdoff;  // 3628
    float range_gate_offset;  // 3632
    std::int32_t gate_count;  // 3636
    float gate_start;  // 3640
    float gate_end;  // 3644
    float gate_step;  // 3648
    float data_start;  // 3652
    float data_width;  // 3656
    std::int32_t data_baud_count;  // 3660
    char data_wave_file[64];  // 3664
    std::complex<float> data_baud[1024];  // 3728
    std::int32_t data_pairs;  // 11920
    float cal_start;  // 11924
    float cal_width;  // 11928
    std::int32_t cal_baud_count;  // 11932
    char cal_wave_file[64];  // 11936
    std::complex<float> cal_baud[1024];  // 12000
    std::int32_t cal_pairs;  // 20192
    char user[128];  // 20196
};
static_assert(sizeof(sct_timing) == 16772);

// `frequency` part: image bytes 20324 up to 87184.
struct sct_frequency {
    char file_id[64];  // 20324
    float base_start;  // 20388
    float base_end;  // 20392
    std::int32_t base_steps;  // 20396
    std::int32_t tune_type;  // 20400
    float base_table[8192];  // 20404
    float linear_step;  // 53172
    float log_step;  // 53176
    char freq_table_id[64];  // 53180
    std::int32_t tune_steps;  // 53244
    std::int32_t pulse_count;  // 53248
    std::int32_t pulse_pattern[256];  // 53252
    float pulse_offset;  // 54276
    std::int32_t ramp_steps;  // 54280
    std::int32_t ramp_repeats;  // 54284
    float drive_table[8192];  // 54288
    char user[128];  // 87056
};
static_assert(sizeof(sct_frequency) == 66860);

// `receiver` part: image bytes 87184 up to 88152.
struct sct_receiver {
    char file_id[64];  // 87184
    std::int32_t rx_chan;  // 87248
    std::int32_t rx_map[16];  // 87252
    std::int32_t word_format;  // 87316
    std::int32_t cic2_dec;  // 87320
    std::int32_t cic2_interp;  // 87324
    std::int32_t cic2_scale;  // 87328
    std::int32_t cic5_dec;  // 87332
    std::int32_t cic5_scale;  // 87336
    char rcf_type[32];  // 87340
    std::int32_t rcf_dec;  // 87372
    std::int32_t rcf_taps;  // 87376
    std::int32_t coefficients[160];  // 87380
    float analog_delay;  // 88020
    char user[128];  // 88024
};
static_assert(sizeof(sct_receiver) == 968);

// `exciter` part: image bytes 88152 up to 89428.
struct sct_exciter {
    char file_id[64];  // 88152
    std::int32_t cic_scale;  // 88216
    std::int32_t cic2_dec;  // 88220
    std::int32_t cic2_interp;  // 88224
    std::int32_t cic5_interp;  // 88228
    char rcf_type[32];  // 88232
    std::int32_t rcf_taps;  // 88264
    std::int32_t rcf_taps_phase;  // 88268
    std::int32_t coefficients[256];  // 88272
    float analog_delay;  // 89296
    char user[128];  // 89300
};
static_assert(sizeof(sct_exciter) == 1276);

// `monitor` part: image bytes 89428 up to 90076.
struct sct_monitor {
    std::int32_t balun_currents[8];  // 89428
    std::int32_t balun_status[8];  // 89460
    std::int32_t front_end_status[8];  // 89492
    std::int32_t receiver_status[8];  // 89524
    std::int32_t exciter_status[2];  // 89556
    char user[512];  // 89564
};
static_assert(sizeof(sct_monitor) == 648);

struct sct {
    std::int32_t magic;  // 0
    std::int32_t sounding_table_size;  // 4
    std::int32_t pulse_table_size;  // 8
    std::int32_t raw_data_size;  // 12
    float struct_version;  // 16
    std::int32_t start_year;  // 20
    std::int32_t start_daynumber;  // 24
    std::int32_t start_month;  // 28
    std::int32_t start_day;  // 32
    std::int32_t start_hour;  // 36
    std::int32_t start_minute;  // 40
    std::int32_t start_second;  // 44
    std::int32_t start_epoch;  // 48
    char readme[128];  // 52
    std::int32_t decimation_method;  // 180
    float decimation_threshold;  // 184
    char user[128];  // 188
    sct_station station;  // 316
    sct_timing timing;  // 3552
    sct_frequency frequency;  // 20324
    sct_receiver receiver;  // 87184
    sct_exciter exciter;  // 88152
    sct_monitor monitor;  // 89428
};
static_assert(sizeof(sct) == sct_size);
static_assert(offsetof(sct, station) == 316);
static_assert(offsetof(sct, timing) == 3552);
static_assert(offsetof(sct, frequency) == 20324);
static_assert(offsetof(sct, receiver) == 87184);
static_assert(offsetof(sct, exciter) == 88152);
static_assert(offsetof(sct, monitor) == 89428);

}  // namespace sonde
