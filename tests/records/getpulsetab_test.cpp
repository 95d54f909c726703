/*
 * Tests how getpulsetab reads one table from a stream. A full image fills every field and returns
 * 0. A truncated image returns 1 and leaves reset values in every field not read in full. A second
 * read of a one-table stream also returns 1 and resets the table. The helpers build a table with
 * distinct values and write its little-endian image at fixed offsets. They compare results byte by
 * byte through that image, field by field. The field table pairs each offset and size with a
 * copier, so the expected result of a short read is built from the fields that lie wholly within
 * the bytes left.
 */
#include "records/getpulsetab.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/bytes.hpp"
#include "tests/support/temp_files.hpp"

namespace sonde {
namespace {

// The table as the test file holds it: every field a distinct value.
pct file_table() {
    // Each field gets a distinct value, so a field read from the wrong offset shows up in
    // expect_same; aux_id1 here differs from caller_aux_id1.
    pct t{};
    t.record_id = 17;
    t.pri_ut = 43210.987654321;
    t.pri_time_offset = -1.25e-3;
    t.base_id = 3;
    t.pulse_id = 5;
    t.aux_id1 = -77;
    t.repeat_id = 2;
    t.aux_id2 = 0x12345678;
    t.frequency = 2345.5f;
    t.nco_tune_word = -123456789;
    t.drive_attenuation = 6.5f;
    t.pa_flags = 0x0F0F;
    t.pa_forward_power = 812.25f;
    t.pa_reflected_power = 3.75f;
    t.pa_vswr = 1.125f;
    t.pa_temperature = 41.5f;
    t.proc_range_count = 1024;
    t.proc_noise_level = -96.5f;
    // The NUL at index 9 and the 'z' filler after it make the comparison cover all of user, not
    // just the text before the NUL.
    std::memcpy(t.user, "user text", 9);
    t.user[9] = '\0';
    std::memset(t.user + 10, 'z', sizeof t.user - 10);
    return t;
}

// Little-endian file image at the layout's offsets.
std::vector<unsigned char> image_of(const pct& t) {
    // Doubles sit at 4 and 12 with 8 bytes each, so the image has no padding; user is copied whole
    // from offset 80.
    std::vector<unsigned char> image(pct_size);
    unsigned char* p = image.data();
    store_le_i32(p + 0, t.record_id);
    store_le_f64(p + 4, t.pri_ut);
    store_le_f64(p + 12, t.pri_time_offset);
    store_le_i32(p + 20, t.base_id);
    store_le_i32(p + 24, t.pulse_id);
    store_le_i32(p + 28, t.aux_id1);
    store_le_i32(p + 32, t.repeat_id);
    store_le_i32(p + 36, t.aux_id2);
    store_le_f32(p + 40, t.frequency);
    store_le_i32(p + 44, t.nco_tune_word);
    store_le_f32(p + 48, t.drive_attenuation);
    store_le_i32(p + 52, t.pa_flags);
    store_le_f32(p + 56, t.pa_forward_power);
    store_le_f32(p + 60, t.pa_reflected_power);
    store_le_f32(p + 64, t.pa_vswr);
    store_le_f32(p + 68, t.pa_temperature);
    store_le_i32(p + 72, t.proc_range_count);
    store_le_f32(p + 76, t.proc_noise_level);
    std::memcpy(p + 80, t.user, sizeof t.user);
    return image;
}

// One member in the file image: where it starts, how many bytes it takes, and a copier that moves
// just that member between tables.
struct field {
    std::size_t offset;
    std::size_t size;
    std::function<void(pct&, const pct&)> copy;
};

// memcpy copies the member's raw bytes, so copied reals keep their exact bit patterns.
#define FIELD(off, sz, name) field{off, sz, [](pct& d, const pct& s) { std::memcpy(&d.name, &s.name, sizeof d.name); }}
const std::array<field, 19> fields = {
    FIELD(0, 4, record_id),           FIELD(4, 8, pri_ut),
    FIELD(12, 8, pri_time_offset),    FIELD(20, 4, base_id),
    FIELD(24, 4, pulse_id),           FIELD(28, 4, aux_id1),
    FIELD(32, 4, repeat_id),          FIELD(36, 4, aux_id2),
    FIELD(40, 4, frequency),          FIELD(44, 4, nco_tune_word),
    FIELD(48, 4, drive_attenuation),  FIELD(52, 4, pa_flags),
    FIELD(56, 4, pa_forward_power),   FIELD(60, 4, pa_reflected_power),
    FIELD(64, 4, pa_vswr),            FIELD(68, 4, pa_temperature),
    FIELD(72, 4, proc_range_count),   FIELD(76, 4, proc_noise_level),
    FIELD(80, 64, user)};
#undef FIELD

// Reset values, with `aux_id1` as the caller's record held it.
pct reset_table(std::int32_t aux_id1) {
    // Everything is zero except aux_id1, which keeps the caller's value, and user, which is blanks
    // with "null" in its first four bytes.
    pct t{};
    t.aux_id1 = aux_id1;
    std::memset(t.user, ' ', sizeof t.user);
    std::memcpy(t.user, "null", 4);
    return t;
}

// Compared through the file image, field by field, so that every bit counts.
void expect_same(const pct& got, const pct& want) {
    // Only the bytes the image stores are compared, so struct padding never counts, while a sign
    // of zero or a NaN payload does.
    const std::vector<unsigned char> a = image_of(got), b = image_of(want);
    for (const field& f : fields) {
        const auto first = static_cast<std::ptrdiff_t>(f.offset);
        const auto last = static_cast<std::ptrdiff_t>(f.offset + f.size);
        EXPECT_TRUE(std::equal(a.begin() + first, a.begin() + last, b.begin() + first))
            << "field at offset " << f.offset;
    }
}

// This value differs from the file's -77 and from zero, so a kept, read or reset aux_id1 can each
// be told apart.
constexpr std::int32_t caller_aux_id1 = 999;

TEST(Getpulsetab, FullReadTakesEveryFieldAuxId1Included) {
    const pct want = file_table();
    auto stream = fixture::byte_stream(image_of(want));
    pct got = reset_table(caller_aux_id1);
    EXPECT_EQ(getpulsetab(stream.get(), got), 0);
    expect_same(got, want);
}

TEST(Getpulsetab, ShortReadKeepsResetValuesOfFieldsNotFullyRead) {
    const pct file = file_table();
    const std::vector<unsigned char> image = image_of(file);
    // Every cut point from an empty stream up to one byte short. For example, left = 10 covers
    // record_id (bytes 0..4) but not pri_ut (bytes 4..12), so pri_ut must end at its reset 0.0.
    for (std::size_t left = 0; left < pct_size; ++left) {
        SCOPED_TRACE("bytes left " + std::to_string(left));
        auto stream = fixture::byte_stream({image.begin(), image.begin() + static_cast<std::ptrdiff_t>(left)});
        // Starting from file values means a field that getpulsetab fails to reset would keep its
        // file value and fail the comparison.
        pct got = file_table();
        got.aux_id1 = caller_aux_id1;

        pct want = reset_table(caller_aux_id1);
        // A field takes the file value only when its last byte lies within the bytes left; aux_id1
        // otherwise keeps the caller's value.
        for (const field& f : fields)
            if (f.offset + f.size <= left) f.copy(want, file);

        EXPECT_EQ(getpulsetab(stream.get(), got), 1);
        expect_same(got, want);
    }
}

TEST(Getpulsetab, SecondReadOfAOneTableStreamMeetsTheEnd) {
    auto stream = fixture::byte_stream(image_of(file_table()));
    pct table{};
    EXPECT_EQ(getpulsetab(stream.get(), table), 0);
    // The first read consumed the only table. The second read finds the end, returns 1, and resets
    // what it could not read, as record_id and user show.
    EXPECT_EQ(getpulsetab(stream.get(), table), 1);
    EXPECT_EQ(table.record_id, 0);
    EXPECT_EQ(std::string(table.user, 4), "null");
}

}  // namespace
}  // namespace sonde
