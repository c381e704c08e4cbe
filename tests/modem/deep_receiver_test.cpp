// The deep receiver, stage by stage on signals whose truth is known, then
// whole: clean text, and noisy points where it must beat the standard receiver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "modem/deep_receiver.h"
#include "modem/receiver.h"
#include "modem/whole_signal.h"
#include "modem/varicode.h"
#include "tools/test_channel.h"
#include "tools/text_distance.h"

namespace verevav {
namespace {

// The deep receiver hears all of a text but its last character, which waits
// for a symbol that never comes, or all of it, when the tail of the last tone
// fading out of its window is taken for one more symbol. Character errors
// against whichever of the two is nearer.
std::size_t errorsAgainst(const std::string& text, const std::string& decoded) {
    return std::min(tools::editDistance(text, decoded), tools::editDistance(text.substr(0, text.size() - 1), decoded));
}

// A clean IFK signal made here rather than by the transmitter, so that its
// symbol boundaries are exactly known: silence for `start` samples, then
// `symbols` random IFK symbols (primaries only unless told otherwise), each
// 8192 x factor samples long on a clock fast by driftPpm, shifted by offsetHz.
struct Synthetic {
    std::vector<float> samples;
    std::vector<double> starts;  // sample time of each symbol's start
    std::vector<int> tones;
};

Synthetic synthesise(int symbols, double start, float factor, int spacing, double driftPpm, double offsetHz,
                     unsigned seed = 1) {
    Synthetic s;
    std::mt19937 engine(seed);
    const double length = 8192.0 * factor / (1.0 + driftPpm * 1e-6);
    int tone = 0;
    double phase = 0.0;
    const auto total = static_cast<std::size_t>(start + length * symbols) + 1;
    s.samples.assign(total, 0.0f);
    int k = -1;
    for (std::size_t n = static_cast<std::size_t>(std::ceil(start)); n < total; ++n) {
        const int symbol = static_cast<int>((static_cast<double>(n) - start) / length);
        if (symbol >= symbols) break;
        if (symbol != k) {
            k = symbol;
            tone = (tone + static_cast<int>(engine() % 29) + 1) % 33;
            s.starts.push_back(start + length * symbol);
            s.tones.push_back(tone);
        }
        const double hz = 1500.0 + tone * spacing * 0.48828125 + offsetHz;
        phase += 2 * std::numbers::pi * hz / 8000.0;
        s.samples[n] = static_cast<float>(std::sin(phase));
    }
    return s;
}

// Where in its period the clock should find a boundary that starts a symbol
// at input sample t: a baseband sample m stands for input time 32 m + 31 -
// 127.5 (the low-pass delay), and it sits in the middle of its 32 samples.
double expectedPhase(double t, int symbolLength) {
    const double subBlock = 32.0 * symbolLength / kSubBlocksPerSymbol;  // input samples
    const double phase = (t + 127.5 - 31 + 16) / subBlock - 1;
    return std::fmod(std::fmod(phase, kSubBlocksPerSymbol) + kSubBlocksPerSymbol, kSubBlocksPerSymbol);
}

double phaseError(double a, double b) {
    double d = std::fmod(a - b + 1.5 * kSubBlocksPerSymbol, kSubBlocksPerSymbol) - 0.5 * kSubBlocksPerSymbol;
    return std::fabs(d);
}

TEST(DeepReceiver, ClockFollowsAKnownStartAndDrift) {
    struct Case { float factor; double start; double driftPpm; };
    const Case cases[] = {{1.0f, 3000, 0}, {1.0f, 100, 100}, {1.0f, 5000, -100}, {2.0f, 777, 100},
                          {0.25f * 4, 12345, -500} /* far beyond a real clock: the tracking shows */};
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.receiver = ReceiverKind::Deep;
        const Synthetic s = synthesise(160, c.start, c.factor, 3, c.driftPpm, 0.0);
        auto rx = std::make_unique<DeepReceiver>();
        const int length = deepSymbolLength(c.factor);
        int checked = 0;
        for (std::size_t n = 0; n < s.samples.size(); ++n) {
            pushDeepSample(*rx, config, s.samples[n]);
            // Check at every 40th symbol from the 20th on, against the latest boundary.
            const double elapsed = static_cast<double>(n) - c.start;
            const double length8k = 8192.0 * c.factor / (1.0 + c.driftPpm * 1e-6);
            const auto symbol = static_cast<long>(elapsed / length8k);
            if (elapsed > 0 && symbol >= 20 && symbol % 40 == 0 && static_cast<double>(n) >= s.starts[static_cast<std::size_t>(symbol)] + length8k / 2 &&
                static_cast<double>(n) < s.starts[static_cast<std::size_t>(symbol)] + length8k / 2 + 1) {
                EXPECT_LT(phaseError(rx->clock.boundary(), expectedPhase(s.starts[static_cast<std::size_t>(symbol)], length)), 0.75)
                    << "factor " << c.factor << " start " << c.start << " drift " << c.driftPpm << " symbol " << symbol;
                ++checked;
            }
        }
        EXPECT_GE(checked, 3);
    }
}

TEST(DeepReceiver, OffsetEstimateFindsTheComb) {
    struct Case { int spacing; double offsetHz; };
    const Case cases[] = {{3, 0.0}, {3, 0.7}, {3, -3.2}, {4, 4.4}, {4, -0.35}};
    for (const Case& c : cases) {
        const Synthetic s = synthesise(150, 0, 2.0f, c.spacing, 0, c.offsetHz, 7);
        const std::vector<float> noisy = tools::applyChannel(s.samples, {.snrDb = -15, .seed = 2});
        DeepBaseband baseband;
        OffsetEstimator estimator;
        for (float x : noisy)
            if (const auto z = baseband.push(x)) estimator.push(*z, c.spacing);
        EXPECT_NEAR(estimator.offsetHz(), c.offsetHz, 0.05) << "spacing " << c.spacing << " offset " << c.offsetHz;
    }
    // Noise alone leaves the estimate where it was.
    std::vector<float> silence(8000 * 300, 0.0f);
    silence[0] = 1.0f;
    const std::vector<float> noise = tools::applyChannel(silence, {.snrDb = 0, .seed = 3});
    DeepBaseband baseband;
    OffsetEstimator estimator;
    for (float x : noise)
        if (const auto z = baseband.push(x)) estimator.push(*z, 3);
    EXPECT_EQ(estimator.offsetHz(), 0.0);
}

// Spectra four symbols long, as the receiver takes them at each speed: half
// a tone at 1 baud is found within the first characters, and a slow signal's
// offset, a minute after it was found, strays by no more than an eighth of
// the symbol rate (the estimate may sit a whole tone out, which costs nothing).
TEST(DeepReceiver, OffsetEstimateIsFoundSoonAndStaysClose) {
    struct Case { float factor; double snrDb; double offsetHz; double foundWithinSeconds; double settleSeconds; double toleranceHz; };
    const Case cases[] = {{1.0f, -19, 0.7, 25, 0, 0.12}, {4.0f, -27, 0.0, 120, 60, 0.03}, {4.0f, -27, -1.9, 120, 60, 0.03}};
    for (const Case& c : cases) {
        const int symbols = static_cast<int>(420 / c.factor);
        const Synthetic s = synthesise(symbols, 0, c.factor, 3, 0, c.offsetHz, 11);
        const std::vector<float> noisy = tools::applyChannel(s.samples, {.snrDb = c.snrDb, .seed = 4});
        DeepBaseband baseband;
        OffsetEstimator estimator(OffsetEstimator::blockForSymbol(deepSymbolLength(c.factor)));
        const double toneHz = 3 * 0.48828125;
        double foundAt = -1.0, worst = 0.0;
        for (std::size_t n = 0; n < noisy.size(); ++n) {
            const auto z = baseband.push(noisy[n]);
            if (!z || !estimator.push(*z, 3) || !estimator.found()) continue;
            if (foundAt < 0) foundAt = static_cast<double>(n) / 8000;
            if (static_cast<double>(n) / 8000 < foundAt + c.settleSeconds) continue;
            const double error = estimator.offsetHz() - c.offsetHz;
            worst = std::max(worst, std::fabs(error - toneHz * std::round(error / toneHz)));
        }
        EXPECT_GE(foundAt, 0.0) << "factor " << c.factor << " offset " << c.offsetHz;
        EXPECT_LE(foundAt, c.foundWithinSeconds) << "factor " << c.factor << " offset " << c.offsetHz;
        EXPECT_LE(worst, c.toleranceHz) << "factor " << c.factor << " offset " << c.offsetHz;
    }
}

// The bank set a whole tone spacing below the signal (as an offset estimate
// on the neighbouring comb would leave it): every tone, the highest
// included, is found one number up, so the differences the text is made of
// stay right. The highest tone is heard from the place above the band.
TEST(DeepReceiver, ToneBankFoldsTheEndTonesWhenTheOffsetIsAWholeToneOut) {
    for (int spacing : {3, 4}) {
        const double toneHz = spacing * 0.48828125;
        const Synthetic s = synthesise(240, 0, 1.0f, spacing, 0, toneHz + 0.1, 5);
        DeepBaseband baseband;
        ToneBank bank;
        bank.configure(baseband, deepSymbolLength(1.0f), spacing, 0.1);
        const int subLength = 8192 / kSubBlocksPerSymbol;  // input samples
        std::vector<std::pair<double, int>> best(s.tones.size(), {0.0, -1});  // per symbol: top energy, its tone
        long subBlocks = 0;
        for (float x : s.samples) {
            const auto z = baseband.push(x);
            if (!z || !bank.push(*z)) continue;
            ++subBlocks;
            ToneEnergies e;
            bank.energies(e);
            // The symbol whose window most nearly ends here (the low-pass delays by about half a sub-block).
            const long symbol = subBlocks * subLength / 8192 - 1;
            if (symbol < 0 || symbol >= static_cast<long>(best.size())) continue;
            const auto top = std::max_element(e.begin(), e.end());
            auto& b = best[static_cast<std::size_t>(symbol)];
            if (*top > b.first) b = {*top, static_cast<int>(top - e.begin())};
        }
        int highest = 0;
        for (std::size_t k = 60; k + 1 < best.size(); ++k) {
            EXPECT_EQ(best[k].second, (s.tones[k] + 1) % kToneCount) << "spacing " << spacing << " symbol " << k;
            highest += s.tones[k] == kToneCount - 1;
        }
        EXPECT_GT(highest, 0);
        EXPECT_TRUE(bank.lowFromAbove());
        EXPECT_FALSE(bank.highFromBelow());
    }
}

// An offset estimate that jumps by a whole tone in the middle of a symbol:
// turned with it, the bank goes on as one that had listened at the new place
// all along, its tones numbered one less; merely moved, it would split the
// symbol between two filters.
TEST(DeepReceiver, ToneBankTurnedByAWholeToneLosesNothingOfTheSymbol) {
    const int spacing = 3;
    const double toneHz = spacing * 0.48828125;
    const Synthetic s = synthesise(40, 0, 1.0f, spacing, 0, toneHz + 0.1, 6);
    DeepBaseband baseband;
    ToneBank turned, moved, there;
    turned.configure(baseband, deepSymbolLength(1.0f), spacing, 0.1);
    moved.configure(baseband, deepSymbolLength(1.0f), spacing, 0.1);
    there.configure(baseband, deepSymbolLength(1.0f), spacing, toneHz + 0.1);
    const long jumpAt = 20 * kSubBlocksPerSymbol + kSubBlocksPerSymbol / 2;  // the middle of symbol 20
    long subBlocks = 0;
    double worst = 0.0, movedLowest = 1.0;
    for (float x : s.samples) {
        const auto z = baseband.push(x);
        if (!z) continue;
        turned.push(*z);
        moved.push(*z);
        if (!there.push(*z)) continue;
        if (++subBlocks == jumpAt) {
            turned.turn(1);
            turned.setOffset(toneHz + 0.1);
            moved.setOffset(toneHz + 0.1);
        }
        if (subBlocks < jumpAt) continue;
        ToneEnergies a, b, c;
        turned.energies(a);
        there.energies(b);
        moved.energies(c);
        const double top = *std::max_element(b.begin(), b.end());
        for (std::size_t k = 1; k < kToneCount; ++k) worst = std::max(worst, std::fabs(a[k] - b[k]) / top);
        if (subBlocks < jumpAt + kSubBlocksPerSymbol / 2)
            movedLowest = std::min(movedLowest, *std::max_element(c.begin(), c.end()) / top);
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_LT(movedLowest, 0.5);
}

TEST(DeepReceiver, CleanSignalDecodesToTheText) {
    const std::string text = "Good morning, Mr. SMITH: 73 de G4XYZ {QSL?} @ 10:30! ~ line\nnext [] ^_ \\ e ";
    for (float factor : {1.0f, 2.0f, 4.0f})
        for (int spacing : {3, 4}) {
            ModemConfig config;
            config.symbolLengthFactor = factor;
            config.toneSpacing = spacing;
            config.receiver = ReceiverKind::Deep;
            const std::string decoded = decodeSignal(renderTransmission(text, config), config);
            EXPECT_EQ(errorsAgainst(text, decoded), 0u) << "factor " << factor << " spacing " << spacing << ": " << decoded;
        }
}

// One noisy point per speed: the deep receiver makes no error there, the
// standard one does.
TEST(DeepReceiver, DecodesWithoutErrorWhereTheStandardReceiverFails) {
    const std::string text = "CQ CQ de G4XYZ: locator IO91wm, 5 W into a wire. QSL? 73 & good luck! ";
    const std::string expected = text.substr(0, text.size() - 1);  // for the standard receiver
    struct Case { float factor; double snrDb; };
    for (const Case c : {Case{1.0f, -20.0}, Case{2.0f, -23.0}, Case{4.0f, -25.5}}) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        tools::ChannelSettings channel;
        channel.snrDb = c.snrDb;
        channel.seed = 22;
        const std::vector<float> received = tools::applyChannel(renderTransmission(text, config), channel);
        config.receiver = ReceiverKind::Deep;
        const std::string deep = decodeSignal(received, config);
        config.receiver = ReceiverKind::Standard;
        const std::string standard = decodeSignal(received, config);
        EXPECT_EQ(errorsAgainst(text, deep), 0u) << "factor " << c.factor << " at " << c.snrDb << " dB: " << deep;
        EXPECT_GT(tools::characterErrorRate(expected, standard), 0.02)
            << "factor " << c.factor << " at " << c.snrDb << " dB: " << standard;
    }
}

// Fixed noisy signals near the limit, each long enough (3 to 13 minutes) for
// the offset estimate to settle and with an offset to follow, the fastest
// with a drifting clock too (the slower ones would take long to resample).
// The receiver makes five character errors over the three ("near ..ork" at
// 0.5 baud, "G4XyoG/P" at 0.25 baud): a change may bring fewer, never more.
TEST(DeepReceiver, AtMostFiveErrorsOnFixedNoisySignalsNearTheLimit) {
    const std::string text =
        "The quick brown fox jumps over the lazy dog; PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS! "
        "0123456789 (73) de G4XYZ/P, qth near York. ";
    constexpr std::size_t kMostErrors = 5;
    struct Case { float factor; int spacing; double snrDb; double offsetHz; double driftPpm; };
    const Case cases[] = {{1.0f, 3, -22.0, 0.7, 50}, {2.0f, 4, -25.0, -1.3, 0}, {4.0f, 3, -28.0, 2.1, 0}};
    std::size_t errors = 0;
    ::testing::Message decodedTexts;
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.toneSpacing = c.spacing;
        tools::ChannelSettings channel;
        channel.snrDb = c.snrDb;
        channel.offsetHz = c.offsetHz;
        channel.driftPpm = c.driftPpm;
        channel.seed = 10;
        config.receiver = ReceiverKind::Deep;
        const std::vector<float> received = tools::applyChannel(renderTransmission(text, config), channel);
        const std::string decoded = decodeSignal(received, config);
        const std::size_t distance = errorsAgainst(text, decoded);
        errors += distance;
        decodedTexts << "\nfactor " << c.factor << ", " << distance << " errors: " << decoded;
    }
    EXPECT_LE(errors, kMostErrors) << decodedTexts;
}

