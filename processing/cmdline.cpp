/*
 * Turns sondeproc's argv into a run_settings in one pass from left to right. Each argument is cut
 * and right-trimmed by option_text and looked up by its exact name in the options table. An
 * argument that names no option becomes the input file, and the last such argument wins. An option
 * that takes a value reads it from the next argument through read_value, where numbers end at a
 * blank, comma or slash. The entry's apply function then changes the settings, so a later option
 * overrides what an earlier one set. A file named by -cf is tried for reading only after every
 * argument has been read.
 */
#include "processing/cmdline.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "layout/layout.hpp"

namespace sonde {
namespace {

// Options and their values are read from the first 120 characters of an
// argument; file names are used whole so that a long name never opens or
// overwrites a different file.
constexpr std::size_t argument_length = 120;

// Gives an empty view for an empty or all-blank text. Such an argument matches no option, and as a
// non-option argument it sets input_file to empty.
std::string_view drop_trailing_blanks(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// A null pointer, as read_value gets it for an option that stands last, reads as an empty text.
std::string_view whole(const char* arg) { return arg == nullptr ? std::string_view{} : std::string_view(arg); }

// An argument as options see it: cut to 120 characters, trailing blanks
// not counted, leading blanks kept.
std::string_view option_text(const char* arg) {
    // With leading blanks kept, " -p" matches no option and is taken as the input file name.
    return drop_trailing_blanks(whole(arg).substr(0, std::min(whole(arg).size(), argument_length)));
}

// Unlike option_text this has no length cut: trailing blanks go and leading blanks stay.
std::string file_name(const char* arg) { return std::string(drop_trailing_blanks(whole(arg))); }

// --- Number values -----------------------------------------------------------

// A text value never fails; a file name is a text that must be given.
enum class value_kind { none, integer, real, text, file_name };
// missing means there is no next argument at all. syntax means the text is blank or not of the
// kind's form. range means the text is well-formed but does not fit int32 or float.
enum class value_fault { none, missing, syntax, range };

// A value as the option's effect receives it. An empty optional stands for
// a lone comma or slash, which leaves the setting as it was.
struct option_value {
    // Each stays empty unless a number was parsed, so set_if_given leaves the setting alone after
    // a lone separator.
    std::optional<std::int32_t> integer;
    std::optional<float> real;
    std::string_view text;  // the whole next argument, for the text options
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Moves i past a run of decimal digits and returns how many it passed. It returns 0 when t[i] is
// no digit or i is at the end.
std::size_t skip_digits(std::string_view t, std::size_t& i) {
    const std::size_t start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    return i - start;
}

// At most one sign is passed, so in "+-5" the second sign leaves no digits and the text fails.
void skip_sign(std::string_view t, std::size_t& i) {
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
}

// D and d are accepted as exponent letters alongside E and e. parse_real turns them into e before
// conversion.
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Optional sign, digits with an optional decimal point, optional exponent
// (E or D and an optionally signed integer).
bool is_real_text(std::string_view t) {
    // Traced: "1.5D-3" passes no sign, the digit 1, the point, the digit 5, the letter D, the sign
    // and the digit 3, and then stands at the end, so it is true. ".5" and "5." are true. "." and
    // "e5" have no mantissa digit, and "1e" has no exponent digit, so all three are false.
    std::size_t i = 0;
    skip_sign(t, i);
    std::size_t mantissa_digits = skip_digits(t, i);
    if (i < t.size() && t[i] == '.') mantissa_digits += skip_digits(t, ++i);
    if (mantissa_digits == 0) return false;
    if (i == t.size()) return true;
    if (!is_exponent_letter(t[i])) return false;
    skip_sign(t, ++i);
    return skip_digits(t, i) > 0 && i == t.size();
}

value_fault parse_integer(std::string_view t, std::int32_t& value) {
    std::size_t i = 0;
    skip_sign(t, i);
    // Only an optional sign and digits with nothing after them pass: "12" and "-3" do, while
    // "1.0", "+" and "12x" are syntax faults.
    if (skip_digits(t, i) == 0 || i != t.size()) return value_fault::syntax;
    if (t.front() == '+') t.remove_prefix(1);  // from_chars takes '-' only
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    // With the form already checked, from_chars can fail only on size, e.g. "2147483648", which is
    // reported as a range fault.
    return result.ec == std::errc{} ? value_fault::none : value_fault::range;
}

value_fault parse_real(std::string_view t, float& value) {
    // After the form check, the only failure left is a value that float cannot hold, e.g. "1e39".
    if (!is_real_text(t)) return value_fault::syntax;
    if (t.front() == '+') t.remove_prefix(1);
    // The text is copied because its exponent letter is rewritten, and from_chars reads only e or
    // E.
    std::string text(t);
    std::replace_if(text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; }, 'e');
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value_fault::none : value_fault::range;
}

// The text of a number: after any leading blanks, up to the first blank,
// comma or slash. `lone_separator` when that text is empty because a comma
// or slash comes first.
struct number_field {
    std::string_view text;
    bool lone_separator;
};

number_field find_number(std::string_view arg) {
    const auto start = arg.find_first_not_of(' ');
    // An empty or all-blank argument gives an empty text without lone_separator, which read_number
    // reports as a syntax fault.
    if (start == std::string_view::npos) return {{}, false};
    // When no separator follows, find_first_of gives npos and substr keeps the rest of the text.
    // So "12,3" gives "12", "  7 x" gives "7" with the rest ignored, and ",5" gives an empty text,
    // which counts as a lone separator.
    const auto text = arg.substr(start, arg.find_first_of(" ,/", start) - start);
    return {text, text.empty()};
}

// --- Options -----------------------------------------------------------------

template <class T>
void set_if_given(T& setting, const std::optional<T>& value) {
    if (value) setting = *value;
}

void default_list_range(run_settings& s) {
    // Only a bound still at 0, its "not given" value, is filled. So -n1 or -n2 given before -r or
    // -s keeps its number, and given after it replaces the 1 or 1000.
    if (s.list_first == 0) s.list_first = 1;
    if (s.list_last == 0) s.list_last = 1000;
}

// name is compared whole with the trimmed argument. kind says whether the next argument is read,
// and how, before apply runs.
struct option {
    std::string_view name;
    value_kind kind;
    void (*apply)(run_settings&, const option_value&);
};

using S = run_settings;
using V = option_value;

// In the order in which they are tested.
constexpr std::array options{
    option{"-p", value_kind::none, [](S& s, const V&) { s.peak_output = true; }},
    option{"-N", value_kind::text,
           [](S& s, const V& v) {
               // -N takes the next argument whatever it is, even one that starts with "-". When -N
               // stands last, the name is empty and netcdf_output is still set.
               s.netcdf_output = true;
               s.netcdfile = drop_trailing_blanks(v.text);
           }},
    option{"-i", value_kind::none,
           [](S& s, const V&) {
               // -i and -c both switch the ionogram on and differ only in coherent (0 or 1); the
               // later of the two wins.
               s.ionogram_output = true;
               s.coherent = 0;
           }},
    option{"-c", value_kind::none,
           [](S& s, const V&) {
               s.ionogram_output = true;
               s.coherent = 1;
           }},
    option{"-d", value_kind::none, [](S& s, const V&) { s.debug = true; }},
    option{"-cal", value_kind::integer,
           [](S& s, const V& v) {
               // -cal always switches calibration on. A lone comma or slash keeps cal_method at
               // its earlier value.
               s.calibration = true;
               set_if_given(s.cal_method, v.integer);
           }},
    option{"-r", value_kind::none,
           [](S& s, const V&) {
               // -r and -s each clear the other and the ionogram flag. A later -i or -c sets
               // ionogram_output again alongside, so "-r -i" leaves both raw_output and
               // ionogram_output set.
               s.raw_output = true;
               s.stacked_output = false;
               s.ionogram_output = false;
               default_list_range(s);
           }},
    option{"-s", value_kind::none,
           [](S& s, const V&) {
               s.stacked_output = true;
               s.raw_output = false;
               s.ionogram_output = false;
               default_list_range(s);
           }},
    option{"-R", value_kind::none, [](S& s, const V&) { s.rti_mode = true; }},
    option{"-S", value_kind::integer,
           [](S& s, const V& v) {
               s.shufflemode = true;
               set_if_given(s.numshuffle, v.integer);
           }},
    option{"-t", value_kind::real,
           [](S& s, const V& v) {
               s.threshold_on = true;
               set_if_given(s.threshold, v.real);
           }},
    option{"-P", value_kind::integer,
           [](S& s, const V& v) {
               // -S and -P both switch shuffle mode on, so -P alone enables it while numshuffle is
               // still 0.
               s.shufflemode = true;
               set_if_given(s.pickshuffle, v.integer);
           }},
    option{"-G", value_kind::integer,
           [](S& s, const V& v) {
               s.gate_select = true;
               set_if_given(s.single_gate, v.integer);
           }},
    option{"-I", value_kind::none, [](S& s, const V&) { s.interferometry = true; }},
    option{"-D", value_kind::none,
           [](S& s, const V&) {
               // rti_mode is never cleared, so -D forces RTI mode whatever order -R comes in.
               s.dpdt_mode = true;
               s.rti_mode = true;
           }},
    option{"-R0", value_kind::real, [](S& s, const V& v) { set_if_given(s.range0_override, v.real); }},
    option{"-a", value_kind::integer,
           [](S& s, const V& v) {
               set_if_given(s.single_receiver, v.integer);
               // A lone separator keeps the earlier receiver number, but it is still clamped and
               // the mask is rebuilt. Examples: -a 3 gives mask 4; -a 12 is clamped to 8 and gives
               // 128; -a 0 or a negative number gives 0. A later -m replaces the mask.
               s.single_receiver = std::clamp(s.single_receiver, 0, 8);
               // 2 to the power single_receiver - 1, which is 0 for receiver 0
               s.rx_mask = s.single_receiver == 0 ? 0 : 1 << (s.single_receiver - 1);
           }},
    option{"-n1", value_kind::integer, [](S& s, const V& v) { set_if_given(s.list_first, v.integer); }},
    option{"-n2", value_kind::integer, [](S& s, const V& v) { set_if_given(s.list_last, v.integer); }},
    option{"-g", value_kind::integer, [](S& s, const V& v) { set_if_given(s.gate_override, v.integer); }},
    option{"-m", value_kind::integer, [](S& s, const V& v) { set_if_given(s.rx_mask, v.integer); }},
    option{"-fp", value_kind::integer, [](S& s, const V& v) { set_if_given(s.phase_flip_mask, v.integer); }},
    option{"-n", value_kind::real, [](S& s, const V& v) { set_if_given(s.noisemod, v.real); }},
    option{"-sa", value_kind::none,
           [](S& s, const V&) {
               // -sa only switches the ionogram off. An -i or -c after it switches the ionogram
               // back on, and finish then prints the ionogram table, not the spectrum.
               s.spectrum_output = true;
               s.ionogram_output = false;
           }},
    option{"-f1", value_kind::real, [](S& s, const V& v) { set_if_given(s.band_low, v.real); }},
    option{"-f2", value_kind::real, [](S& s, const V& v) { set_if_given(s.band_high, v.real); }},
    option{"-r1", value_kind::real, [](S& s, const V& v) { set_if_given(s.stat_range_low, v.real); }},
    option{"-r2", value_kind::real, [](S& s, const V& v) { set_if_given(s.stat_range_high, v.real); }},
    option{"-U", value_kind::text,
           [](S& s, const V& v) {
               // The code is blank-filled first, so a code shorter than 5 characters is
               // blank-padded. Only the first 5 characters of the whole next argument are copied,
               // leading blanks included.
               s.ursi_override.fill(' ');
               std::copy_n(v.text.begin(), std::min(v.text.size(), s.ursi_override.size()),
                           s.ursi_override.begin());
           }},
    option{"-pdf", value_kind::none, [](S& s, const V&) { s.pdf_output = true; }},
    option{"-ba", value_kind::none, [](S& s, const V&) { s.blank_ascan = true; }},
    option{"-bp", value_kind::none, [](S& s, const V&) { s.blank_pri = true; }},
    option{"-bf", value_kind::none, [](S& s, const V&) { s.blank_freq = true; }},
    option{"-cf", value_kind::file_name,
           [](S& s, const V& v) {
               // The name is not opened here. It is checked after all arguments are read, so only
               // the last -cf counts.
               s.configfile = drop_trailing_blanks(v.text);
               s.configfile_named = true;
           }},
};

const option* find_option(std::string_view arg) {
    // An exact, case-sensitive match on the whole trimmed text: "-cal" never matches "-c", and
    // "-C" matches nothing.
    const auto found = std::find_if(options.begin(), options.end(), [arg](const option& o) { return o.name == arg; });
    return found == options.end() ? nullptr : &*found;
}

value_fault read_number(value_kind kind, std::string_view arg, option_value& value) {
    const number_field field = find_number(arg);
    // A lone comma or slash succeeds without a number and leaves both optionals empty.
    if (field.lone_separator) return value_fault::none;
    if (field.text.empty()) return value_fault::syntax;
    // Only the integer and real kinds reach this point. The optional is emplaced so that the
    // parser writes straight into it.
    if (kind == value_kind::integer) return parse_integer(field.text, value.integer.emplace());
    return parse_real(field.text, value.real.emplace());
}

void report_fault(std::FILE* err, const option& opt, value_fault fault, std::string_view arg) {
    if (fault == value_fault::missing) {
        std::fprintf(err, "sondeproc: option %.*s needs a value\n", int(opt.name.size()), opt.name.data());
        return;
    }
    // The wording depends on the fault and the option kind. A file-name option can only reach the
    // missing branch above.
    const bool integer = opt.kind == value_kind::integer;
    const char* what = fault == value_fault::syntax
                           ? (integer ? "is not an integer" : "is not a real number")
                           : (integer ? "is outside the 32-bit integer range" : "is outside the single-precision range");
    std::fprintf(err, "sondeproc: option %.*s: '%.*s' %s\n", int(opt.name.size()), opt.name.data(),
                 int(arg.size()), arg.data(), what);
}

// Reads the value of `opt` from `next` (nullptr when the option stands
// last); false after reporting a fault.
bool read_value(const option& opt, const char* next, option_value& value, std::FILE* err) {
    // A text option never faults, and with no next argument it receives an empty text. A file-name
    // option faults only when it stands last.
    if (opt.kind == value_kind::text || (opt.kind == value_kind::file_name && next != nullptr)) {
        value.text = whole(next);
        return true;
    }
    // For numbers, the next argument is cut to 120 characters and right-trimmed. The same view
    // appears in the fault message.
    const std::string_view arg = option_text(next);
    const value_fault fault = next == nullptr ? value_fault::missing : read_number(opt.kind, arg, value);
    if (fault == value_fault::none) return true;
    report_fault(err, opt, fault, arg);
    return false;
}

// A metadata file named on the command line must open for reading and be
// no directory; false with errno set when it is not so. A pipe is opened
// without waiting for a writer.
bool opens_for_reading(const std::string& name) {
    // The descriptor serves only this test and is closed before returning. When open fails, errno
    // is left as open set it.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A failing fstat counts as "no directory", so the file is accepted.
    const bool directory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    // errno is set after close, so a close that sets errno cannot replace EISDIR.
    if (directory) errno = EISDIR;
    return !directory;
}

// --- Usage text --------------------------------------------------------------

constexpr std::array<std::string_view, 2> usage_head{
    " useage: sondeproc {} filename",
    " ",
};

constexpr std::array<std::string_view, 48> usage_body{
    "Decode HALYX HF Radar Raw I/Q data file into ionogram image data",
    " ",
    " -U URSICODE Set (over-ride) the station URSI code.",
    " -r Raw plot of A-scans between N1 and N2. Ignores shuffle settings",
    " -s Stacked raw plot of A-scans between N1 and N2.  Follows shuffle settings",
    " -R RTI mode processing. Integrate over pulsets only",
    " -S {n} Shuffle-mode data with {n} interleaves",
    " -P {i} Pick the {i}th shuffled sequence to process.  i=1,2..n",
    " -G {n} Select only range gate n (raw modes)",
    " -I Enable Simple Interferometry",
    " -D Enable dP/dt Doppler calculations.  Forces -R RTI mode",
    " -N {filename} Create netCDF file",
    " -R0 {Range0} Set range gate offset",
    " -n1 First Number",
    " -n2 Second Number",
    " -t {x} Set Threshold to {x}",
    " -cf {configuraton_file}  Read metadata from this file",
    " ------------------",
    " -p Peak Detect (for raw data)",
    " -i Ionogram (incoherent)",
    " -c Ionogram (coherent)",
    " -d Debug info to stderr",
    " -cal {method} ; Current methods are:",
    "     0 - No calibration (default)",
    "     1 - Simple cable length difference phase adjustment",
    "         Others TBD",
    " -g {n} Set # of range gates = n",
    " -m {n} Set Rx Mask to n ",
    " -n {x} Set NoiseMod to x ",
    " -a {n} Select single receiver n",
    " -fp {n} Mask for flipping phase by 180 degrees (mis-wired antennas)",
    " -sa Spectrum Analyzer mode.  -c or -i needs to preceed!",
    " -f1 Lower frequency select band [kHz]",
    " -f2 Upper frequency select band [kHz]",
    " -r1 Lower range for statistics (not output!) Default=30 [km]",
    " -r2 Upper range for statistics (not output!) [km]",
    "     Negative values are relative to the maximum range in the a-scan",
    " -pdf output the signal amplitude probability distribution function",
    " -ba Blank between each Antenna or A-scan",
    " -bp Blank between eack PRI",
    " -bf Blank between each Frequency",
    " -bi Blank between each Ionogram",
    " -v Verbose",
    " Filename must be provided on the command line.",
    " Command line options:",
    " Returns exit status as follows:",
    "  0:  No Problems",
    " -1:  Problems",
};

void print_usage(std::FILE* out) {
    // The whole text is built first: the two head lines, the version line formatted by the Layout,
    // then the body. It is written with one put.
    std::string text;
    for (const std::string_view line : usage_head) append_free_format(text, {line});
    Layout("(A,F8.3)").write(text, {"Version: ", sondeproc_version});
    for (const std::string_view line : usage_body) append_free_format(text, {line});
    put(out, text);
}

}  // namespace

cmdline_outcome read_command_line(int argc, const char* const* argv, run_settings& settings,
                                  std::FILE* out, std::FILE* err) {
    // With no arguments at all, the message goes to out, not err, and the status is -1.
    if (argc <= 1) {
        put(out, free_format({"read_zvt-> ERROR: Input file must be specified"}));
        return {false, -1};
    }
    // Set when an option has taken the next argument as its value, so that
    // argument is passed over; "-v" and "-h" are still seen there.
    bool value_pending = false;
    for (int i = 1; i < argc; ++i) {
        // Every argument, also one already taken as a value, is compared in its cut and trimmed
        // form.
        const std::string_view arg = option_text(argv[i]);
        if (arg == "-v") {
            settings.verbose = true;
            continue;
        }
        if (arg == "-h") {
            print_usage(out);
            return {false, 0};
        }
        if (value_pending) {
            value_pending = false;
            continue;
        }
        const option* opt = find_option(arg);
        if (opt == nullptr) {
            // A non-option argument is the input file, used whole; a later one replaces an earlier
            // one.
            settings.input_file = file_name(argv[i]);
            continue;
        }
        option_value value;
        if (opt->kind != value_kind::none) {
            // The first faulty value ends reading with status 2. The settings keep what earlier
            // options set, and later options are not applied.
            if (!read_value(*opt, i + 1 < argc ? argv[i + 1] : nullptr, value, err)) return {false, 2};
            value_pending = true;
        }
        // Options without a value also run apply, with an empty option_value.
        opt->apply(settings, value);
    }
    // Only a file named by -cf is checked; the default Config.txt may be missing. The message
    // reports the errno that opens_for_reading left.
    if (settings.configfile_named && !opens_for_reading(settings.configfile)) {
        std::fprintf(err, "sondeproc: option -cf: cannot open the metadata file '%s': %s\n",
                     settings.configfile.c_str(), std::strerror(errno));
        return {false, 2};
    }
    return {true, 0};
}

}  // namespace sonde
