// Byte-order helpers: the raw file's tables are little-endian, its sample
// words big-endian. All access goes through memcpy, never pointer casts, so
// nothing depends on the host's byte order or alignment.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace sonde {

// Byte 0 is least significant: bytes 01 02 03 04 give 0x04030201.
inline std::uint32_t load_le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Two 32-bit halves, with the lower half first in memory.
inline std::uint64_t load_le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(load_le32(p)) |
           static_cast<std::uint64_t>(load_le32(p + 4)) << 32;
}

// Byte 0 is most significant: bytes 12 34 give 0x1234. The shift is done in int after promotion,
// and the cast keeps the low 16 bits.
inline std::uint16_t load_be16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Each cast keeps the low 8 bits of the shifted value, so byte 0 takes the least significant byte,
// mirroring load_le32.
inline void store_le32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline void store_le64(unsigned char* p, std::uint64_t v) {
    store_le32(p, static_cast<std::uint32_t>(v));
    store_le32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Most significant byte first, mirroring load_be16.
inline void store_be16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// bit_cast reinterprets the 32 or 64 bits unchanged, so a float or a negative integer round-trips
// exactly through its store_ partner.
inline std::int32_t load_le_i32(const unsigned char* p) { return std::bit_cast<std::int32_t>(load_le32(p)); }
inline float load_le_f32(const unsigned char* p) { return std::bit_cast<float>(load_le32(p)); }
inline double load_le_f64(const unsigned char* p) { return std::bit_cast<double>(load_le64(p)); }
inline void store_le_i32(unsigned char* p, std::int32_t v) { store_le32(p, std::bit_cast<std::uint32_t>(v)); }
inline void store_le_f32(unsigned char* p, float v) { store_le32(p, std::bit_cast<std::uint32_t>(v)); }
inline void store_le_f64(unsigned char* p, double v) { store_le64(p, std::bit_cast<std::uint64_t>(v)); }

}  // namespace sonde