// A sender 0.7 Hz off, about half a tone, so that the combs a tone either
// side of the estimate collect nearly alike: the trials either side of it,
// and the estimate later, may listen on either comb and move between them,
// and every such move must keep the tones' numbers (one not kept turns a
// symbol by one: G4XYZ read as F4XYZ). At 1 baud the comb takes 10 to 16 s to
// find at this depth, so the first characters are heard through the trials
// (it lost a dozen or more when it listened only where the estimate began).
// At 0.5 baud the clock is also 50 ppm fast. The whole text is right, at
// SNRs the deep receiver decodes without offset too.
TEST(DeepReceiver, HearsASenderHalfAToneOffWholeFromTheFirstCharacter) {
    const std::string text = "CQ CQ de G4XYZ: locator IO91wm, 5 W into a wire. QSL? 73 & good luck! ";
    struct Case { float factor; double snrDb; double driftPpm; };
    for (const Case& c : {Case{2.0f, -23, 50}, Case{1.0f, -19, 0}}) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.receiver = ReceiverKind::Deep;
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            const std::vector<float> received = tools::applyChannel(
                renderTransmission(text, config), {.snrDb = c.snrDb, .offsetHz = 0.7, .driftPpm = c.driftPpm, .seed = seed});
            const std::string decoded = decodeSignal(received, config);
            EXPECT_EQ(errorsAgainst(text, decoded), 0u) << "factor " << c.factor << ", seed " << seed << ": " << decoded;
        }
    }
}

