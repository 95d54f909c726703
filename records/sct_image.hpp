// The 90,076-byte file image of the sounding configuration table and the
// record: numbers are 32-bit little-endian words (a complex element is two,
// real part first), texts are copied byte for byte. Defined inline so that
// every object module that needs the image stands alone.
#pragma once

#include <cstdint>
#include <cstring>

#include "bytes.hpp"
#include "sct.hpp"
#include "sct_members.hpp"

namespace sonde {

// Number of 32-bit words a numeric member holds; 0 for a text.
constexpr std::size_t sct_member_words(const SctMember& member) {
    return member.kind == MemberKind::Text ? 0 : member.size() / 4;
}

// Decodes `image` (sct_size bytes) into `table`, member by member.
inline void decode_sct(const unsigned char* image, sct& table) {
    for (const SctMember& member : sct_members) {
        const unsigned char* from = image + member.offset;
        unsigned char* to = member_bytes(table, member);
        if (member.kind == MemberKind::Text) {
            std::memcpy(to, from, member.size());
            continue;
        }
        for (std::size_t w = 0; w < sct_member_words(member); ++w) {
            const std::uint32_t word = load_le32(from + 4 * w);
            std::memcpy(to + 4 * w, &word, 4);
        }
    }
}

// Encodes `table` into `image` (sct_size bytes), member by member.
inline void encode_sct(const sct& table, unsigned char* image) {
    for (const SctMember& member : sct_members) {
        const unsigned char* from = member_bytes(table, member);
        unsigned char* to = image + member.offset;
        if (member.kind == MemberKind::Text) {
            std::memcpy(to, from, member.size());
            continue;
        }
        for (std::size_t w = 0; w < sct_member_words(member); ++w) {
            std::uint32_t word;
            std::memcpy(&word, from + 4 * w, 4);
            store_le32(to + 4 * w, word);
        }
    }
}

}  // namespace sonde
