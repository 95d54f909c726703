// rawgen [options] OUTFILE: writes a synthetic raw sounding file.
// Status 0 when written, 1 when the file cannot be written, 2 on a bad option.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "tools/rawgen.hpp"

namespace {

using sonde::rawgen_settings;

// Parses through sonde::parse_integer into a 64-bit value first, so that a number which fits in
// int64 but not in int is rejected here with the option's name and text in the message instead of
// being narrowed silently.
int int_value(const std::string& text, const std::string& what) {
    const std::int64_t value = sonde::parse_integer(text, what);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw std::invalid_argument(what + " " + text + " is out of range");
    return static_cast<int>(value);
}

// The double from sonde::parse_real is narrowed to float with no range check of its own.
float float_value(const std::string& text, const std::string& what) {
    return static_cast<float>(sonde::parse_real(text, what));
}

// Always returns at least one part: "" gives {""}, "a,,b" gives {"a","","b"}, and a trailing
// separator gives an empty last part, which the value parsers then see as an empty text.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t stop; (stop = text.find(separator, start)) != std::string::npos; start = stop + 1)
        parts.push_back(text.substr(start, stop - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Exactly one comma is accepted, so "3,-4" gives (3,-4) while "3" or "1,2,3" are rejected as a bad
// argument.
std::complex<float> complex_value(const std::string& text) {
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() != 2) throw std::invalid_argument("expected I,Q, got '" + text + "'");
    return {float_value(parts[0], "I"), float_value(parts[1], "Q")};
}

// "gate=40,amp=1000,phase=0:1.57,step=0.1,steps=3:5,copy=1"
sonde::rawgen_echo echo_value(const std::string& text) {
    // Starts from the default rawgen_echo. A repeated scalar key overwrites the earlier value, but
    // phase and steps append, so "phase=0,phase=1" yields two receiver phases.
    sonde::rawgen_echo echo;
    for (const std::string& item : split(text, ',')) {
        const std::size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        // An item without '=' uses the whole item as key and an empty value, so "gate" reaches
        // int_value with empty text.
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (key == "gate")
            echo.gate = int_value(value, "echo gate");
        else if (key == "amp")
            echo.amplitude = float_value(value, "echo amplitude");
        else if (key == "step")
            echo.phase_step = float_value(value, "echo phase step");
        else if (key == "copy")
            echo.copy = int_value(value, "echo copy");
        else if (key == "phase")
            for (const std::string& phase : split(value, ':'))
                echo.rx_phase.push_back(float_value(phase, "echo phase"));
        else if (key == "steps")
            for (const std::string& step : split(value, ':'))
                echo.frequency_steps.push_back(int_value(step, "echo step"));
        else
            throw std::invalid_argument("unknown echo item '" + item + "'");
    }
    return echo;
}

// apply is a plain function pointer, which the captureless lambdas in the table convert to; that
// is what lets the table be constexpr.
struct option {
    const char* name;
    const char* value;  // placeholder of the value; nullptr for a flag
    const char* help;
    void (*apply)(rawgen_settings&, const std::string&);
};

// The table order is only the order of the help text. Options take effect in command-line order,
// so a later scalar option overrides an earlier one, while --set, --set-bytes and --echo
// accumulate. The defaults in parentheses are help text only.
constexpr option options[] = {
    {"--gates", "N", "range gates per pulse (sct.timing.gate_count; 200)",
     [](rawgen_settings& s, const std::string& v) { s.gate_count = int_value(v, "--gates"); }},
    {"--gate-step", "US", "gate spacing in microseconds (10)",
     [](rawgen_settings& s, const std::string& v) { s.gate_step = float_value(v, "--gate-step"); }},
    {"--gate-start", "US", "placement of the first gate in microseconds (0)",
     [](rawgen_settings& s, const std::string& v) { s.gate_start = float_value(v, "--gate-start"); }},
    {"--receivers", "N", "receivers, sct.receiver.rx_chan (4)",
     [](rawgen_settings& s, const std::string& v) { s.rx_chan = int_value(v, "--receivers"); }},
    {"--word-format", "N", "sample word format: 0 or 1 int16, 2 mantissa and exponent (0)",
     [](rawgen_settings& s, const std::string& v) { s.word_format = int_value(v, "--word-format"); }},
    {"--pulses", "N", "pulses per pulse set, sct.frequency.pulse_count (8)",
     [](rawgen_settings& s, const std::string& v) { s.pulse_count = int_value(v, "--pulses"); }},
    {"--ramp-steps", "N", "frequency steps per block (4)",
     [](rawgen_settings& s, const std::string& v) { s.ramp_steps = int_value(v, "--ramp-steps"); }},
    {"--ramp-repeats", "N", "repeats of the ramp per block (4)",
     [](rawgen_settings& s, const std::string& v) { s.ramp_repeats = int_value(v, "--ramp-repeats"); }},
    {"--tune-type", "N", "sct.frequency.tune_type (2; 4 and 5 make the program shuffle)",
     [](rawgen_settings& s, const std::string& v) { s.tune_type = int_value(v, "--tune-type"); }},
    {"--station", "CODE", "station code, sct.station.ursi_id (XX000)",
     [](rawgen_settings& s, const std::string& v) { s.station = v; }},
    {"--start", "EPOCH", "start in seconds since 1970 UTC; sets the calendar fields too (1704110400)",
     [](rawgen_settings& s, const std::string& v) { s.start_epoch = sonde::parse_integer(v, "--start"); }},
    {"--pri", "US", "pulse repetition interval in microseconds (10000)",
     [](rawgen_settings& s, const std::string& v) { s.pri = float_value(v, "--pri"); }},
    {"--sct-size", "N", "sct.sounding_table_size (90076)",
     [](rawgen_settings& s, const std::string& v) { s.sounding_table_size = int_value(v, "--sct-size"); }},
    {"--pct-size", "N", "sct.pulse_table_size (144)",
     [](rawgen_settings& s, const std::string& v) { s.pulse_table_size = int_value(v, "--pct-size"); }},
    {"--raw-size", "N", "sct.raw_data_size (4 x gates x receivers)",
     [](rawgen_settings& s, const std::string& v) { s.raw_data_size = int_value(v, "--raw-size"); }},
    {"--set", "PATH=VALUE",
     "set an sct member by its dotted path after the options above, e.g.\n"
     "sct.timing.gate_step=10, station.ursi_id=BD840, frequency.drive_table[3]=5;\n"
     "[i] counts from 1, no index sets every element; texts take \\0 \\\\ \\n \\t \\xHH\n"
     "and are blank-padded; complex values are RE,IM; this changes the pulses too",
     [](rawgen_settings& s, const std::string& v) { s.sets.push_back(v); }},
    {"--set-bytes", "PATH=HEX",
     "write raw file bytes into the member (or element [i], or @OFFSET of the sct)\n"
     "after encoding; the pulses do not follow them",
     [](rawgen_settings& s, const std::string& v) { s.byte_sets.push_back(v); }},
    {"--blocks", "N", "complete blocks (1)",
     [](rawgen_settings& s, const std::string& v) { s.blocks = int_value(v, "--blocks"); }},
    {"--extra", "N", "pulses of a partial block after the last complete one (0)",
     [](rawgen_settings& s, const std::string& v) { s.extra_pulses = int_value(v, "--extra"); }},
    {"--rti", nullptr, "blocks of one pulse set, one base frequency per block",
     [](rawgen_settings& s, const std::string&) { s.rti = true; }},
    {"--interleave", "N", "write every pulse N times, copy c at frequency index k x N + c (1)",
     [](rawgen_settings& s, const std::string& v) { s.interleave = int_value(v, "--interleave"); }},
    {"--freq-start", "KHZ", "frequency of base index 0 (2000)",
     [](rawgen_settings& s, const std::string& v) { s.freq_start = sonde::parse_real(v, "--freq-start"); }},
    {"--freq-step", "KHZ", "frequency between base indices (100)",
     [](rawgen_settings& s, const std::string& v) { s.freq_step = sonde::parse_real(v, "--freq-step"); }},
    {"--pct-user", "TEXT", "the pct user text (escapes as for --set; blank-padded)",
     [](rawgen_settings& s, const std::string& v) {
         // The length limit is checked after unescaping, so an escape such as \x41 counts as one
         // byte.
         const std::string text = sonde::unescape_text(v);
         if (text.size() > sizeof s.pulse_template.user)
             throw std::invalid_argument("--pct-user is longer than 64");
         // Filling the whole field with blanks before copying gives the blank padding. A text of
         // exactly the field size leaves no terminator.
         std::memset(s.pulse_template.user, ' ', sizeof s.pulse_template.user);
         std::memcpy(s.pulse_template.user, text.data(), text.size());
     }},
    {"--constant", "I,Q[:I,Q...]", "sample value of every receiver, or of receivers 1, 2, ... (0,0)",
     [](rawgen_settings& s, const std::string& v) {
         // Clearing first makes a repeated --constant replace the earlier list rather than extend
         // it.
         s.constant.clear();
         for (const std::string& pair : split(v, ':')) s.constant.push_back(complex_value(pair));
     }},
    {"--noise", "SIGMA", "standard deviation of the Gaussian noise of I and Q (0: none)",
     [](rawgen_settings& s, const std::string& v) { s.noise = float_value(v, "--noise"); }},
    {"--seed", "N", "seed of the noise (1)",
     [](rawgen_settings& s, const std::string& v) {
         // A negative seed wraps through the unsigned cast, e.g. -1 becomes 2^64-1, so it is still
         // accepted.
         s.seed = static_cast<std::uint64_t>(sonde::parse_integer(v, "--seed"));
     }},
    {"--echo", "SPEC",
     "an echo (repeatable): gate=G,amp=A[,phase=P1:P2..][,step=RAD][,steps=K1:K2..][,copy=C]\n"
     "phase per receiver in radians, step added per pulse of a block, steps the\n"
     "base frequency indices k (from 0) that carry it, copy the interleaved copy",
     [](rawgen_settings& s, const std::string& v) { s.echoes.push_back(echo_value(v)); }},
    {"--cut", "N", "cut the file after byte N",
     [](rawgen_settings& s, const std::string& v) {
         // The sign is checked before the cast, because a negative value would otherwise wrap to a
         // huge byte count.
         const std::int64_t cut = sonde::parse_integer(v, "--cut");
         if (cut < 0) throw std::invalid_argument("--cut must not be negative");
         s.cut = static_cast<std::uint64_t>(cut);
     }},
};

// Each option's name and placeholder fill a 26-column field after two spaces. Continuation lines
// of multi-line help are indented 29 spaces (2+26+1) so they line up under the first help line. A
// head longer than 26 characters pushes its first line right.
void print_usage(std::FILE* out) {
    std::fputs(
        "Usage: rawgen [options] OUTFILE\n"
        "Writes a synthetic raw sounding file: an sct, then pulses (a pct and the samples)\n"
        "laid out in sweep blocks (repeat, step, pulse set) or RTI blocks.\n\nOptions:\n",
        out);
    for (const option& o : options) {
        const std::string head = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        const std::vector<std::string> lines = split(o.help, '\n');
        std::fprintf(out, "  %-26s %s\n", head.c_str(), lines.front().c_str());
        for (std::size_t i = 1; i < lines.size(); ++i) std::fprintf(out, "%29s%s\n", "", lines[i].c_str());
    }
    std::fputs("  -h, --help                 this text\n", out);
}

// Matches the exact name before any '=', by a linear scan of the table. Prefixes and abbreviations
// are not recognised.
const option* find_option(std::string_view name) {
    for (const option& o : options)
        if (name == o.name) return &o;
    return nullptr;
}

// Returns the status 2 so that callers can write return usage_error(...) directly.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "rawgen: %s\nTry 'rawgen --help'.\n", message.c_str());
    return 2;
}

}  // namespace

