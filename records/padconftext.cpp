/*
 * Repairs the sounding configuration table's text members in place: each element of each text
 * member, found through the member table, is trimmed of trailing blanks and NULs, has its inner
 * NULs turned into blanks and is padded back to its fixed length with blanks. Compile-time checks
 * pin the count and total size of the text members.
 */
#include "records/padconftext.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "records/misc_utils.hpp"
#include "records/sct_members.hpp"

namespace sonde {

namespace {

// The repair treats the table's 25 text members (3,176 bytes), in file order.
constexpr std::size_t text_members() {
    return static_cast<std::size_t>(std::count_if(sct_members.begin(), sct_members.end(),
        [](const SctMember& m) { return m.kind == MemberKind::Text; }));
}
constexpr std::size_t text_bytes() {
    std::size_t bytes = 0;
    for (const SctMember& m : sct_members) {
        if (m.kind == MemberKind::Text) bytes += m.size();
    }
    return bytes;
}
// The build fails if the member table's text members change in number or in total size.
static_assert(text_members() == 25 && text_bytes() == 3176);

constexpr std::size_t longest_text() {
    std::size_t longest = 0;
    for (const SctMember& m : sct_members) longest = std::max(longest, m.text_length);
    return longest;
}

// The element becomes trimnull of itself, filled up with blanks.
void repair(unsigned char* element, std::size_t length) {
    char text[longest_text()];
    std::memcpy(text, element, length);
    const std::string trimmed = trimnull(std::string_view(text, length));
    std::memset(element, ' ', length);
    std::memcpy(element, trimmed.data(), trimmed.size());
}

}  // namespace

void padconftext(sct& table) {
    for (const SctMember& member : sct_members) {
        if (member.kind != MemberKind::Text) continue;
        unsigned char* bytes = member_bytes(table, member);
        for (std::size_t e = 0; e < member.count; ++e) {
            // Elements of one text member lie back to back, text_length bytes apart.
            repair(bytes + e * member.text_length, member.text_length);
        }
    }
}

}  // namespace sonde
