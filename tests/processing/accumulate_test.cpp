/*
 * Exercises the routines that fold a block of pulse records into ionogram columns:
 * accumulate_block, accumulate_pulse and discard_block. One ionogram and 128 zeroed pri slots are
 * created once and shared by every test, so each test writes its own slots and picks its own
 * columns, and values left by earlier tests stay unless overwritten. Inputs come from sweep, where
 * a block is pulses × steps × repeats slots and each step gets a column, or from rti, where the
 * whole block makes one column. Tests read the columns back through 1-based accessors and compare
 * them with sums worked out by hand.
 */
#include "processing/accumulate.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <random>
#include <limits>
#include <string>
#include <vector>

#include "layout/layout.hpp"
#include "records/ionogram_storage.hpp"
#include "tests/output_capture.hpp"

namespace sonde {
namespace {

// 128 slots hold the largest block used here, sweep(8, 4, 4).
constexpr int slot_count = 128;

class Accumulate : public ::testing::Test {
protected:
    // Runs once before the suite; calloc zeroes every slot, so samples never written by fill_slot
    // read as zero.
    static void SetUpTestSuite() {
        record_ = make_ionogram().release();
        slots_ = static_cast<pri*>(std::calloc(slot_count, sizeof(pri)));
    }
    static void TearDownTestSuite() {
        // Hands the record released in SetUpTestSuite to ionogram_handle and resets that handle
        // once all tests have run.
        ionogram_handle(record_).reset();
        std::free(slots_);
    }
    // Each test starts from fresh beams for code AA109; the O and X mode sums expected in the
    // sweep test rely on its weights.
    void SetUp() override { beams_ = rxbeam_for("AA109"); }

    static rxbeam_array rxbeam_for(std::string_view code) {
        rxbeam_array rxbeam;
        setrxbeams(code, 0, rxbeam);
        return rxbeam;
    }

    // Slot k (from 1): header and one sample value on every receiver at
    // gates 1 to `gates`.
    pri& slot(int k) { return slots_[k - 1]; }
    // Only gates 0 to gates-1 are written, on every receiver entry; later gates keep whatever an
    // earlier test left in the shared slot.
    void fill_slot(int k, float frequency, float ut_time, std::int32_t rx_chan,
                   std::int32_t gates, std::complex<float> sample) {
        pri& s = slot(k);
        s.frequency = frequency;
        s.ut_time = ut_time;
        s.rx_chan = rx_chan;
        s.gate_count = gates;
        for (int g = 0; g < gates; ++g) {
            for (auto& v : s.iq[g]) v = sample;
        }
    }

    // NPRIBLOCK is set to the product, so sweep(8, 4, 4) declares 128 slots; rx_mask -1 sets every
    // bit, and power_floor 1 is the floor that tests override.
    accumulation_input sweep(std::int32_t pulses, std::int32_t steps, std::int32_t repeats) {
        return {.coherent = 0, .rx_mask = -1, .rti_mode = false, .interferometry = false,
                .dpdt_mode = false, .debug = false, .power_floor = 1.0f,
                .NPRIBLOCK = pulses * steps * repeats, .pulse_count = pulses,
                .ramp_steps = steps, .ramp_repeats = repeats, .rxbeam = beams_};
    }
    // One step and one repeat make NPRIBLOCK equal to pulses, and rti_mode puts the whole block
    // into a single column.
    accumulation_input rti(std::int32_t pulses) {
        accumulation_input in = sweep(pulses, 1, 1);
        in.rti_mode = true;
        return in;
    }

    // Columns and gates are counted from 1 here and converted to the record's 0-based arrays.
    float total(int kfrq, int gate) const { return record_->total_power[kfrq - 1][gate - 1]; }
    float o_mode(int kfrq, int gate) const { return record_->O_mode_power[kfrq - 1][gate - 1]; }
    float x_mode(int kfrq, int gate) const { return record_->X_mode_power[kfrq - 1][gate - 1]; }

