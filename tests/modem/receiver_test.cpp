#include "modem/receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "modem/whole_signal.h"
#include "state/memory_text_area.h"
#include "station/screen_text.h"

namespace verevav {
namespace {

std::vector<float> tone(double hz, std::size_t count, double amplitude = 0.5) {
    std::vector<float> s(count);
    for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / 8000));
    return s;
}

float magnitude(const ReceiverFrontEnd& fe, int bin) { return std::abs(spectrum(fe)[bin]); }

struct FrontEndRig {
    std::unique_ptr<ReceiverFrontEnd> fe = std::make_unique<ReceiverFrontEnd>();
    AgcMode mode = AgcMode::Fast;
    int blocks = 0;
    void feed(const std::vector<float>& samples) {
        for (float s : samples) blocks += pushReceivedSample(*fe, mode, agcDecay(mode), s) ? 1 : 0;
    }
};

TEST(ReceiverFrontEnd, SilenceLeavesEverythingAtZero) {
    FrontEndRig rig;
    rig.feed(std::vector<float>(20 * kBlockSize, 0.0f));
    EXPECT_EQ(rig.blocks, 20);
    EXPECT_EQ(rig.fe->agcPeak, 0.0f);
    for (int k = 0; k <= kFftSize / 2; ++k) ASSERT_EQ(magnitude(*rig.fe, k), 0.0f) << k;
}

TEST(ReceiverFrontEnd, ImpulseRaisesThePeakHoldsThenDecays) {
    struct Case { AgcMode mode; int hold; double decay; };
    for (const Case& c : {Case{AgcMode::Fast, 1, 0.9995}, Case{AgcMode::Slow, 6, 0.9999}}) {
        FrontEndRig rig;
        rig.mode = c.mode;
        std::vector<float> block(kBlockSize, 0.0f);
        block[0] = 1.0f;
        rig.feed(block);
        // Decay starts once the hold has run out and goes on for the rest of the block.
        float expected = 0.1f;
        for (int i = c.hold; i < kBlockSize; ++i) expected = static_cast<float>(expected * c.decay);
        EXPECT_FLOAT_EQ(rig.fe->agcPeak, expected);
        EXPECT_EQ(rig.fe->agcHold, 0);
    }
}

TEST(ReceiverFrontEnd, GainControlOffKeepsItsStateAndPassesSamplesUnscaled) {
    FrontEndRig rig;
    rig.feed(tone(1500, 3 * kBlockSize));
    const float peak = rig.fe->agcPeak;
    rig.mode = AgcMode::Off;
    rig.feed(tone(1500, 3 * kBlockSize, 0.01));
    EXPECT_EQ(rig.fe->agcPeak, peak);
    const int newest = (rig.fe->historyOldest + kHistoryBlocks - 1) % kHistoryBlocks;
    EXPECT_FLOAT_EQ(rig.fe->history[static_cast<std::size_t>(newest * kBlockSize + 5)], 4.0f * static_cast<float>(0.01 * std::sin(2 * M_PI * 1500 * 5 / 8000)));
}

TEST(ReceiverFrontEnd, ToneReachesTheFrameTwoBlocksLateAndFillsItSixteenLater) {
    FrontEndRig rig;
    rig.mode = AgcMode::Off;
    rig.feed(std::vector<float>(kHistoryBlocks * kBlockSize, 0.0f));
    const std::vector<float> block = tone(1500, kBlockSize);  // whole cycles: every block is the same
    std::vector<float> atBin;
    for (int i = 0; i < 20; ++i) {
        rig.feed(block);
        atBin.push_back(magnitude(*rig.fe, kBaseBin));
    }
    EXPECT_EQ(atBin[0], 0.0f);
    EXPECT_EQ(atBin[1], 0.0f);
    EXPECT_GT(atBin[2], 0.0f);
    EXPECT_LT(atBin[16], atBin[17]);
    EXPECT_EQ(atBin[17], atBin[18]);  // 18 blocks in: the frame is all tone
}

