// Character error rate against signal-to-noise ratio. For each speed (tone
// spacing 3), for 0.5 baud with spacing 4 and for 0.25 baud with 6 hits, sends at least 1000 characters
// of mixed English through the test channel at -30 to -10 dB (fixed seeds)
// and decodes it. Writes a CSV, and prints the SNR at which the error rate
// falls to 10 % and to 1 % as a Markdown table.
//
// usage: verevav_sensitivity OUT.csv [CHARACTERS]

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/english_text.h"
#include "modem/whole_signal.h"
#include "tools/test_channel.h"
#include "tools/text_distance.h"

namespace {

using namespace verevav;

struct Setup {
    const char* name;
    const char* baud;
    float symbolLengthFactor;
    int toneSpacing;
    int hitParadeCount;
};

const Setup kSetups[] = {
    {"1 baud, spacing 3", "1", 1.0f, 3, 3},
    {"0.5 baud, spacing 3", "0.5", 2.0f, 3, 3},
    {"0.25 baud, spacing 3", "0.25", 4.0f, 3, 3},
    {"0.5 baud, spacing 4", "0.5", 2.0f, 4, 3},
    {"0.25 baud, spacing 3, 6 hits", "0.25", 4.0f, 3, 6},  // the receiver's menu "At least 6"
};

constexpr int kLowestSnr = -30;
constexpr int kHighestSnr = -10;

struct Point {
    int setup;
    int snr;
    double errorRate = 0;
};

// Lowest SNR from which on the error rate stays at or below the limit,
// interpolated linearly between the two points around the crossing.
std::string snrAt(const std::vector<Point>& points, int setup, double limit) {
    std::vector<Point> row;
    for (const Point& p : points)
        if (p.setup == setup) row.push_back(p);
    std::sort(row.begin(), row.end(), [](const Point& a, const Point& b) { return a.snr < b.snr; });
    std::size_t first = row.size();
    while (first > 0 && row[first - 1].errorRate <= limit) --first;
    if (first == row.size()) return "above " + std::to_string(kHighestSnr);
    if (first == 0) return "below " + std::to_string(kLowestSnr);
    const Point& above = row[first - 1];
    const Point& below = row[first];
    const double t = (above.errorRate - limit) / (above.errorRate - below.errorRate);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", above.snr + t * (below.snr - above.snr));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.csv [CHARACTERS]\n", argv[0]);
        return 2;
    }
    const std::size_t characters = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
    const std::string text = bench::mixedEnglish(characters);

    std::vector<std::vector<float>> clean;
    for (const Setup& s : kSetups) {
        ModemConfig config;
        config.symbolLengthFactor = s.symbolLengthFactor;
        config.toneSpacing = s.toneSpacing;
        clean.push_back(renderTransmission(text, config));
    }

    std::vector<Point> points;
    for (int setup = 0; setup < static_cast<int>(std::size(kSetups)); ++setup)
        for (int snr = kLowestSnr; snr <= kHighestSnr; ++snr) points.push_back({setup, snr});

    std::atomic<std::size_t> next{0};
    std::mutex progress;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < points.size();) {
            Point& p = points[i];
            const Setup& s = kSetups[p.setup];
            ModemConfig config;
            config.symbolLengthFactor = s.symbolLengthFactor;
            config.toneSpacing = s.toneSpacing;
            config.hitParadeCount = s.hitParadeCount;
            tools::ChannelSettings channel;
            channel.snrDb = p.snr;
            channel.seed = 1000u + static_cast<unsigned>(p.setup * 100 + (p.snr - kLowestSnr));
            // The last character waits for a following symbol that never comes.
            const std::string decoded = decodeSignal(tools::applyChannel(clean[static_cast<std::size_t>(p.setup)], channel), config);
            p.errorRate = tools::characterErrorRate(std::string_view(text).substr(0, text.size() - 1), decoded);
            std::lock_guard lock(progress);
            std::fprintf(stderr, "%-22s %4d dB  CER %.4f\n", s.name, p.snr, p.errorRate);
        }
    };
    std::vector<std::thread> threads;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    FILE* csv = std::fopen(argv[1], "w");
    if (!csv) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(csv, "setup,baud,spacing,hits,snr_db,characters,cer\n");
    for (const Point& p : points)
        std::fprintf(csv, "%d,%s,%d,%d,%d,%zu,%.5f\n", p.setup, kSetups[p.setup].baud, kSetups[p.setup].toneSpacing,
                     kSetups[p.setup].hitParadeCount, p.snr,
                     text.size() - 1, p.errorRate);
    std::fclose(csv);

    std::printf("| setup | SNR at 10 %% CER (dB) | SNR at 1 %% CER (dB) |\n|---|---|---|\n");
    for (int setup = 0; setup < static_cast<int>(std::size(kSetups)); ++setup)
        std::printf("| %s | %s | %s |\n", kSetups[setup].name, snrAt(points, setup, 0.10).c_str(),
                    snrAt(points, setup, 0.01).c_str());
    return 0;
}
