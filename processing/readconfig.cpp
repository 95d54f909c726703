#include "processing/readconfig.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace sonde {

namespace {

constexpr std::size_t line_length = 128;
constexpr std::size_t setting_length = 64;

struct file_closer {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// Reads the next line into `line`, keeping its first 128 characters; false at
// the end of the file or on a read error.
bool read_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(file))
        if (line.size() < line_length) line.push_back(static_cast<char>(c));
    return !std::ferror(file);
}

// Only the blank counts as white space.
std::string_view trim_trailing(std::string_view text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);  // npos + 1 is 0
}

std::string_view trim_blanks(std::string_view text) {
    text = trim_trailing(text);
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// The 64-character setting: cut to 64, everything from its first "#" on made
// blanks, blank-padded.
std::string setting(std::string_view text) {
    std::string out(text.substr(0, setting_length));
    out.resize(std::min(out.find('#'), out.size()));
    out.resize(setting_length, ' ');
    return out;
}

void apply_line(std::string_view line, ionogram& record) {
    if (line.empty() || line.front() == '#') return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string keyword = setting(trim_blanks(line.substr(0, equals)));
    const std::string value = setting(trim_blanks(line.substr(equals + 1)));
    const std::string_view name = trim_trailing(keyword);
    if (name == "Mode")
        std::memcpy(record.mode, value.data(), setting_length);
    else if (name == "Title")
        std::memcpy(record.title, value.data(), setting_length);
}

}  // namespace

void readconfig(std::string_view configfile, ionogram& record) {
    const std::string name(trim_trailing(configfile));
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(name.c_str(), "r"));
    if (!file) return;
    std::string line;
    while (read_line(file.get(), line)) apply_line(line, record);
}

}  // namespace sonde