// The first characters of a sender off tune and drifting, deep in the noise:
// the receiver's clock and listening frequency are still settling on the
// first symbols. Decided as they came, they cost 16 errors here (" Food",
// "glod", "gwukh" for "Good"); held back and heard again once the receiver
// has settled, none or a few. A bound on the errors among the first ten
// characters: at these levels one run in ten or so still loses one to three
// of them to the noise (over thirty seeds a speed, 2 and 8 errors in all at
// 1 and 0.5 baud), far from what deciding them unsettled costs.
TEST(DeepReceiver, FirstCharactersOfASenderOffTuneAndDrifting) {
    const std::string text = "Good morning from the hill station. ";
    constexpr std::size_t kFirst = 10;
    constexpr std::size_t kMostErrors = 3;
    struct Case { float factor; double snrDb; };
    std::size_t errors = 0;
    ::testing::Message decodedTexts;
    for (const Case c : {Case{1.0f, -21.5}, Case{2.0f, -25.5}}) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.receiver = ReceiverKind::Deep;
        const std::vector<float> sent = renderTransmission(text, config);
        for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            const std::string decoded =
                decodeSignal(tools::applyChannel(sent, {.snrDb = c.snrDb, .offsetHz = 0.7, .driftPpm = 50, .seed = seed}), config);
            // The first characters against however many were decoded for them.
            std::size_t distance = kFirst;
            for (std::size_t n = 0; n <= std::min(decoded.size(), 2 * kFirst); ++n)
                distance = std::min(distance, tools::editDistance(text.substr(0, kFirst), decoded.substr(0, n)));
            errors += distance;
            decodedTexts << "\nfactor " << c.factor << ", seed " << seed << ", " << distance << " errors: " << decoded;
        }
    }
    EXPECT_LE(errors, kMostErrors) << decodedTexts;
}

