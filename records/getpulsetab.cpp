#include "records/getpulsetab.hpp"

#include <cstring>

#include "records/bytes.hpp"
#include "records/clearpulsetab.hpp"

namespace sonde {

namespace {

// Decodes the fields of the file image that lie wholly inside the first
// `size` bytes; the others are left alone.
class field_reader {
public:
    field_reader(const unsigned char* image, std::size_t size) : image_(image), size_(size) {}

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

}  // namespace

std::int32_t getpulsetab(std::FILE* raw, pct& table) {
    clearpulsetab(table);
    unsigned char image[pct_size];
    const std::size_t got = std::fread(image, 1, sizeof image, raw);

    const field_reader in(image, got);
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
    return got == sizeof image ? 0 : 1;
}

}  // namespace sonde
