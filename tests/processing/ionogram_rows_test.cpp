#include "processing/ionogram_rows.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "layout/layout.hpp"

namespace sonde {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Values where a field's text turns: specials, signed zeros, the smallest
// and largest floats, ties at the second and fifth decimal (exact in
// binary), the edges where F8.2 and F12.5 run out of room, and where the
// leading zero goes.
const std::vector<float> special_values = {
    nan, -nan, inf, -inf, 0.0f, -0.0f,
    std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
    0.125f, -0.125f, 0.375f, 2.625f, -2.625f, 0.005f, -0.005f, 0.015625f, -0.015625f, 0.5f, -0.5f, 0.99f,
    0.995f, 0.994999f, 9.995f, 99999.99f, 99999.995f, 100000.0f, -9999.99f, -9999.995f, -10000.0f,
    1234.5f, 1e-3f, -1e-3f, 0.00499f, -0.00499f, 99999.5f, 9999999.0f, 16777216.0f, 1e10f, -1e10f,
    99999.99999f, 999.999995f, -99.999995f, 1e30f, -1e30f, 3.14159265f, -30.0f, 83.4f,
};

// Mostly uniform values over the ranges the table meets, some from the
// special list, some of random bit patterns (every exponent, NaNs too).
float random_value(std::mt19937& gen) {
    switch (std::uniform_int_distribution<int>(0, 9)(gen)) {
    case 0: return special_values[std::uniform_int_distribution<std::size_t>(0, special_values.size() - 1)(gen)];
    case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
    case 2: return std::uniform_real_distribution<float>(-1.0f, 1.0f)(gen);
    case 3: return std::uniform_real_distribution<float>(-200000.0f, 200000.0f)(gen);
    case 4:  // a multiple of 1/128: many exact ties at the second decimal
        return static_cast<float>(std::uniform_int_distribution<int>(-1 << 20, 1 << 20)(gen)) / 128.0f;
    default: return std::uniform_real_distribution<float>(-40.0f, 120.0f)(gen);
    }
}

struct column_data {
    std::vector<float> total, o_mode, x_mode, mean, variance;
};

// The rows as the layout engine writes them, field by field.
std::string layout_rows(const std::vector<float>& range, const ionogram_column& c) {
    static const Layout row("(2I8,1X,4F12.5, F8.2, 8F8.2)");
    std::string out;
    for (std::size_t g = 0; g < range.size(); ++g) {
        const float mean = c.doppler_mean != nullptr ? c.doppler_mean[g] : 0.0f;
        const float variance = c.doppler_variance != nullptr ? c.doppler_variance[g] : 0.0f;
        row.write(out, {c.i, static_cast<int>(g + 1), c.time, c.dt, c.mhz, range[g], c.total[g],
                        c.total[g] - c.total_noise, c.o_mode[g], c.o_mode[g] - c.o_mode_noise, c.x_mode[g],
                        c.x_mode[g] - c.x_mode_noise, mean, std::sqrt(variance)});
    }
    return out;
}

TEST(IonogramRows, SameTextAsTheLayoutOnRandomAndSpecialValues) {
    std::mt19937 gen(20240521);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const std::int32_t gates = std::uniform_int_distribution<std::int32_t>(1, 64)(gen);
        std::vector<float> range(static_cast<std::size_t>(gates));
        for (float& r : range) r = random_value(gen);
        column_data d;
        for (auto* v : {&d.total, &d.o_mode, &d.x_mode, &d.mean, &d.variance}) {
            v->resize(range.size());
            for (float& x : *v) x = random_value(gen);
        }
        ionogram_column c{.i = std::uniform_int_distribution<std::int32_t>(1, 3000)(gen),
                          .time = random_value(gen),
                          .dt = random_value(gen),
                          .mhz = random_value(gen),
                          .total = d.total.data(),
                          .o_mode = d.o_mode.data(),
                          .x_mode = d.x_mode.data(),
                          .total_noise = random_value(gen),
                          .o_mode_noise = random_value(gen),
                          .x_mode_noise = random_value(gen)};
        if (trial % 2 == 0) {
            c.doppler_mean = d.mean.data();
            c.doppler_variance = d.variance.data();
        }
        const ionogram_rows rows(range.data(), gates);
        std::string out = "before\n";
        rows.append(out, c);
        ASSERT_EQ(out, "before\n" + layout_rows(range, c));
    }
}

// Every special value in every power field, and an 8-digit column number.
TEST(IonogramRows, SpecialValuesInEveryField) {
    const std::vector<float>& v = special_values;
    std::vector<float> range(v.size(), 1.5f);
    std::vector<float> shifted(v.begin() + 1, v.end());
    shifted.push_back(v.front());
    const ionogram_column c{.i = 99999999, .time = 12.5f, .dt = 0.0f, .mhz = 2.25f,
                            .total = v.data(), .o_mode = shifted.data(), .x_mode = v.data(),
                            .total_noise = 0.0f, .o_mode_noise = -0.005f, .x_mode_noise = 1e30f,
                            .doppler_mean = shifted.data(), .doppler_variance = v.data()};
    const ionogram_rows rows(range.data(), static_cast<std::int32_t>(range.size()));
    std::string out;
    rows.append(out, c);
    EXPECT_EQ(out, layout_rows(range, c));
}

TEST(IonogramRows, NoGatesNoRows) {
    const float range = 1.0f;
    const ionogram_rows rows(&range, 0);
    std::string out;
    rows.append(out, ionogram_column{.i = 1});
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace sonde