// What the deep receiver tells its listener, block by block.
class DeepTrace final : public ReceiverListener {
public:
    std::vector<std::tuple<std::int64_t, int, float, int, int>> blocks;  // sample, peak, snr, squelch, symbol
    std::string characters;
    void onBlockDecoded(const Receiver& rx) override {
        blocks.emplace_back(rx.samplesReceived, rx.decoder.peakBin, rx.decoder.snr, rx.decoder.squelchLevel,
                            rx.decoder.previousSymbol);
    }
    void onDecodedCharacter(const Receiver&, unsigned char c) override { characters.push_back(static_cast<char>(c)); }
};

// With a display, the band is filled beside the deep receiver as the
// standard receiver fills it: the smoothed spectrum, and the marker at the
// block's peak, the sender's tone. What the deep receiver decides and
// reports stays exactly as without a display, which leaves the band empty.
TEST(DeepReceiver, FillsTheShownBandBesideItsDecisionsAndChangesNone) {
    const std::string text = "CQ CQ de G4XYZ pse k ";
    ModemConfig config;
    config.receiver = ReceiverKind::Deep;
    const std::vector<float> signal = tools::applyChannel(renderTransmission(text, config), {.snrDb = -10, .seed = 5});
    const std::vector<float> tail(listeningTail(config), 0.0f);  // the last tones still in flight
    struct Decoded {
        DeepTrace trace;
        ToneDecoder atTheEnd;  // as the signal ends
    };
    auto decode = [&](bool shown) {
        Receiver rx;
        rx.bandShown = shown;
        Decoded d;
        for (const std::vector<float>* part : {&signal, &tail}) {
            for (std::size_t i = 0; i < part->size(); i += 256)
                receiveSamples(rx, config, d.trace, std::span<const float>(*part).subspan(i, std::min<std::size_t>(256, part->size() - i)));
            if (part == &signal) d.atTheEnd = rx.decoder;
        }
        return d;
    };
    const Decoded alone = decode(false), beside = decode(true);
    EXPECT_EQ(beside.trace.characters, alone.trace.characters);
    EXPECT_EQ(errorsAgainst(text, alone.trace.characters), 0u) << alone.trace.characters;
    EXPECT_EQ(beside.trace.blocks, alone.trace.blocks);

    EXPECT_EQ(alone.atTheEnd.smoothedMagnitude, (std::array<float, kBandBins>{}));
    // The last tone sent is the strongest bin of the band, and the marker sits on it alone.
    const auto& band = beside.atTheEnd.smoothedMagnitude;
    const auto strongest = static_cast<std::size_t>(std::max_element(band.begin(), band.end()) - band.begin());
    const auto& marker = beside.atTheEnd.binMarker;
    EXPECT_EQ(marker[strongest], 255.0f);
    EXPECT_EQ(std::count(marker.begin(), marker.end(), 255.0f), 1);
    EXPECT_GT(band[strongest], 10 * band[strongest > 20 ? strongest - 20 : strongest + 20]);
}

