// The line kinds of the sounding configuration table dump: '#' in column 1,
// a blank, the label from column 3 (at most 28 characters, so it ends by
// column 30) and the value in columns 31 to 42, or from column 31 on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../layout/layout.hpp"

namespace sonde::dump {

struct LineLayouts {
    Layout title{"('#',1X,A)"};
    Layout integer{"('#',1X,A,T31,I12)"};
    Layout real{"('#',1X,A,T31,F12.2)"};
    Layout hex{"('#',1X,A,T33,'0x',Z8.8)"};
    Layout text{"('#',1X,A,T31,A)"};
    Layout station_code{"('#',1X,A,T31,A12)"};
    Layout status_words{"('#',1X,A,T31,8(1X,Z8.8))"};
};

inline const LineLayouts& lines() {
    static const LineLayouts layouts;
    return layouts;
}

// A fixed-length text without its trailing blanks (NUL bytes stay).
inline std::string_view trimmed(const char* text, std::size_t length) {
    while (length > 0 && text[length - 1] == ' ') --length;
    return {text, length};
}

inline void separator(std::string& out) { lines().title.write(out, {""}); }
inline void title(std::string& out, std::string_view text) { lines().title.write(out, {text}); }
inline void integer(std::string& out, std::string_view label, std::int32_t value) {
    lines().integer.write(out, {label, value});
}
inline void real(std::string& out, std::string_view label, double value) {
    lines().real.write(out, {label, value});
}
inline void hex(std::string& out, std::string_view label, std::int32_t value) {
    lines().hex.write(out, {label, value});
}
inline void text(std::string& out, std::string_view label, std::string_view value) {
    lines().text.write(out, {label, value});
}
inline void station_code(std::string& out, std::string_view label, std::string_view value) {
    lines().station_code.write(out, {label, value});
}
inline void status_words(std::string& out, std::string_view label,
                         std::span<const std::int32_t> words) {
    std::vector<LayoutValue> values{label};
    for (std::int32_t w : words) values.emplace_back(w);
    lines().status_words.write(out, values);
}

// Rows a table prints: its count limited to the cap, and at least one.
inline std::int32_t table_rows(std::int32_t count, std::int32_t cap) {
    return count < 1 ? 1 : (count < cap ? count : cap);
}

}  // namespace sonde::dump
