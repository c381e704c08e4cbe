// The deep receiver's speed search against SNR: for each speed and spacing,
// mixed English through the test channel at a list of SNRs and noise seeds,
// the search run alone over it. Writes one CSV line per run (right or not,
// after how many seconds of signal) and a Markdown table on standard output.
//
// usage: verevav_speed_search OUT.csv [SEEDS [OFFSET_HZ]]
//        verevav_speed_search --trace BAUD SPACING SNR [SEED]
// --trace prints, once a second, every candidate's score and standard error,
// the offsets and the leader, for one signal; --why, for several seeds, what
// each decision waited for.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/english_text.h"
#include "modem/deep_speed_search.h"
#include "modem/whole_signal.h"
#include "tools/test_channel.h"

namespace {

using namespace verevav;

constexpr double kRate = 8000.0;

struct Setup {
    const char* baud;
    float factor;
    int spacing;
    double tenPercentDb;  // where the deep receiver makes about 10 % character errors
};

const Setup kSetups[] = {
    {"1", 1.0f, 3, -24}, {"0.5", 2.0f, 3, -27}, {"0.25", 4.0f, 3, -30},
    {"1", 1.0f, 4, -24}, {"0.5", 2.0f, 4, -27},
};

// A clean transmission of at least 300 s, longer than the search ever waits.
std::vector<float> cleanSignal(float factor, int spacing) {
    ModemConfig config;
    config.symbolLengthFactor = factor;
    config.toneSpacing = spacing;
    for (std::size_t chars = 100;; chars *= 2) {
        std::vector<float> signal = renderTransmission(bench::mixedEnglish(chars), config);
        if (static_cast<double>(signal.size()) >= 300 * kRate) return signal;
    }
}

const char* baudName(float factor) { return factor == 1.0f ? "1" : factor == 4.0f ? "0.25" : "0.5"; }

int trace(float factor, int spacing, double snr, std::uint64_t seed) {
    const std::vector<float> signal = tools::applyChannel(cleanSignal(factor, spacing), {.snrDb = snr, .seed = seed});
    auto search = std::make_unique<SpeedSearch>();
    std::printf("s");
    for (int i = 0; i < SpeedSearch::kCandidates; ++i) {
        const SpeedChoice c = SpeedSearch::candidate(i);
        std::printf("  %s/%d score peak err", baudName(c.symbolLengthFactor), c.toneSpacing);
    }
    std::printf("  leader\n");
    for (std::size_t n = 0; n < signal.size(); ++n) {
        const bool done = search->push(signal[n]);
        if (search->samples() % 8000 == 0 || done) {
            std::printf("%3.0f", static_cast<double>(search->samples()) / kRate);
            for (int i = 0; i < SpeedSearch::kCandidates; ++i)
                std::printf("  %6.3f %6.3f %6.3f", search->score(i), search->peak(i), std::min(search->scoreError(i), 9.999));
            const SpeedChoice c = search->choice();
            int lead = 0;
            while (!(SpeedSearch::candidate(lead) == c)) ++lead;
            std::printf("  z");
            for (int i = 0; i < SpeedSearch::kCandidates; ++i) {
                const double e = std::hypot(search->scoreError(lead), search->scoreError(i));
                std::printf(" %5.2f/%5.2f", (search->score(lead) - search->score(i)) / e, (search->peak(lead) - search->peak(i)) / e);
            }
            std::printf("  c3 %d %5.2f c4 %d %5.2f", search->offset(3).found(), search->offset(3).contrast(),
                        search->offset(4).found(), search->offset(4).contrast());
            std::printf("  %s/%d%s\n", baudName(c.symbolLengthFactor), c.toneSpacing, done ? " decided" : "");
        }
        if (done) break;
    }
    return 0;
}

// For each seed: when the search decided and whether right, when the offset
// estimate of the signal's spacing was found, and when each other candidate
// was last ruled out for good by the right one (by any of the search's
// measures, at three standard errors, whatever the leader), so that what a
// slow decision waited for shows.
int why(float factor, int spacing, double snr, int seeds, double offsetHz) {
    const std::vector<float> clean = cleanSignal(factor, spacing);
    int right = 0;
    while (!(SpeedSearch::candidate(right) == SpeedChoice{factor, spacing})) ++right;
    for (int seed = 1; seed <= seeds; ++seed) {
        const std::vector<float> signal =
            tools::applyChannel(clean, {.snrDb = snr, .offsetHz = offsetHz, .seed = static_cast<std::uint64_t>(seed)});
        auto search = std::make_unique<SpeedSearch>();
        int found = -1;
        std::array<int, SpeedSearch::kCandidates> out{};
        out.fill(-1);
        for (float x : signal) {
            const bool done = search->push(x);
            if (search->samples() % 8000 == 0) {
                const int second = static_cast<int>(search->samples() / 8000);
                const OffsetEstimator& own = search->offset(spacing);
                const OffsetEstimator& other = search->offset(7 - spacing);
                if (found < 0 && own.found()) found = second;
                const bool spacingSure = own.contrast() - other.contrast() >
                                         3.0 * std::hypot(own.contrastDeviation(), other.contrastDeviation());
                for (int i = 0; i < SpeedSearch::kCandidates; ++i) {
                    if (i == right) continue;
                    const double e = std::hypot(search->scoreError(right), search->scoreError(i));
                    const bool ruled =
                        (spacingSure && SpeedSearch::candidate(i).toneSpacing != spacing) ||
                        search->score(right) - search->score(i) > 3.0 * e || search->peak(right) - search->peak(i) > 3.0 * e ||
                        search->evidence(right) - search->evidence(i) >
                            3.0 * std::hypot(search->evidenceError(right), search->evidenceError(i)) ||
                        search->pairedRulesOut(right, i);
                    if (!ruled) out[static_cast<std::size_t>(i)] = -1;
                    else if (out[static_cast<std::size_t>(i)] < 0) out[static_cast<std::size_t>(i)] = second;
                }
            }
            if (done) break;
        }
        std::printf("seed %d: %s after %.0f s; offset found at %d s; others ruled out for good at", seed,
                    search->choice() == SpeedSearch::candidate(right) ? "right" : "WRONG",
                    static_cast<double>(search->decidedAt()) / kRate, found);
        for (int i = 0; i < SpeedSearch::kCandidates; ++i)
            if (i != right)
                std::printf(" %s/%d %d", baudName(SpeedSearch::candidate(i).symbolLengthFactor),
                            SpeedSearch::candidate(i).toneSpacing, out[static_cast<std::size_t>(i)]);
        std::printf(" s\n");
    }
    return 0;
}

float factorOf(const char* baud) {
    const float b = std::strtof(baud, nullptr);
    return b == 1.0f ? 1.0f : b == 0.25f ? 4.0f : 2.0f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--trace")
        return trace(factorOf(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1);
    if (argc >= 6 && std::string(argv[1]) == "--why")
        return why(factorOf(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), std::atoi(argv[5]), argc > 6 ? std::atof(argv[6]) : 0.0);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s OUT.csv [SEEDS [OFFSET_HZ]]\n       %s --trace BAUD SPACING SNR [SEED]\n"
                     "       %s --why BAUD SPACING SNR SEEDS [OFFSET_HZ]\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 3;
    const double offsetHz = argc > 3 ? std::atof(argv[3]) : 0.0;
    FILE* csv = std::fopen(argv[1], "w");
    if (!csv) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(csv, "baud,spacing,snr_db,seed,decided,right,seconds,found_baud,found_spacing\n");
    std::printf("| baud | spacing | SNR (dB) | right | decided after (s of signal) |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Setup& setup : kSetups) {
        const std::vector<float> clean = cleanSignal(setup.factor, setup.spacing);
        std::vector<double> snrs = {setup.tenPercentDb, -20, -10, 0, 10, 20};
        for (double snr : snrs) {
            int right = 0;
            std::vector<double> seconds;
            for (int seed = 1; seed <= seeds; ++seed) {
                const std::vector<float> signal =
                    tools::applyChannel(clean, {.snrDb = snr, .offsetHz = offsetHz, .seed = static_cast<std::uint64_t>(seed)});
                auto search = std::make_unique<SpeedSearch>();
                for (float x : signal)
                    if (search->push(x)) break;
                const SpeedChoice found = search->choice();
                const bool ok = found == SpeedChoice{setup.factor, setup.spacing};
                const double took = static_cast<double>(search->decided() ? search->decidedAt() : search->samples()) / kRate;
                right += ok ? 1 : 0;
                seconds.push_back(took);
                std::fprintf(csv, "%s,%d,%g,%d,%d,%d,%.0f,%s,%d\n", setup.baud, setup.spacing, snr, seed,
                             search->decided() ? 1 : 0, ok ? 1 : 0, took, baudName(found.symbolLengthFactor),
                             found.toneSpacing);
                std::fflush(csv);
            }
            std::string list;
            for (double s : seconds) list += (list.empty() ? "" : ", ") + std::to_string(static_cast<int>(s));
            std::printf("| %s | %d | %g | %d/%d | %s |\n", setup.baud, setup.spacing, snr, right, seeds, list.c_str());
            std::fflush(stdout);
        }
    }
    // Noise alone, with a speed and spacing named only for the CSV: the
    // search must never be sure, and take its guess only at its longest wait.
    {
        std::vector<float> silence(static_cast<std::size_t>(SpeedSearch::kLongestSeconds * kRate) + 8000, 0.0f);
        silence[0] = 1.0f;  // something for the channel to set the noise level by
        int sure = 0;
        const int runs = 2 * seeds;
        for (int seed = 1; seed <= runs; ++seed) {
            const std::vector<float> noise = tools::applyChannel(silence, {.snrDb = 0, .seed = static_cast<std::uint64_t>(1000 + seed)});
            auto search = std::make_unique<SpeedSearch>();
            for (float x : noise)
                if (search->push(x)) break;
            const bool early = search->decided() && static_cast<double>(search->decidedAt()) < SpeedSearch::kLongestSeconds * kRate;
            sure += early ? 1 : 0;
            const double took = static_cast<double>(search->decided() ? search->decidedAt() : search->samples()) / kRate;
            std::fprintf(csv, "noise,0,-inf,%d,%d,0,%.0f,%s,%d\n", 1000 + seed, early ? 1 : 0, took,
                         baudName(search->choice().symbolLengthFactor), search->choice().toneSpacing);
        }
        std::printf("\nNoise alone (%d seeds): sure before the longest wait of %.0f s in %d.\n", runs,
                    SpeedSearch::kLongestSeconds, sure);
    }
    std::fclose(csv);
    return 0;
}
