#include "modem/receiver_front_end.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace verevav {
namespace {

constexpr float kAgcTarget = 0.29f;
constexpr double kSmallestPeak = 0.0006;
constexpr float kHistoryScale = 4.0f;

// A sample that is not a number, or far beyond any audio level, enters as
// silence. Let in, it would stick for good: a NaN in the smoothed spectrum,
// an infinite or enormous peak in the gain control.
float usableSample(float x) { return std::fabs(x) <= kLargestAudioSample ? x : 0.0f; }

// The window with the constants the stations have always used (6.2832 and
// 12.5664 rather than 2*pi and 4*pi, over 16384 rather than 16383).
const std::array<double, kFftSize>& blackmanWindow() {
    static const auto window = [] {
        std::array<double, kFftSize> w{};
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double n = static_cast<double>(i);
            w[i] = 0.42 - 0.5 * std::cos(6.2832 * n / 16384) + 0.08 * std::cos(12.5664 * n / 16384);
        }
        return w;
    }();
    return window;
}

void levelBlock(ReceiverFrontEnd& fe, AgcMode mode, double decay) {
    const int hold = mode == AgcMode::Slow ? 6 : 1;
    for (float& x : fe.block) {
        const float a = std::fabs(x);
        if (a > fe.agcPeak) {
            fe.agcPeak = (9 * fe.agcPeak + a) / 10;
            fe.agcHold = hold;
        }
        x = static_cast<float>(x * kAgcTarget / std::max(static_cast<double>(fe.agcPeak), kSmallestPeak));
        if (fe.agcHold == 0) fe.agcPeak = static_cast<float>(fe.agcPeak * decay);
        if (fe.agcHold > 0) --fe.agcHold;
    }
}

// The newest block replaces the oldest in the ring.
void storeInHistory(ReceiverFrontEnd& fe) {
    float* slot = fe.history.data() + fe.historyOldest * kBlockSize;
    for (std::size_t i = 0; i < fe.block.size(); ++i) slot[i] = fe.block[i] * kHistoryScale;
    fe.historyOldest = (fe.historyOldest + 1) % kHistoryBlocks;
}

// The frame is the 16 oldest blocks, read from the oldest sample; the two
// newest blocks are not yet in it.
void windowFrame(ReceiverFrontEnd& fe) {
    const auto& w = blackmanWindow();
    float* frame = fe.fft.input();
    const float* h = fe.history.data();
    const int start = fe.historyOldest * kBlockSize;
    const int firstPart = std::min(kFftSize, kHistorySize - start);
    for (int i = 0; i < firstPart; ++i) frame[i] = static_cast<float>(w[static_cast<std::size_t>(i)] * h[start + i]);
    for (int i = firstPart; i < kFftSize; ++i) frame[i] = static_cast<float>(w[static_cast<std::size_t>(i)] * h[i - firstPart]);
}

}  // namespace

double agcDecay(AgcMode mode) {
    switch (mode) {
        case AgcMode::Fast: return 0.9995;
        case AgcMode::Slow: return 0.9999;
        case AgcMode::Off: break;
    }
    return 1.0;
}

bool pushReceivedSample(ReceiverFrontEnd& fe, AgcMode mode, double decay, float sample) {
    fe.block[static_cast<std::size_t>(fe.blockFill++)] = usableSample(sample);
    if (fe.blockFill < kBlockSize) return false;
    fe.blockFill = 0;
    if (mode != AgcMode::Off) levelBlock(fe, mode, decay);
    storeInHistory(fe);
    windowFrame(fe);
    fe.fft.execute();
    return true;
}

}  // namespace verevav
