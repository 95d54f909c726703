// The 144-byte file image of the pulse configuration table and the record:
// numbers little-endian, the text byte for byte. Defined inline so that
// every object module that needs the image stands alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "records/bytes.hpp"
#include "records/pct.hpp"

namespace sonde {

// Decodes the fields of the file image that lie wholly inside the first
// `size` bytes; the others are left alone.
class pct_field_reader {
public:
    pct_field_reader(const unsigned char* image, std::size_t size) : image_(image), size_(size) {}

    void take(std::size_t offset, std::int32_t& field) const {
        if (has(offset, 4)) field = load_le_i32(image_ + offset);
    }
    void take(std::size_t offset, float& field) const {
        if (has(offset, 4)) field = load_le_f32(image_ + offset);
    }
    void take(std::size_t offset, double& field) const {
        if (has(offset, 8)) field = load_le_f64(image_ + offset);
    }
    void take(std::size_t offset, char (&text)[64]) const {
        if (has(offset, sizeof text)) std::memcpy(text, image_ + offset, sizeof text);
    }

private:
    bool has(std::size_t offset, std::size_t length) const { return offset + length <= size_; }

    const unsigned char* image_;
    std::size_t size_;
};

// Decodes the fields of `image` that lie wholly inside its first `size`
// bytes into `table`; the others are left alone.
inline void decode_pct(const unsigned char* image, std::size_t size, pct& table) {
    const pct_field_reader in(image, size);
    in.take(0, table.record_id);
    in.take(4, table.pri_ut);
    in.take(12, table.pri_time_offset);
    in.take(20, table.base_id);
    in.take(24, table.pulse_id);
    in.take(28, table.aux_id1);
    in.take(32, table.repeat_id);
    in.take(36, table.aux_id2);
    in.take(40, table.frequency);
    in.take(44, table.nco_tune_word);
    in.take(48, table.drive_attenuation);
    in.take(52, table.pa_flags);
    in.take(56, table.pa_forward_power);
    in.take(60, table.pa_reflected_power);
    in.take(64, table.pa_vswr);
    in.take(68, table.pa_temperature);
    in.take(72, table.proc_range_count);
    in.take(76, table.proc_noise_level);
    in.take(80, table.user);
}

}  // namespace sonde
