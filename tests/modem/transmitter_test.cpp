#include "modem/ifk_transmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "state/memory_text_area.h"
#include "station/screen_text.h"

namespace verevav {
namespace {

struct ToneRun {
    int tone;
    long length;
    friend bool operator==(const ToneRun&, const ToneRun&) = default;
};

std::ostream& operator<<(std::ostream& os, const ToneRun& r) { return os << "{tone " << r.tone << " x" << r.length << "}"; }

// Drives the transmitter one sample at a time and records which tone each
// sample was made at (from the phase step) and where RX was clicked.
struct TransmitterRig : CharacterSource {
    IfkTransmitter tx;
    ModemConfig config;
    ShellFlags flags;
    MemoryTransmitText transmitWindow;
    MemoryTextArea receiveScreen;
    std::vector<float> samples;
    std::vector<float> steps;   // the phase step taken after each sample
    std::vector<float> phases;  // the phase after each sample
    std::vector<ToneRun> runs;
    std::vector<long> rxClicks;

    // As the station feeds the transmitter: from the transmit window, with the echo.
    std::optional<unsigned char> takeNext() override {
        const auto c = transmitWindow.takeFirst();
        if (c) echoSentCharacter(receiveScreen, flags, *c);
        return c;
    }

    void run(long count) {
        for (long i = 0; i < count; ++i) {
            float sample = 0;
            const auto result = generateTransmitSamples(tx, config, *this, {&sample, 1});
            const long index = static_cast<long>(samples.size());
            if (result.firstRxClick == 0) rxClicks.push_back(index);
            samples.push_back(sample);
            steps.push_back(tx.phaseStep);
            phases.push_back(tx.phase);
            const double hz = tx.phaseStep * 8000.0 / 6.28318;
            const int tone = static_cast<int>(std::lround((hz - 1500.0) / (config.toneSpacing * 0.48828125)));
            if (!runs.empty() && runs.back().tone == tone) ++runs.back().length;
            else runs.push_back({tone, 1});
        }
    }
};

TEST(Transmitter, ToneTimingForEachSpeed) {
    struct Case {
        float factor;
        int startTone;
        std::string text;
        std::vector<ToneRun> expected;  // P = factor * 8192, written out below
        std::vector<long> clicks;
    };
    const long p1 = 8192, p2 = 16384, p4 = 32768;
    const std::vector<Case> cases = {
        // "e" (symbol 5) from a fresh start: tone 0 until the first boundary, then P + 1 samples.
        {1.0f, 0, "e", {{0, p1}, {6, p1 + 1}}, {2 * p1 + 1}},
        {2.0f, 0, "e", {{0, p2}, {6, p2 + 1}}, {2 * p2 + 1}},
        {4.0f, 0, "e", {{0, p4}, {6, p4 + 1}}, {2 * p4 + 1}},
        // "A": primary 1 for P + 1 samples, secondary 29 for P samples; 10 -> 12 -> 9.
        {2.0f, 10, "A", {{10, p2}, {12, p2 + 1}, {9, p2}}, {3 * p2 + 1}},
        // Nothing to send: the tone is held, RX clicked at every boundary, P + 1 apart.
        {1.0f, 7, "", {{7, 3 * p1 + 5}}, {p1, 2 * p1 + 1, 3 * p1 + 2}},
    };
    for (const auto& c : cases) {
        TransmitterRig rig;
        rig.config.symbolLengthFactor = c.factor;
        rig.tx.currentTone = rig.tx.previousTone = static_cast<std::int16_t>(c.startTone);
        rig.transmitWindow.replace(c.text);
        long total = 0;
        for (const ToneRun& r : c.expected) total += r.length;
        rig.run(total);
        EXPECT_EQ(rig.runs, c.expected) << "text '" << c.text << "' factor " << c.factor;
        rig.run(c.clicks.back() + 1 - total);
        EXPECT_EQ(rig.rxClicks, c.clicks) << "text '" << c.text << "' factor " << c.factor;
    }
}

TEST(Transmitter, SamplesAreTheExactOscillator) {
    TransmitterRig rig;
    rig.run(20000);
    EXPECT_EQ(rig.samples[0], 0.0f);
    // Recompute the oscillator with the same single-precision steps.
    float phase = 0.0f;
    const float step = static_cast<float>((0 * 3 * 0.48828125 + 1500) * 6.28318 / 8000);
    for (std::size_t i = 0; i < rig.samples.size(); ++i) {
        ASSERT_EQ(rig.samples[i], static_cast<float>(std::sin(static_cast<double>(phase)))) << i;
        phase = phase + step;
        if (phase >= 6.28318) phase = static_cast<float>(phase - 6.28318);
    }
    EXPECT_LT(rig.tx.phase, 6.28318f);
}

// The phase runs on through every tone step: only its rate changes. From two
// samples and the step between them the oscillator's phase is known, and the
// next sample must lie where the next step takes it: a phase that jumps at a
// tone change, or a wrap that loses phase, would put it elsewhere.
TEST(Transmitter, PhaseRunsOnThroughToneStepsAndTheWrap) {
    TransmitterRig rig;
    rig.config.symbolLengthFactor = 1.0f;
    rig.transmitWindow.replace("eA\bQ z");  // e, space and z step once; A, backspace and Q twice
    rig.run(10 * 8193);
    int toneSteps = 0, toneStepsAtAWrap = 0;
    for (std::size_t n = 1; n + 1 < rig.samples.size(); ++n) {
        const double before = rig.steps[n - 1], after = rig.steps[n];
        const double s0 = rig.samples[n - 1], s1 = rig.samples[n];
        const double cosine = (s1 * std::cos(before) - s0) / std::sin(before);  // of sample n's phase
        const double predicted = s1 * std::cos(after) + cosine * std::sin(after);
        ASSERT_NEAR(rig.samples[n + 1], predicted, 1e-4) << "sample " << n + 1;
        if (after == before) continue;
        ++toneSteps;
        if (rig.phases[n] < rig.phases[n - 1]) ++toneStepsAtAWrap;  // wrapped on the new tone's first step
    }
    EXPECT_EQ(toneSteps, 9);
    EXPECT_GT(toneStepsAtAWrap, 0);
}

TEST(Transmitter, EchoesWhatItSendsButCarriageReturnAndBackspace) {
    TransmitterRig rig;
    rig.config.symbolLengthFactor = 1.0f;
    rig.transmitWindow.replace("a\rb\bc\n");
    rig.run(8 * 8193);
    EXPECT_EQ(rig.receiveScreen.text(), "abc\n");
    EXPECT_EQ(rig.transmitWindow.length(), 0u);
    for (const Rgb& colour : rig.receiveScreen.colours()) EXPECT_EQ(colour, kEchoColour);

    TransmitterRig plain;
    plain.flags.textColourOn = false;
    plain.transmitWindow.replace("x");
    plain.run(2 * 16385);
    EXPECT_EQ(plain.receiveScreen.colours(), std::vector<Rgb>{kBlack});
}

TEST(Transmitter, CarriageReturnGoesOutLikeASpaceAndBackspaceAsAPair) {
    auto tonesFor = [](const std::string& text) {
        TransmitterRig rig;
        rig.config.symbolLengthFactor = 1.0f;
        rig.transmitWindow.replace(text);
        rig.run(4 * 8193);
        std::vector<int> tones;
        for (const ToneRun& r : rig.runs) tones.push_back(r.tone);
        return tones;
    };
    EXPECT_EQ(tonesFor("\r"), tonesFor(" "));
    EXPECT_EQ(tonesFor("\r"), (std::vector<int>{0, 1}));
    EXPECT_EQ(tonesFor("\b"), (std::vector<int>{0, 28, 27}));  // 0 + 27 + 1, then 28 + 31 + 1 - 33
    EXPECT_EQ(tonesFor("\n"), (std::vector<int>{0, 29}));
}

TEST(Transmitter, TextTypedDuringTheHoldIsTakenAtTheNextBoundary) {
    TransmitterRig rig;
    rig.config.symbolLengthFactor = 1.0f;
    rig.run(9000);  // first boundary at 8192 finds nothing
    rig.transmitWindow.type("e");
    rig.run(8192 + 1 - (9000 - 8193));  // up to the boundary P + 1 after the first
    EXPECT_EQ(rig.runs.back().tone, 6);
    EXPECT_EQ(rig.runs.back().length, 1);
    EXPECT_EQ(rig.rxClicks, std::vector<long>{8192});
}

}  // namespace
}  // namespace verevav
