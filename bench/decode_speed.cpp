// How fast the receivers run: one hour of signal at -20 dB through the whole
// receiver (receiver:0 the standard one, receiver:1 the deep one, receiver:2
// the deep one with the band filled beside it for the display, as the
// desktop program runs it), timed as
// real time over the process's CPU time, which stays fair on a shared,
// loaded machine. Also counts heap allocations made while decoding (there
// should be none per block) and reports the peak memory of the process.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/allocation_count.h"
#include "bench/english_text.h"
#include "modem/receiver.h"
#include "modem/whole_signal.h"
#include "tools/test_channel.h"

namespace verevav {
namespace {

class Counter final : public ReceiverListener {
public:
    long characters = 0;
    void onDecodedCharacter(const Receiver&, unsigned char) override { ++characters; }
};

const std::vector<float>& oneHourOfNoisySignal() {
    static const std::vector<float> signal = [] {
        ModemConfig config;
        std::vector<float> clean;
        const std::string text = bench::mixedEnglish(2000);
        while (clean.size() < 3600u * 8000u) {
            const std::vector<float> piece = renderTransmission(text, config);
            clean.insert(clean.end(), piece.begin(), piece.end());
        }
        clean.resize(3600u * 8000u);
        tools::ChannelSettings channel;
        channel.snrDb = -20;
        channel.seed = 2026;
        return tools::applyChannel(clean, channel);
    }();
    return signal;
}

void DecodeOneHour(benchmark::State& state) {
    const std::vector<float>& signal = oneHourOfNoisySignal();
    ModemConfig config;
    config.receiver = state.range(0) >= 1 ? ReceiverKind::Deep : ReceiverKind::Standard;
    long allocationsWhileDecoding = 0;
    long characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rx = std::make_unique<Receiver>();
        rx->bandShown = state.range(0) == 2;
        Counter counter;
        state.ResumeTiming();
        const long before = allocationCount.load();
        // In audio-buffer-sized pieces, as the program feeds it.
        for (std::size_t i = 0; i < signal.size(); i += 256)
            receiveSamples(*rx, config, counter,
                           std::span<const float>(signal).subspan(i, std::min<std::size_t>(256, signal.size() - i)));
        allocationsWhileDecoding = allocationCount.load() - before;
        characters = counter.characters;
    }
    const double audioSeconds = static_cast<double>(signal.size()) / 8000.0;
    state.counters["realtime_factor"] = benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    state.counters["allocations"] = static_cast<double>(allocationsWhileDecoding);
    state.counters["characters"] = static_cast<double>(characters);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(DecodeOneHour)->ArgName("receiver")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// One receive block on its own: the cost that every 0.128 s of audio adds.
void ReceiveOneBlock(benchmark::State& state) {
    const std::vector<float>& signal = oneHourOfNoisySignal();
    const ModemConfig config;
    Counter counter;
    auto rx = std::make_unique<Receiver>();
    std::size_t position = 0;
    for (auto _ : state) {
        receiveSamples(*rx, config, counter,
                       std::span<const float>(signal).subspan(position, kBlockSize));
        position = (position + kBlockSize) % (signal.size() - kBlockSize);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReceiveOneBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace verevav

BENCHMARK_MAIN();