TEST(ToneDecoder, ToneStepsToSymbols) {
    struct Case { int step; int spacing; int symbol; };
    const Case cases[] = {
        {0, 3, -1}, {3, 3, 0}, {4, 3, 0}, {63, 3, 20}, {18, 3, 5}, {-3, 3, 31}, {-2, 3, 31}, {1, 3, -1},
        {96, 3, 31}, {99, 3, 32}, {3072, 3, 1023},
        {7, 4, 1}, {6, 4, 0}, {2, 4, -1}, {3, 4, 0}, {-4, 4, 31}, {0, 4, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(symbolFromStep(c.step, c.spacing), c.symbol) << c.step << " bins, spacing " << c.spacing;
}

// A spectrum with chosen magnitudes at chosen bins, zero elsewhere.
std::vector<std::complex<float>> spectrumWith(std::initializer_list<std::pair<int, float>> bins) {
    std::vector<std::complex<float>> s(kFftSize / 2 + 1);
    for (auto [k, m] : bins) s[static_cast<std::size_t>(k)] = {m, 0.0f};
    return s;
}

TEST(ToneDecoder, HitParadeCountsRepeatsAcrossAlternation) {
    ModemConfig config;
    ToneDecoder dec;
    const NotchBank notches = defaultNotches();
    // The peak moves A A B B A A B B: never four blocks in a row, but four repeats.
    const int a = 3100, b = 3160;
    float level = 1.0f;
    std::vector<int> accepted;
    for (int peak : {a, a, b, b, a, a, b, b}) {
        level *= 100.0f;  // each block's bin outshines whatever the smoothing remembers
        const auto s = spectrumWith({{peak, level}});
        decodeBlock(dec, config, notches, s.data());
        EXPECT_EQ(dec.peakBin, peak);
        accepted.push_back(dec.acceptedBin);
    }
    EXPECT_EQ(accepted, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, b}));
}

TEST(ToneDecoder, SilenceClosesTheSquelch) {
    ModemConfig config;
    ToneDecoder dec;
    const auto s = spectrumWith({});
    for (int i = 0; i < 400; ++i) decodeBlock(dec, config, defaultNotches(), s.data());
    EXPECT_EQ(dec.peakBin, 0);
    EXPECT_FLOAT_EQ(dec.snRatio, 0.0001f);
    EXPECT_NEAR(dec.snr, -52.0f, 0.01f);
    EXPECT_EQ(dec.squelchLevel, 512);
}

TEST(ToneDecoder, LowerBinWinsATie) {
    ModemConfig config;
    ToneDecoder dec;
    const auto s = spectrumWith({{3200, 5.0f}, {3100, 5.0f}});
    decodeBlock(dec, config, defaultNotches(), s.data());
    EXPECT_EQ(dec.peakBin, 3100);
}

TEST(Notches, DivideTheBinsBelowTheirTrigger) {
    ModemConfig config;
    std::vector<std::complex<float>> flat(kFftSize / 2 + 1, {1.0f, 0.0f});
    auto smoothedAfterOneBlock = [&](const NotchBank& notches) {
        ToneDecoder dec;
        decodeBlock(dec, config, notches, flat.data());
        return dec.smoothedMagnitude;
    };
    auto at = [](const std::array<float, kBandBins>& s, int bin) { return s[static_cast<std::size_t>(bin - kBandFirstBin)]; };

    NotchBank bank = defaultNotches();
    bank[0].notchOn = true;  // column 75: centre bin 3010, bins 3008..3010
    auto s = smoothedAfterOneBlock(bank);
    EXPECT_FLOAT_EQ(at(s, 3007), 0.4f);
    EXPECT_FLOAT_EQ(at(s, 3008), 0.4f / 20);
    EXPECT_FLOAT_EQ(at(s, 3010), 0.4f / 20);
    EXPECT_FLOAT_EQ(at(s, 3011), 0.4f);

    bank[0].notchDepth = 1;  // depth 1: nothing changes
    EXPECT_EQ(smoothedAfterOneBlock(bank), smoothedAfterOneBlock(defaultNotches()));

    bank[0].notchDepth = 20;  // two notches on the same bins: the product of their depths
    bank[1].notchOn = true;
    bank[1].notchPosition = 75;
    bank[1].notchDepth = 10;
    EXPECT_FLOAT_EQ(at(smoothedAfterOneBlock(bank), 3009), 0.4f / 200);

    NotchBank high = defaultNotches();  // column 355, width 6: trigger 3293 is out of the band
    high[2].notchOn = true;
    high[2].notchPosition = 355;
    high[2].notchWidth = 6;
    EXPECT_EQ(smoothedAfterOneBlock(high), smoothedAfterOneBlock(defaultNotches()));
}

