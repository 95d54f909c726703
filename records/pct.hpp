// The pulse configuration table: 144 bytes at the head of every PRI in the
// raw file. The file packs two 8-byte reals at offsets 4 and 12, so the
// record is decoded field by field into this ordinary structure.
//
//   0 record_id  4 pri_ut  12 pri_time_offset  20 base_id  24 pulse_id
//   28 aux_id1  32 repeat_id  36 aux_id2  40 frequency  44 nco_tune_word
//   48 drive_attenuation  52 pa_flags  56 pa_forward_power
//   60 pa_reflected_power  64 pa_vswr  68 pa_temperature
//   72 proc_range_count  76 proc_noise_level  80 user (64 bytes)  144 end
#pragma once

#include <cstddef>
#include <cstdint>

namespace sonde {

inline constexpr std::size_t pct_size = 144;

struct pct {
    std::int32_t record_id;      // counted from 1
    double pri_ut;               // UT seconds
    double pri_time_offset;
    std::int32_t base_id;
    std::int32_t pulse_id;       // counted from 0
    std::int32_t aux_id1;
    std::int32_t repeat_id;
    std::int32_t aux_id2;
    float frequency;             // kHz
    std::int32_t nco_tune_word;
    float drive_attenuation;
    std::int32_t pa_flags;
    float pa_forward_power;
    float pa_reflected_power;
    float pa_vswr;
    float pa_temperature;
    std::int32_t proc_range_count;
    float proc_noise_level;
    char user[64];
};

}  // namespace sonde
