#include "records/getconftab.hpp"

#include "records/clearconftab.hpp"
#include "records/sct_image.hpp"

namespace sonde {

std::int32_t getconftab(std::FILE* raw, sct& table) {
    // The image of the reset record lies under the read, so a short read
    // leaves reset bytes beyond the bytes that arrived.
    static unsigned char image[sct_size];
    clearconftab(table);
    if (raw == nullptr) return 1;
    encode_sct(table, image);
    const std::size_t got = std::fread(image, 1, sct_size, raw);
    decode_sct(image, table);
    return got == sct_size ? 0 : 1;
}

}  // namespace sonde
