/*
 * Resets the pulse table, then decodes one read of its 144-byte file image, telling the decoder
 * how many bytes arrived; status 0 only for a full read.
 */
#include "records/getpulsetab.hpp"

#include "records/clearpulsetab.hpp"
#include "records/pct_image.hpp"

namespace sonde {

std::int32_t getpulsetab(std::FILE* raw, pct& table) {
    clearpulsetab(table);
    unsigned char image[pct_size];
    const std::size_t got = std::fread(image, 1, sizeof image, raw);
    decode_pct(image, got, table);
    return got == sizeof image ? 0 : 1;
}

}  // namespace sonde