    // Static, so one record and one slot array outlive each test and are set up only once.
    static ionogram* record_;
    static pri* slots_;
    rxbeam_array beams_;
};
ionogram* Accumulate::record_ = nullptr;
pri* Accumulate::slots_ = nullptr;

TEST_F(Accumulate, SweepBlockFillsOneColumnPerFrequencyStep) {
    // 8 pulses x 4 steps x 4 repeats, 4 receivers, 2 gates. Slot k holds
    // (k, 0) at gate 1 and (0.5, 0) at gate 2; gate 3 lies past the gate
    // count and keeps what the column held.
    for (int k = 1; k <= 128; ++k) {
        // Frequency 1000 + k and time 100 + k let later checks tell which slot a column's
        // frequency and time came from.
        fill_slot(k, 1000.0f + static_cast<float>(k), 100.0f + static_cast<float>(k), 4, 2,
                  {static_cast<float>(k), 0});
        slot(k).iq[1][0] = slot(k).iq[1][1] = slot(k).iq[1][2] = slot(k).iq[1][3] = {0.5f, 0};
    }
    // Seeds gate 3 (index 2) of the four columns the block will fill, to show that gates past
    // gate_count keep their values.
    for (int kfrq = 7; kfrq <= 10; ++kfrq) record_->total_power[kfrq - 1][2] = 7.0f;
    // With six columns already present, the block's four steps land in columns 7 to 10.
    record_->NumFrequency = 6;
    std::int32_t nfrq = 6;
    accumulate_block(sweep(8, 4, 4), slots_, *record_, nfrq, stdout);

    EXPECT_EQ(nfrq, 10);
    EXPECT_EQ(record_->NumFrequency, 10);
    // The block's second column (kfrq 8) sums slots 9-16, 41-48, 73-80 and
    // 105-112: each adds 4 k^2 to the total and, with AA109's weights,
    // (4k)^2 to the X mode and 0 to the O mode.
    std::int64_t squares = 0;
    // Each start is the first slot of step 2 in one repeat: slot k = 32 (repeat - 1) + 8 (step -
    // 1) + pulse, so repeat 1 starts at 9.
    for (int first : {9, 41, 73, 105}) {
        for (int k = first; k < first + 8; ++k) squares += std::int64_t{k} * k;
    }
    // Four receivers each give k^2 per slot; the sum is divided by 128, the NumAve checked below.
    EXPECT_EQ(total(8, 1), static_cast<float>(4 * squares) / 128.0f);
    EXPECT_EQ(x_mode(8, 1), static_cast<float>(16 * squares) / 128.0f);
    EXPECT_EQ(o_mode(8, 1), 1.0f);  // 0 raised to the floor
    // Column 8 takes its frequency from slot 112, the last pulse of step 2 in repeat 4.
    EXPECT_EQ(record_->Frequency[7], 1112.0f);
    // Every slot is summed once: the four columns share sum 4 k^2 over
    // k = 1 to 128, that is 4 x 707264.
    EXPECT_EQ(total(7, 1) + total(8, 1) + total(9, 1) + total(10, 1), 4.0f * 707264.0f / 128.0f);
    for (int kfrq = 7; kfrq <= 10; ++kfrq) {
        SCOPED_TRACE(kfrq);
        // 128 is 32 pulses per column times 4 receivers.
        EXPECT_EQ(record_->NumAve[kfrq - 1], 128);
        EXPECT_EQ(record_->Time[kfrq - 1], 165.0f);  // slot 65
        EXPECT_EQ(total(kfrq, 2), 1.0f);             // mean 0.25, below the floor
        EXPECT_EQ(total(kfrq, 3), 7.0f);
    }
    EXPECT_EQ(record_->Frequency[6], 1104.0f);  // pulse 8 of repeat 4, step 1
    EXPECT_EQ(record_->NumAve[10], 0);
}

TEST_F(Accumulate, RtiBlocksFillOneColumnEach) {
    std::int32_t nfrq = 0;
    record_->NumFrequency = 0;
    // Ten blocks of 16 pulses, block b carrying sample value b, each appended as the next column.
    for (int b = 1; b <= 10; ++b) {
        const auto fb = static_cast<float>(b);
        for (int k = 1; k <= 16; ++k) {
            const auto fk = static_cast<float>(k);
            // Frequency and time encode both block and slot, so the checks below show that slot 16
            // supplies the frequency and slot 9 the time.
            fill_slot(k, 2000.0f + 100.0f * fb + fk, 50.0f * fb + fk, 1, 1, {fb, 0});
        }
        accumulate_block(rti(16), slots_, *record_, nfrq, stdout);
    }
    EXPECT_EQ(nfrq, 10);
    EXPECT_EQ(record_->NumFrequency, 10);
    for (int b = 1; b <= 10; ++b) {
        SCOPED_TRACE(b);
        const auto fb = static_cast<float>(b);
        EXPECT_EQ(record_->NumAve[b - 1], 16);
        // 16 pulses of b^2 on one receiver, divided by NumAve 16, leave b^2.
        EXPECT_EQ(total(b, 1), fb * fb);
        EXPECT_EQ(record_->Frequency[b - 1], 2000.0f + 100.0f * fb + 16.0f);
        // Slot 9 is NPRIBLOCK / 2 + 1, matching slot 65 of the 128-slot sweep.
        EXPECT_EQ(record_->Time[b - 1], 50.0f * fb + 9.0f);
    }
}

TEST_F(Accumulate, NormalisationRaisesToTheFloor) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second pass reuses column 1 and still expects 0.25 at gate 1, so the first pass's value
    // is replaced, not added to.
    for (float floor : {1.0f, 0.001f}) {
        SCOPED_TRACE(floor);
        // Two pulses of one receiver: gate 1 mean 0.25, gate 2 mean 0,
        // gate 3 not a number, gate 4 mean 1.5.
        for (int k = 1; k <= 2; ++k) {
            fill_slot(k, 1.0f, 1.0f, 1, 4, {0, 0});
            slot(k).iq[0][0] = {0.5f, 0};
            // sqrt(2) squared is not exactly 2 in float, so the expected value below repeats the
            // same arithmetic.
            slot(k).iq[3][0] = {k == 1 ? 1.0f : std::sqrt(2.0f), 0};
        }
        // A NaN in one pulse makes gate 3's sum NaN, which the checks expect to come out as the
        // floor.
        slot(2).iq[2][0] = {nan, 0};
        accumulation_input in = sweep(2, 1, 1);
        in.power_floor = floor;
        std::int32_t nfrq = 0;
        accumulate_block(in, slots_, *record_, nfrq, stdout);
        EXPECT_EQ(total(1, 1), std::max(0.25f, floor));
        EXPECT_EQ(total(1, 2), floor);
        EXPECT_EQ(total(1, 3), floor);
        EXPECT_EQ(total(1, 4), (1.0f + std::sqrt(2.0f) * std::sqrt(2.0f)) / 2.0f);
    }
}

TEST_F(Accumulate, NoReceiverSelectedLeavesTheFloor) {
    for (int k = 1; k <= 4; ++k) fill_slot(k, 1.0f, 1.0f, 2, 3, {10, 10});
    for (float floor : {1.0f, 0.001f}) {
        SCOPED_TRACE(floor);
        accumulation_input in = sweep(2, 2, 1);
        // A mask of 0 selects no receiver, so NumAve stays 0 and every gate of both columns is
        // expected to hold exactly the floor.
        in.rx_mask = 0;
        in.power_floor = floor;
        std::int32_t nfrq = 0;
        accumulate_block(in, slots_, *record_, nfrq, stdout);
        EXPECT_EQ(nfrq, 2);
        for (int kfrq = 1; kfrq <= 2; ++kfrq) {
            EXPECT_EQ(record_->NumAve[kfrq - 1], 0);
            for (int g = 1; g <= 3; ++g) {
                EXPECT_EQ(total(kfrq, g), floor);
                EXPECT_EQ(o_mode(kfrq, g), floor);
                EXPECT_EQ(x_mode(kfrq, g), floor);
            }
        }
    }
}

TEST_F(Accumulate, ColumnsStopAtTheLastColumn) {
    // Frequency k marks which step each column came from.
    for (int k = 1; k <= 4; ++k) fill_slot(k, static_cast<float>(k), 1.0f, 1, 1, {2, 0});
    // Four steps after column 2998 would need columns 2999 to 3002; only 2999 and 3000 are
    // expected to be written.
    std::int32_t nfrq = 2998;
    // Sentinel in column 2998 shows the block leaves columns before its first untouched.
    record_->NumAve[2997] = -1;
    accumulate_block(sweep(1, 4, 1), slots_, *record_, nfrq, stdout);
    EXPECT_EQ(nfrq, 3000);
    EXPECT_EQ(record_->NumFrequency, 3000);
    EXPECT_EQ(record_->NumAve[2997], -1);
    EXPECT_EQ(record_->Frequency[2998], 1.0f);
    EXPECT_EQ(record_->Frequency[2999], 2.0f);
    // One pulse of value 2 on one receiver: 4 divided by NumAve 1.
    EXPECT_EQ(total(3000, 1), 4.0f);

    // With every column already used, a further RTI block adds none.
    accumulate_block(rti(4), slots_, *record_, nfrq, stdout);
    EXPECT_EQ(nfrq, 3000);
}

TEST_F(Accumulate, BlockLargerThanItsSlotsIsLeftAlone) {
    for (int k = 1; k <= 4; ++k) fill_slot(k, 5.0f, 1.0f, 1, 1, {2, 0});
    // Each case gives an NPRIBLOCK that differs from pulse_count × ramp_steps × ramp_repeats: 3
    // against 4, 4 against 0, and 3 against 4 in RTI mode.
    const struct {
        accumulation_input in;
    } cases[] = {{[&] { auto in = sweep(2, 2, 1); in.NPRIBLOCK = 3; return in; }()},
                 {[&] { auto in = sweep(0, 2, 1); in.NPRIBLOCK = 4; return in; }()},
                 {[&] { auto in = rti(4); in.NPRIBLOCK = 3; return in; }()},
                 // 504301568 x 481 x 152094785 = 2 x 2^64 + 2048: beyond 64
                 // bits, not a block of 2048.
                 {[&] {
                     auto in = sweep(1, 1, 1);
                     in.pulse_count = 504301568;
                     in.ramp_steps = 481;
                     in.ramp_repeats = 152094785;
                     in.NPRIBLOCK = 2048;
                     return in;
                 }()}};
    for (const auto& c : cases) {
        std::int32_t nfrq = 40;
        // Column 41 is primed with frequency 0 and total 7, so a write by either routine would
        // show.
        record_->Frequency[40] = 0.0f;
        record_->total_power[40][0] = 7.0f;
        // Feeding the pulses one at a time must also leave column 41 alone for these inputs.
        for (int k = 1; k <= 4; ++k) accumulate_pulse(c.in, k, slot(k), *record_, nfrq);
        accumulate_block(c.in, slots_, *record_, nfrq, stdout);
        EXPECT_EQ(nfrq, 40);
        EXPECT_EQ(record_->Frequency[40], 0.0f);
        EXPECT_EQ(total(41, 1), 7.0f);
    }
}

// Equal bit patterns.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

TEST_F(Accumulate, PulsesSummedAsTheyAreReadGiveTheBlockColumns) {
    // A fixed seed keeps the random samples, and so the bit comparison, the same on every run.
    std::mt19937 gen(77);
    std::uniform_real_distribution<float> sample(-3000.0f, 3000.0f);
    const std::int32_t gates = 37;
    for (bool rti_mode : {false, true}) {
        SCOPED_TRACE(rti_mode ? "rti" : "sweep");
        // sweep(3, 4, 2) gives 24 slots and four columns; rti(6) gives 6 slots and one column.
        const accumulation_input plain = rti_mode ? rti(6) : sweep(3, 4, 2);
        for (int k = 1; k <= plain.NPRIBLOCK; ++k) {
            fill_slot(k, 1000.0f + static_cast<float>(k), static_cast<float>(k), 5, gates, {});
            for (int g = 0; g < gates; ++g) {
                for (auto& v : slot(k).iq[g]) v = {sample(gen), sample(gen)};
            }
        }
        // The block after columns 0 and after columns 100, these first
        // holding left-overs that the first pulse clears.
        std::int32_t nfrq = 0;
        // Reference columns, starting at 0, are built by the block routine alone.
        accumulate_block(plain, slots_, *record_, nfrq, stdout);
        for (int c = 100; c < 104; ++c) record_->total_power[c][0] = record_->X_mode_power[c][gates - 1] = 9.0f;
        accumulation_input summed = plain;
        summed.pulses_summed = true;
        std::int32_t later = 100;
        // later is passed as the base column and stays 100 through the pulse calls; only
        // accumulate_block advances it.
        for (int k = 1; k <= plain.NPRIBLOCK; ++k) accumulate_pulse(summed, k, slot(k), *record_, later);
        accumulate_block(summed, slots_, *record_, later, stdout);

        EXPECT_EQ(later - 100, nfrq);
        for (int c = 0; c < nfrq; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(record_->NumAve[100 + c], record_->NumAve[c]);
            EXPECT_EQ(record_->Frequency[100 + c], record_->Frequency[c]);
            EXPECT_EQ(record_->Time[100 + c], record_->Time[c]);
            int differences = 0;
            for (int g = 1; g <= gates; ++g) {
                // Bits are compared rather than values, so NaN results can match and any rounding
                // difference, as another order of additions would give, fails the test.
                differences += !same_bits(total(101 + c, g), total(1 + c, g));
                differences += !same_bits(o_mode(101 + c, g), o_mode(1 + c, g));
                differences += !same_bits(x_mode(101 + c, g), x_mode(1 + c, g));
            }
            EXPECT_EQ(differences, 0);
        }
    }
}

TEST_F(Accumulate, DiscardedBlockLeavesItsColumnsClear) {
    for (int k = 1; k <= 4; ++k) fill_slot(k, 1.0f, 1.0f, 1, 3, {2, 0});
    // One pulse, two steps, two repeats: slots 1 and 3 are step 1 in column 201, slot 2 is step 2
    // in column 202.
    accumulation_input in = sweep(1, 2, 2);
    in.pulses_summed = true;
    // Only three of the four pulses are added before the block is abandoned.
    for (int k = 1; k <= 3; ++k) accumulate_pulse(in, k, slot(k), *record_, 200);
    EXPECT_EQ(total(201, 1), 8.0f);  // pulses 1 and 3
    // Passes the 3 pulses already read and base column 200; afterwards both columns read 0 on
    // every gate, not the floor.
    discard_block(in, 3, *record_, 200);
    for (int kfrq : {201, 202}) {
        for (int g = 1; g <= 3; ++g) {
            EXPECT_EQ(total(kfrq, g), 0.0f);
            EXPECT_EQ(o_mode(kfrq, g), 0.0f);
            EXPECT_EQ(x_mode(kfrq, g), 0.0f);
        }
    }
}

// Hand-over points: the hooks see the slots and columns they are promised.
std::vector<const pri*> interferometer_calls;
// The hook lambdas below capture nothing, so they report through these globals, cleared at the
// start of the test.
std::vector<std::int32_t> dpdt_columns;
float dpdt_saw_total = 0;

TEST_F(Accumulate, SignalRoutinesAreCalledWhereTheyBelong) {
    interferometer_calls.clear();
    dpdt_columns.clear();
    dpdt_saw_total = 0;
    for (int k = 1; k <= 6; ++k) fill_slot(k, 1.0f, 1.0f, 1, 1, {4, 0});
    auto interferometer = [](pri& s, std::FILE*) { interferometer_calls.push_back(&s); };
    // Checks the pulse count and mask it receives and keeps the column and its gate-1 total as
    // seen at call time.
    auto dpdt = [](std::int32_t pulses, std::int32_t mask, std::int32_t kfrq, const pri* slots,
                   ionogram& record) {
        EXPECT_EQ(pulses, 3);
        EXPECT_EQ(mask, -1);
        EXPECT_NE(slots, nullptr);
        dpdt_columns.push_back(kfrq);
        dpdt_saw_total = record.total_power[kfrq - 1][0];
    };

    // In RTI mode the interferometer is expected once per slot, 1 to 3 in order, and dpdt once for
    // the single column.
    accumulation_input in = rti(3);
    in.interferometry = true;
    in.dpdt_mode = true;
    in.simple_interferometer = interferometer;
    in.dpdt = dpdt;
    std::int32_t nfrq = 20;
    accumulate_block(in, slots_, *record_, nfrq, stdout);
    EXPECT_EQ(interferometer_calls, (std::vector<const pri*>{&slot(1), &slot(2), &slot(3)}));
    // nfrq was 20, so the block's one column is 21.
    EXPECT_EQ(dpdt_columns, std::vector<std::int32_t>{21});
    EXPECT_EQ(dpdt_saw_total, 16.0f);  // the column is normalised before

    // Sweep mode: the interferometer gets slots 1 to pulse_count, no dpdt.
    interferometer_calls.clear();
    // nfrq is now 21 and is not reset, so these sweep columns follow on.
    dpdt_columns.clear();
    in = sweep(2, 3, 1);
    in.interferometry = true;
    in.dpdt_mode = true;
    in.simple_interferometer = interferometer;
    in.dpdt = dpdt;
    accumulate_block(in, slots_, *record_, nfrq, stdout);
    EXPECT_EQ(interferometer_calls, (std::vector<const pri*>{&slot(1), &slot(2)}));
    EXPECT_TRUE(dpdt_columns.empty());
}

// A free-format line without its newline.
std::string line_of(std::initializer_list<LayoutValue> items) {
    // free_format ends its line with a newline, which split_lines drops from captured output, so
    // it is removed here to compare equal.
    std::string line = free_format(items);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// Runs accumulate_block against a temporary file and returns what it printed there, line by line.
std::vector<std::string> debug_lines(const accumulation_input& in, pri* slots, ionogram& record,
                                     std::int32_t& nfrq) {
    return fixture::lines_written([&](std::FILE* out) { accumulate_block(in, slots, record, nfrq, out); });
}

TEST_F(Accumulate, DebugLinesFollowTheColumnsAndPulses) {
    // Sweep of 2 pulses, 1 step, 2 repeats on two receivers: slots 1 to 4.
    for (int k = 1; k <= 4; ++k) fill_slot(k, 1500.0f + static_cast<float>(k), 1.0f, 2, 1, {1, 0});
    accumulation_input in = sweep(2, 1, 2);
    in.debug = true;
    // The block starts after column 3, so its single column is 4.
    std::int32_t nfrq = 3;
    const std::vector<std::string> lines = debug_lines(in, slots_, *record_, nfrq);
    // 13 is one KFRQ line plus three lines for each of four pulses; ASSERT ends the test here,
    // before the indexing below, if fewer lines appear.
    ASSERT_EQ(lines.size(), 13u);
    // NFRQ shows the count before the block, 3, while KFRQ is the column being filled.
    EXPECT_EQ(lines[0], line_of({"KFRQ= ", 4, " NFRQ= ", 3, " IFRQ= ", 1}));
    // Rows are IRAMP, IPULSET, ISUM, KPRI; for example slot 3 is repeat 2, pulse 1, and ISUM 6,
    // which is 2 × KPRI here.
    const int pulses[4][4] = {{1, 1, 2, 1}, {1, 2, 4, 2}, {2, 1, 6, 3}, {2, 2, 8, 4}};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const auto [iramp, ipulset, isum, kpri] = pulses[n];
        // Only the start of the time line is fixed; the rest is not checked.
        EXPECT_EQ(lines[1 + 3 * n].rfind(" Time = ", 0), 0u) << lines[1 + 3 * n];
        EXPECT_EQ(lines[2 + 3 * n], " KFRQ,IFRQ,IRAMP,IPULSET,ISUM,KPRI,PRI(KPRI)%Frequency");
        EXPECT_EQ(lines[3 + 3 * n], line_of({4, 1, iramp, ipulset, isum, kpri,
                                                 1500.0f + static_cast<float>(kpri)}));
    }

    // RTI: the frequency step and the ramp repeat print 0.
    const std::vector<std::string> rti_lines = [&] {
        // One pulse in RTI mode; nfrq is 4 after the sweep, so the column is 5.
        accumulation_input r = rti(1);
        r.debug = true;
        return debug_lines(r, slots_, *record_, nfrq);
    }();
    ASSERT_EQ(rti_lines.size(), 4u);
    EXPECT_EQ(rti_lines[0], line_of({"KFRQ= ", 5, " NFRQ= ", 4, " IFRQ= ", 0}));
    // Slot 1 still holds frequency 1501 and two receivers from the sweep above, giving ISUM 2.
    EXPECT_EQ(rti_lines[3], line_of({5, 0, 0, 1, 2, 1, 1501.0f}));
}

}  // namespace
}  // namespace sonde