// Through fading that changes a tone within a symbol, the whole symbol's
// matched filter misses much of it: the receiver measures how alike a
// symbol's parts stay and gathers each tone as wide as that asks. A steady
// signal, even deep in the noise and off tune, keeps the whole symbol; the
// moderate and poor channels are heard wider, with far fewer errors than
// through the whole symbol alone (measured: 1 against 3, 5 against 27, 1
// against 25, 0 against 5). At 1 baud eighths would take in the tones
// beside, and are never chosen. Bounds on the errors over fixed signals.
TEST(DeepReceiver, GathersAsWideAsTheFadingAsks) {
    const std::string text = "CQ CQ de G4XYZ: locator IO91wm, 5 W into a wire, and the band is fading today. "
                             "QSL? 73 & good luck! ";
    struct Case {
        float factor;
        tools::ChannelSettings channel;
        Gathering widest;           // the widest gathering it may take
        std::size_t mostErrors;     // gathering as it chooses
        std::size_t fewestWithout;  // through the whole symbol alone
    };
    using tools::FadingProfile;
    const Case cases[] = {
        {1.0f, {.snrDb = -21, .offsetHz = 0.7, .driftPpm = 50, .seed = 2}, Gathering::Whole, 3, 0},
        {4.0f, {.snrDb = -27, .seed = 2}, Gathering::Whole, 3, 0},
        {1.0f, {.snrDb = 0, .fading = FadingProfile::Moderate, .seed = 1}, Gathering::Quarters, 2, 2},
        {1.0f, {.snrDb = 0, .fading = FadingProfile::Poor, .seed = 2}, Gathering::Quarters, 8, 15},
        {2.0f, {.snrDb = 0, .fading = FadingProfile::Poor, .seed = 3}, Gathering::Eighths, 3, 15},
        {4.0f, {.snrDb = 0, .fading = FadingProfile::Poor, .seed = 2}, Gathering::Eighths, 2, 4},
    };
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.receiver = ReceiverKind::Deep;
        const std::vector<float> received = tools::applyChannel(renderTransmission(text, config), c.channel);
        const auto decode = [&](bool spread, Gathering* widest) {
            config.spreadGathering = spread;
            Receiver rx;
            DeepTrace trace;
            const std::vector<float> tail(listeningTail(config), 0.0f);
            for (const std::vector<float>* part : {&received, &tail})
                for (std::size_t i = 0; i < part->size(); i += 1024) {
                    receiveSamples(rx, config, trace, std::span<const float>(*part).subspan(i, std::min<std::size_t>(1024, part->size() - i)));
                    if (widest && rx.deep) *widest = std::max(*widest, rx.deep->gathering);
                }
            return trace.characters;
        };
        Gathering widest = Gathering::Whole;
        const std::string spread = decode(true, &widest), whole = decode(false, nullptr);
        const std::string what = "factor " + std::to_string(c.factor) + ", fading " +
                                 std::to_string(static_cast<int>(c.channel.fading)) + ": ";
        EXPECT_LE(errorsAgainst(text, spread), c.mostErrors) << what << spread;
        EXPECT_GE(errorsAgainst(text, whole), c.fewestWithout) << what << whole;
        EXPECT_LE(widest, c.widest) << what;
        if (c.channel.fading == FadingProfile::None)
            EXPECT_EQ(spread, whole) << what;
        else
            EXPECT_GT(widest, Gathering::Whole) << what;
    }
}

}  // namespace
}  // namespace verevav