// Options and OUTFILE may appear in any order. Settings are only filled in while parsing, and
// nothing is written until every argument has been accepted.
int main(int argc, char** argv) {
    rawgen_settings settings;
    std::string outfile;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string arg = argv[i];
            // Help wins wherever it appears: it prints and exits with 0 even if earlier arguments
            // were set, and no file is written.
            if (arg == "-h" || arg == "--help") {
                print_usage(stdout);
                return 0;
            }
            // Any argument not starting with "--" is taken as OUTFILE, including "-" and
            // single-dash words other than -h.
            if (arg.rfind("--", 0) != 0) {
                if (!outfile.empty()) return usage_error("more than one OUTFILE: '" + arg + "'");
                outfile = arg;
                continue;
            }
            // For an argument with no '=', equals is npos and substr takes the whole argument as
            // the option name.
            const std::size_t equals = arg.find('=');
            const option* o = find_option(std::string_view(arg).substr(0, equals));
            if (o == nullptr) return usage_error("unknown option '" + arg + "'");
            std::string value;
            // "--gates=" passes an empty value to the parser, while "--gates" takes the next
            // argument even if it starts with "--". A flag such as --rti rejects any "=value". A
            // value-taking option at the end of the line is an error.
            if (o->value != nullptr && equals != std::string::npos)
                value = arg.substr(equals + 1);
            else if (o->value != nullptr && i + 1 < argc)
                value = argv[++i];
            else if (o->value != nullptr)
                return usage_error(std::string(o->name) + " needs a value");
            else if (equals != std::string::npos)
                return usage_error(std::string(o->name) + " takes no value");
            // Parse errors thrown by apply propagate as std::invalid_argument to the catch below.
            o->apply(settings, value);
        }
        // This is checked only after every option has been parsed, so a bad option is reported
        // before a missing OUTFILE.
        if (outfile.empty()) return usage_error("no OUTFILE");
        // A false return is reported with strerror of errno as it stands after write_raw, with
        // status 1.
        if (!sonde::write_raw(settings, outfile)) {
            std::fprintf(stderr, "rawgen: cannot write %s: %s\n", outfile.c_str(), std::strerror(errno));
            return 1;
        }
    } catch (const std::invalid_argument& error) {
        return usage_error(error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "rawgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
