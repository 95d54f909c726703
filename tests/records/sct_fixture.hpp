// Helpers shared by the tests of the sounding configuration table.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "records/sct.hpp"
#include "records/sct_image.hpp"

namespace sonde::fixture {

using Image = std::vector<unsigned char>;

inline Image image_of(const sct& table) {
    Image image(sct_size);
    encode_sct(table, image.data());
    return image;
}

// A record whose every byte is `fill`.
inline std::unique_ptr<sct> filled_record(unsigned char fill) {
    const Image image(sct_size, fill);
    auto table = std::make_unique<sct>();
    decode_sct(image.data(), *table);
    return table;
}

// `size` bytes drawn from `alphabet`, the same for the same seed.
inline Image random_bytes(std::size_t size, unsigned seed, std::vector<unsigned char> alphabet = {}) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Image bytes(size);
    for (auto& b : bytes) {
        const auto drawn = static_cast<unsigned char>(byte(gen));
        b = alphabet.empty() ? drawn : alphabet[drawn % alphabet.size()];
    }
    return bytes;
}

}  // namespace sonde::fixture
