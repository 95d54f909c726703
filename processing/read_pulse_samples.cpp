/*
 * Wraps read_pulse_rows so the slot afterwards holds (0,0) in every iq row past those just read,
 * clearing only the rows the previous pulse may have filled, as sample_rows records.
 */
#include "processing/read_pulse_samples.hpp"

#include <algorithm>
#include <complex>

#include "records/pulse_rows.hpp"

namespace sonde {

std::int32_t read_pulse_samples(std::FILE* raw, std::int32_t phase_flip_mask, std::int32_t word_format,
                                pri& slot, std::int32_t& sample_rows) {
    const std::int32_t earlier = sample_rows >= 0 && sample_rows <= max_gates ? sample_rows : max_gates;
    std::int32_t rows = 0;
    const std::int32_t status = read_pulse_rows(raw, phase_flip_mask, word_format, slot, rows);
    for (std::int32_t g = rows; g < earlier; ++g)
        std::fill(std::begin(slot.iq[g]), std::end(slot.iq[g]), std::complex<float>{});
    sample_rows = rows;
    return status;
}

}  // namespace sonde
