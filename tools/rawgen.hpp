// rawgen: writes synthetic raw sounding files whose right answer is known.
//
// A file is one sct followed by pulses, each a 144-byte pct and the pulse's
// samples (gate after gate, receiver after receiver, every sample two
// big-endian 16-bit words I then Q). The sct starts from the clearconftab
// defaults, then the shortcuts below, then the generic member settings.
//
// The pulses follow the block layout of a sweep (repeat after repeat, step
// after step, pulse set after pulse set) or, with `rti`, of one pulse set per
// block; they take gate, receiver and pulse-set counts, word format, pri and
// start time from the final sct (after `sets`, not after `byte_sets`). In
// each pct: record_id counts the file's pulses from 1; pri_ut = start second
// of the UT day + (record_id - 1) x pri / 1e6; pulse_id is the place in the
// pulse set from 0, repeat_id the repeat from 0 (0 in RTI blocks); the base
// frequency index is k = block x ramp_steps + step (sweep) or k = block (RTI),
// and frequency = freq_start + (k x interleave + copy) x freq_step kHz.
// Each pulse's samples are a per-receiver constant, plus seeded Gaussian
// noise, plus echoes at chosen gates.
//
// From the shortcuts the sct also gets gate_end, base_start, base_end,
// base_steps (the base frequencies of the complete blocks, at most 3000),
// linear_step, pri_count (the pulses written) and the three size members.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/pct.hpp"
#include "records/sct.hpp"

namespace sonde {

// The pct fields that the pulse layout does not set: the reset values
// ("null" and blanks in `user`, aux_id1 0).
pct rawgen_pulse_template();

struct rawgen_echo {
    int gate = 1;                      // range gate, counted from 1
    float amplitude = 1000.0f;         // in decoded sample units
    std::vector<float> rx_phase;       // radians: one for all receivers, or one per receiver (missing: 0)
    float phase_step = 0.0f;           // radians added per pulse of a block (a Doppler shift)
    std::vector<int> frequency_steps;  // base frequency indices k where the echo appears; empty: all
    int copy = -1;                     // with interleave: the only copy that carries it; -1: all
};

struct rawgen_settings {
    // Shortcuts into the sct (applied after the defaults, before `sets`).
    int gate_count = 200;
    float gate_step = 10.0f;  // µs
    float gate_start = 0.0f;  // µs
    int rx_chan = 4;
    int word_format = 0;
    int pulse_count = 8;
    int ramp_steps = 4;
    int ramp_repeats = 4;
    int tune_type = 2;
    std::string station = "XX000";                    // station.ursi_id (escapes as for texts below)
    std::int64_t start_epoch = 1704110400;            // 2024-01-01 12:00:00 UTC
    float pri = 10000.0f;                             // µs
    std::optional<std::int32_t> sounding_table_size;  // default 90076
    std::optional<std::int32_t> pulse_table_size;     // default 144
    std::optional<std::int32_t> raw_data_size;        // default 4 x gates x receivers

    // Generic member settings, applied in order after the shortcuts:
    // "PATH=VALUE" or "PATH[i]=VALUE" (i from 1) with the dotted member path;
    // a VALUE without index on an array sets every element. Texts take the
    // escapes \0 \\ \n \t \xHH and are blank-padded; complex values are "re,im".
    std::vector<std::string> sets;
    // Raw file bytes "PATH=HEX" or "PATH[i]=HEX", written into the encoded
    // image from the member's (element's) first byte, after everything else.
    std::vector<std::string> byte_sets;

    // Pulses.
    bool rti = false;                              // blocks of one pulse set instead of a sweep
    int blocks = 1;                                // complete blocks
    int extra_pulses = 0;                          // pulses of a partial block after them
    int interleave = 1;                            // physical pulses per laid-out pulse (shuffle files)
    double freq_start = 2000.0;                    // kHz, frequency of base index 0
    double freq_step = 100.0;                      // kHz between base indices
    pct pulse_template = rawgen_pulse_template();  // fields the layout does not set

    // Samples.
    // One value for all receivers, or one per receiver (missing: 0).
    std::vector<std::complex<float>> constant;
    float noise = 0.0f;  // standard deviation of I and of Q; 0: none
    std::uint64_t seed = 1;
    std::vector<rawgen_echo> echoes;

    std::optional<std::uint64_t> cut;  // truncate the file at this byte
};

// The sct that the settings describe (before the raw byte settings).
// Throws std::invalid_argument on a bad setting.
sct make_sct(const rawgen_settings& settings);

// The whole file in memory (small files: tests). Throws std::invalid_argument.
std::vector<unsigned char> make_raw(const rawgen_settings& settings);

// Writes the file pulse by pulse. Throws std::invalid_argument on a bad
// setting; returns false when the file cannot be written (errno tells why).
bool write_raw(const rawgen_settings& settings, const std::string& path);

// The 144-byte little-endian file image of a pct.
std::array<unsigned char, pct_size> encode_pct(const pct& table);

// One sample word. Formats 0 and 1 (and any other but 2): the value rounded
// to the nearest integer, halves away from zero, clamped to -32768..32767,
// as a two's complement 16-bit word. Format 2: a 12-bit mantissa m in the
// high bits and the exponent n in the low 4 bits, value = m x 2^(12-n); the
// largest n whose rounded mantissa (halves away from zero) fits is taken, so
// the word keeps the most precision; values past the range clamp to 7FF0 and
// 8000. NaN encodes as 0.
std::uint16_t encode_word(float value, int word_format);

// Applies one "PATH=VALUE" setting to the record; throws std::invalid_argument.
void set_member(sct& table, const std::string& assignment);

// Strict parsing of a whole text as a number (decimal, or hexadecimal
// after 0x, for the integer); throws std::invalid_argument naming `what`.
std::int64_t parse_integer(std::string_view text, const std::string& what);
double parse_real(std::string_view text, const std::string& what);

// Decodes C-like escapes (\0 \\ \n \t \xHH) of a text value.
std::string unescape_text(const std::string& text);

}  // namespace sonde
