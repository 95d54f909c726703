/*
 * Returns the sounding configuration table to its defaults by walking the sct_members description
 * table. Members marked kept are skipped. Every other member's bytes are rewritten in place
 * through member_bytes: texts element by element, numbers word by word.
 */
#include "records/clearconftab.hpp"

#include <cstdint>
#include <cstring>

#include "records/sct_members.hpp"

namespace sonde {

namespace {

void reset_text(unsigned char* bytes, const SctMember& member) {
    // The whole member is blanked first, so each element's tail past its default text stays blank.
    // Element e starts e * text_length bytes in.
    std::memset(bytes, ' ', member.size());
    for (std::size_t e = 0; e < member.count; ++e) {
        std::memcpy(bytes + e * member.text_length, member.default_text.data(),
                    member.default_text.size());
    }
}

// Every element (each part of a complex) holds the same 32-bit default.
void reset_number(unsigned char* bytes, const SctMember& member) {
    std::uint32_t word;
    if (member.kind == MemberKind::Int32) {
        const auto value = static_cast<std::int32_t>(member.default_number);
        std::memcpy(&word, &value, 4);
    } else {
        const auto value = static_cast<float>(member.default_number);
        std::memcpy(&word, &value, 4);
    }
    // A member whose size() is 16 bytes gets four copies of the same word.
    for (std::size_t w = 0; w < member.size() / 4; ++w) std::memcpy(bytes + 4 * w, &word, 4);
}

}  // namespace

void clearconftab(sct& table) {
    for (const SctMember& member : sct_members) {
        if (member.kept) continue;
        unsigned char* bytes = member_bytes(table, member);
        if (member.kind == MemberKind::Text) {
            reset_text(bytes, member);
        } else {
            reset_number(bytes, member);
        }
    }
}

}  // namespace sonde
