// The command line of sondeproc on arbitrary arguments: the input split at
// NUL bytes into at most 64 arguments. Check: a command line that ends the
// program does so with a defined status.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.hpp"
#include "processing/cmdline.hpp"

using namespace sonde::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"sondeproc"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] != 0) {
            word += static_cast<char>(data[i]);
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    if (!word.empty() && words.size() < 64) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());

    sonde::run_settings settings;
    const sonde::cmdline_outcome outcome = sonde::read_command_line(
        static_cast<int>(argv.size()), argv.data(), settings, null_stream(), null_stream());
    if (!outcome.run) require(outcome.status == -1 || outcome.status == 0 || outcome.status == 2, "a defined status");
    return 0;
}