TEST(Notches, CompoundWithTheAveraging) {
    ModemConfig config;
    NotchBank bank = defaultNotches();
    bank[0].notchOn = true;
    std::vector<std::complex<float>> flat(kFftSize / 2 + 1, {1.0f, 0.0f});
    ToneDecoder dec;
    for (int i = 0; i < 200; ++i) decodeBlock(dec, config, bank, flat.data());
    EXPECT_NEAR(dec.smoothedMagnitude[3009 - kBandFirstBin], 0.4 / (20 - 1 + 0.4), 1e-6);
    EXPECT_EQ(notchDepthDb(20), 26);
    EXPECT_EQ(notchDepthDb(10), 20);
    EXPECT_EQ(notchDepthDb(2), 6);
    EXPECT_EQ(notchDepthDb(1), 0);
}

// Records what the protocol would be told.
struct Heard : ReceiverListener {
    std::string text;
    std::vector<int> bins;
    void onDecodedCharacter(const Receiver& rx, unsigned char c) override {
        text += static_cast<char>(c);
        bins.push_back(rx.decoder.acceptedBin);
    }
};

// The receiver with the screens a station shows its characters on.
struct ReceiverRig : ReceiverListener {
    std::unique_ptr<Receiver> rx = std::make_unique<Receiver>();
    ModemConfig config;
    ShellFlags flags;
    MemoryTextArea receiveScreen, monitorScreen;
    Heard heard;
    void onDecodedCharacter(const Receiver& r, unsigned char c) override {
        showDecodedCharacter(receiveScreen, monitorScreen, flags, squelchOf(r, config), c);
        heard.onDecodedCharacter(r, c);
    }
    void feed(const std::vector<float>& samples) { receiveSamples(*rx, config, *this, samples); }
};

TEST(Receiver, DecodesTonesStepByStep) {
    ReceiverRig rig;
    rig.feed(renderTransmission("et ", rig.config));
    // e: tone 6 = bin 3072 + 18; t: tone 27 = bin 3072 + 81. "e" completes when t's symbol arrives.
    EXPECT_EQ(rig.heard.text, "et");
    EXPECT_EQ(rig.heard.bins, (std::vector<int>{3072 + 81, 3072 + 81 + 3}));
}

TEST(Receiver, FirstSymbolAfterStartCompletesASpace) {
    ReceiverRig rig;
    rig.rx->decoder.acceptedBin = rig.rx->decoder.lastAcceptedBin = kBaseBin;  // already sitting on tone 0
    rig.feed(renderTransmission("ab", rig.config));
    EXPECT_EQ(rig.heard.text, " a");
}

TEST(Receiver, ScreensFollowSquelchAndActiveMode) {
    const std::string sent = "a\bcd\b ";
    ReceiverRig active;
    active.feed(renderTransmission(sent, active.config));
    EXPECT_EQ(active.heard.text, "a\bcd\b");
    EXPECT_EQ(active.receiveScreen.text(), "");        // Active mode: the protocol shows messages there
    EXPECT_EQ(active.monitorScreen.text(), "acd");     // never a backspace on the monitor
    EXPECT_EQ(active.monitorScreen.colours(), std::vector<Rgb>(3, kDecodedColour));

    ReceiverRig passive;
    passive.flags.activeMode = false;
    passive.flags.textColourOn = false;
    passive.feed(renderTransmission(sent, passive.config));
    EXPECT_EQ(passive.receiveScreen.text(), "a\bcd\b");
    EXPECT_EQ(passive.receiveScreen.colours(), std::vector<Rgb>(5, kBlack));

    ReceiverRig closed;
    closed.flags.activeMode = false;
    closed.config.squelchThreshold = 0;  // nothing is that strong
    closed.feed(renderTransmission(sent, closed.config));
    EXPECT_EQ(closed.heard.text, "a\bcd\b");  // still reaches the protocol and the history
    EXPECT_EQ(closed.receiveScreen.text(), "");
    EXPECT_EQ(closed.monitorScreen.text(), "");
    EXPECT_EQ(closed.rx->rxHistory.view().substr(18), "a\bcd\b");
    EXPECT_EQ(closed.rx->rxHistory.view().substr(0, 18), std::string(18, '('));
}

// Everything the receiver carries from block to block is a number.
bool stateIsFinite(const Receiver& rx) {
    const auto finite = [](float x) { return std::isfinite(x); };
    const ReceiverFrontEnd& fe = rx.frontEnd;
    const ToneDecoder& dec = rx.decoder;
    return finite(fe.agcPeak) && std::all_of(fe.history.begin(), fe.history.end(), finite) &&
           std::all_of(dec.smoothedMagnitude.begin(), dec.smoothedMagnitude.end(), finite) &&
           finite(dec.snRatio) && finite(dec.snr);
}

