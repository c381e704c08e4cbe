#include "modem/deep_clock.h"

#include <algorithm>
#include <cmath>

namespace verevav {
namespace {

// Weight of the newest symbol in the folded average: about 16 symbols.
constexpr double kFoldAveraging = 1.0 / 16;

}  // namespace

double singleToneFit(const ToneEnergies& energies) {
    double sum = 0.0, best = 0.0;
    for (double e : energies) {
        sum += e;
        best = std::max(best, e);
    }
    return sum > 0.0 ? best * kToneCount / sum : 0.0;
}

void SymbolClock::reset() {
    fold_.fill(0.0);
    count_ = 0;
    nextDecision_ = kSubBlocksPerSymbol;
}

double SymbolClock::boundary() const {
    const auto peak = std::max_element(fold_.begin(), fold_.end());
    const int i = static_cast<int>(peak - fold_.begin());
    const double a = fold_[static_cast<std::size_t>((i + kSubBlocksPerSymbol - 1) % kSubBlocksPerSymbol)];
    const double b = *peak;
    const double c = fold_[static_cast<std::size_t>((i + 1) % kSubBlocksPerSymbol)];
    const double denominator = a - 2 * b + c;
    const double fraction = denominator < 0.0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    return std::fmod(i + fraction + kSubBlocksPerSymbol, kSubBlocksPerSymbol);
}

bool SymbolClock::push(double fit) {
    const int phase = static_cast<int>(count_ % kSubBlocksPerSymbol);
    double& f = fold_[static_cast<std::size_t>(phase)];
    // The first symbols count fully, so that the clock is found quickly.
    const double weight = std::max(kFoldAveraging, 1.0 / static_cast<double>(count_ / kSubBlocksPerSymbol + 1));
    f += (fit - f) * weight;
    const std::int64_t now = count_++;
    if (now < nextDecision_) return false;
    // The next decision: one period on, moved to the boundary as it stands now.
    const std::int64_t plain = now + kSubBlocksPerSymbol;
    const int target = static_cast<int>(std::lround(boundary())) % kSubBlocksPerSymbol;
    int shift = target - static_cast<int>(plain % kSubBlocksPerSymbol);
    if (shift >= kSubBlocksPerSymbol / 2) shift -= kSubBlocksPerSymbol;
    if (shift < -kSubBlocksPerSymbol / 2) shift += kSubBlocksPerSymbol;
    nextDecision_ = plain + shift;
    return true;
}

}  // namespace verevav
