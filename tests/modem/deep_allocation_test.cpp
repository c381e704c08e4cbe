// The deep receiver allocates nothing once it runs: after its first symbol,
// minutes of noisy signal at each speed pass through it without a single
// heap allocation. A program of its own, since it replaces the global
// operator new to count.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/allocation_count.h"
#include "modem/deep_receiver.h"
#include "modem/whole_signal.h"
#include "tools/test_channel.h"

namespace verevav {
namespace {

TEST(DeepReceiverAllocations, NoneAfterTheFirstSymbol) {
    const std::string text = "CQ CQ de G4XYZ: the deep receiver at work, 73 and good DX to all! ";
    struct Case { float factor; int spacing; };
    for (const Case c : {Case{1.0f, 3}, Case{2.0f, 4}, Case{4.0f, 3}}) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.toneSpacing = c.spacing;
        config.receiver = ReceiverKind::Deep;
        const long beforeSignal = allocationCount.load();
        std::vector<float> clean;
        // Over three minutes, so that the offset estimate revises itself many times.
        while (clean.size() < 200u * 8000u) {
            const std::vector<float> piece = renderTransmission(text, config);
            clean.insert(clean.end(), piece.begin(), piece.end());
        }
        tools::ChannelSettings channel;
        channel.snrDb = -15;
        channel.offsetHz = 1.1;
        const std::vector<float> received = tools::applyChannel(clean, channel);
        ASSERT_GT(allocationCount.load(), beforeSignal) << "the counting operator new is not in use";

        auto rx = std::make_unique<DeepReceiver>();
        const std::size_t firstSymbol = static_cast<std::size_t>(8192 * c.factor);
        std::size_t i = 0;
        for (; i < firstSymbol; ++i) pushDeepSample(*rx, config, received[i]);
        int characters = 0;
        const long before = allocationCount.load();
        for (; i < received.size(); ++i)
            if (pushDeepSample(*rx, config, received[i])) {
                characters += rx->pendingCount;
                rx->pendingCount = 0;
            }
        const long made = allocationCount.load() - before;
        EXPECT_EQ(made, 0) << "factor " << c.factor;
        EXPECT_GT(characters, 20) << "factor " << c.factor << ": the signal did not go through the whole receiver";
    }
}

}  // namespace
}  // namespace verevav