// A sound card or a pipe can deliver a sample that is no audio at all. Such a
// sample must not leave the receiver deaf: the text that follows decodes as on
// a receiver that never saw it, with every gain-control setting.
TEST(Receiver, RecoversFromSamplesThatAreNotAudio) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad { const char* name; std::vector<float> samples; };
    const Bad bads[] = {
        {"NaN", {std::numeric_limits<float>::quiet_NaN()}},
        {"+inf", {inf}},
        {"-inf", {-inf}},
        {"burst of 3e38", {3e38f, -3e38f, 3e38f, 3e38f, -3e38f, 3e38f}},
        {"FLT_MAX", {FLT_MAX}},
    };
    const std::string sent = "Bad? 73 ";
    const std::string expected = sent.substr(0, sent.size() - 1);  // the last character waits for the next
    const std::pair<AgcMode, const char*> modes[] = {{AgcMode::Off, "Off"}, {AgcMode::Fast, "Fast"}, {AgcMode::Slow, "Slow"}};
    for (auto [mode, modeName] : modes) {
        ModemConfig config;
        config.agcMode = mode;
        config.symbolLengthFactor = 1.0f;
        const std::vector<float> signal = renderTransmission(sent, config);
        // Before the text: one block with the bad samples in it, then silence
        // until they have left the history and the analysis window has refilled.
        // Inside the text: the bad samples replace a few of its samples.
        for (bool inside : {false, true}) {
            std::vector<float> clean;
            if (!inside) clean.assign(kBlockSize + 2 * kHistorySize, 0.0f);
            const std::size_t at = inside ? signal.size() / 2 : 100;
            clean.insert(clean.end(), signal.begin(), signal.end());
            clean.insert(clean.end(), kListeningTail, 0.0f);

            ReceiverRig twin;
            twin.config = config;
            twin.feed(clean);
            ASSERT_EQ(twin.heard.text, expected);

            for (const Bad& bad : bads) {
                SCOPED_TRACE(::testing::Message() << bad.name << (inside ? " inside" : " before") << " the text, gain control " << modeName);
                std::vector<float> audio = clean;
                std::copy(bad.samples.begin(), bad.samples.end(), audio.begin() + static_cast<std::ptrdiff_t>(at));
                ReceiverRig rig;
                rig.config = config;
                rig.feed(audio);
                EXPECT_EQ(rig.heard.text, expected);
                EXPECT_TRUE(stateIsFinite(*rig.rx));
                EXPECT_NEAR(rig.rx->decoder.snr, twin.rx->decoder.snr, 0.01);
                EXPECT_EQ(rig.rx->decoder.squelchLevel, twin.rx->decoder.squelchLevel);
            }
        }
    }
}

// The loudest sample still taken as audio, on every sample of a tone in the
// band and with no gain control to tame it, overflows nothing.
TEST(Receiver, LoudestAudioOverflowsNothing) {
    ReceiverRig rig;
    rig.config.agcMode = AgcMode::Off;
    std::vector<float> loud = tone(1500, 2 * kHistorySize);
    for (float& s : loud) s = s < 0 ? -kLargestAudioSample : kLargestAudioSample;
    loud.insert(loud.end(), kHistorySize, 0.0f);
    rig.feed(loud);
    EXPECT_TRUE(stateIsFinite(*rig.rx));
}

// After a signal, digital silence lets the smoothed spectrum decay until its
// squares underflow; on the way one block can see a peak with no noise at all.
// Its infinite ratio must not hold the estimate: the squelch closes as in any
// silence.
TEST(Receiver, LongSilenceAfterASignalClosesTheSquelch) {
    for (bool averagingFast : {true, false}) {
        ReceiverRig rig;
        rig.config.averagingFast = averagingFast;
        rig.feed(renderTransmission("hello world", rig.config));
        rig.feed(std::vector<float>(1000 * kBlockSize, 0.0f));
        EXPECT_EQ(rig.rx->decoder.squelchLevel, 512) << "averaging fast " << averagingFast;
        EXPECT_NEAR(rig.rx->decoder.snr, -52.0f, 0.1f) << "averaging fast " << averagingFast;
    }
}

TEST(Receiver, WideToneSpacing) {
    ModemConfig config;
    config.toneSpacing = 4;
    const std::string sent = "Wide spacing, 4 bins: OK? ";
    EXPECT_EQ(decodeSignal(renderTransmission(sent, config), config), sent.substr(0, sent.size() - 1));
}

}  // namespace
}  // namespace verevav
