#include "processing/modalfloor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace sonde {

namespace {

constexpr float lowest_level = -20.0f;
constexpr float highest_level = 160.0f;
constexpr float bin_width = 1.0f;
constexpr std::int32_t lowest_bin = static_cast<std::int32_t>(lowest_level / bin_width);
constexpr std::int32_t highest_bin = static_cast<std::int32_t>(highest_level / bin_width);
constexpr std::int32_t bin_count = highest_bin - lowest_bin + 1;

using histogram = std::array<std::int32_t, bin_count>;

// Nearest bin (halves away from zero), limited to the end bins before the
// conversion so that no value reaches an out-of-range float-to-int step.
std::int32_t bin_of(float v) {
    const float bin = std::clamp(std::round(v / bin_width), static_cast<float>(lowest_bin),
                                 static_cast<float>(highest_bin));
    return static_cast<std::int32_t>(bin);
}

template <class Histogram>
auto& count_of(Histogram& nx, std::int32_t bin) {
    return nx[static_cast<std::size_t>(bin - lowest_bin)];
}

// An F8.2 field: asterisks when the number does not fit, NaN and the
// infinities spelled out and right-aligned.
void label_field(char (&field)[9], float v) {
    if (std::isnan(v)) {
        std::snprintf(field, sizeof field, "%8s", "NaN");
    } else if (std::isinf(v)) {
        std::snprintf(field, sizeof field, "%8s", v > 0 ? "Infinity" : "-Inf");
    } else if (std::snprintf(field, sizeof field, "%8.2f", static_cast<double>(v)) > 8) {
        std::memset(field, '*', 8);
        field[8] = '\0';
    }
}

// The module ships on its own, so it writes its two layouts itself.
void print_histogram(std::FILE* out, const histogram& nx, float label_frequency) {
    // ('#',A7,10A8) with the four titles
    std::fprintf(out, "#%7s%8s%8s%8s\n", "Freq", "Bin", "Val", "Count");
    char label[9];
    label_field(label, label_frequency);
    // (F8.2,I8,F8.1,I8): frequency, bin, the bin's level, count
    for (std::int32_t bin = lowest_bin; bin <= highest_bin; ++bin) {
        const float level = static_cast<float>(bin) * bin_width;
        std::fprintf(out, "%s%8d%8.1f%8d\n", label, static_cast<int>(bin),
                     static_cast<double>(level), static_cast<int>(count_of(nx, bin)));
    }
    std::fputc('\n', out);
}

// Threshold: peak_count times the fraction's magnitude (at most 1, NaN as 1),
// taken to single precision, then to the nearest integer.
std::int32_t walk_threshold(std::int32_t peak_count, float noise_fraction) {
    float f = std::fabs(noise_fraction);
    if (!(f <= 1.0f)) f = 1.0f;
    return static_cast<std::int32_t>(std::round(static_cast<float>(peak_count) * f));
}

}  // namespace

void modalfloor(const std::int32_t& first_gate, const std::int32_t& last_gate,
                const std::int32_t& ascan_size, const float& noise_fraction,
                const std::int32_t& histogram_print, const float& label_frequency,
                const float* ascan, float& min_value, std::int32_t& min_gate, float& max_value,
                std::int32_t& max_gate, float& noise_level, std::FILE* out) {
    histogram nx{};
    min_value = 1.0e30f;
    max_value = -1.0e30f;

    const std::int32_t low = std::max(first_gate, std::int32_t{1});
    const std::int32_t high = std::min(last_gate, ascan_size);
    for (std::int32_t g = low; g <= high; ++g) {
        const float v = ascan[g - 1];
        if (v > max_value) {
            max_value = v;
            max_gate = g;
        }
        if (v < min_value) {
            min_value = v;
            min_gate = g;
        }
        if (!std::isnan(v)) ++count_of(nx, bin_of(v));
    }

    // The lowest of equally populated bins is the mode.
    std::int32_t modal_bin = 0;
    std::int32_t peak_count = 0;
    for (std::int32_t bin = lowest_bin; bin <= highest_bin; ++bin) {
        if (count_of(nx, bin) > peak_count) {
            modal_bin = bin;
            peak_count = count_of(nx, bin);
        }
    }

    const std::int32_t threshold = walk_threshold(peak_count, noise_fraction);
    const std::int32_t direction = std::signbit(noise_fraction) ? -1 : 1;
    std::int32_t k = modal_bin;
    while (count_of(nx, k) > threshold && k < highest_bin && k > lowest_bin) k += direction;
    noise_level = static_cast<float>(k) * bin_width;

    if (histogram_print != 0) print_histogram(out, nx, label_frequency);
}

}  // namespace sonde
