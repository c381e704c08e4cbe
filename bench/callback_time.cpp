// How long one sound callback takes on real streams: both streams run for a
// while on a private sound server (a null sink whose monitor is the input),
// the transmit ring kept topped up with a tone and the received ring drained
// as the station's pump does, and the watchdog looked at twice a second.
// Prints the median, the 99.9th percentile and the worst callback of each
// stream against the buffer period, the calls the library flagged, and how
// often a stream had to be restarted.
//
//   verevav_bench_callback [--seconds S] [--frames N] [--latency MS]
//
// --frames 0 lets the library choose the buffer size.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/sound/portaudio_streams.h"
#include "tests/app/sound_server.h"

using namespace verevav;
using namespace std::chrono_literals;

namespace {

void print(const char* name, const CallbackSummary& s) {
    std::printf("%-9s calls %7lld  largest buffer %4lld frames (%.2f ms)  median %6.1f us  p99.9 %7.1f us  "
                "worst %8.1f us  flagged %lld\n",
                name, static_cast<long long>(s.calls), static_cast<long long>(s.mostFrames), static_cast<double>(s.mostFrames) / 8.0,
                static_cast<double>(s.medianNs) / 1e3, static_cast<double>(s.p999Ns) / 1e3,
                static_cast<double>(s.worstNs) / 1e3, static_cast<long long>(s.troubled));
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    SoundOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--frames")) options.framesPerBuffer = std::strtoul(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--latency")) options.suggestedLatency = std::atof(argv[i + 1]) / 1000.0;
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--frames N] [--latency MS]\n", argv[0]);
            return 2;
        }
    }

    testing::SoundServer server;
    if (!testing::SoundServer::installed() || !server.start({"cable"})) {
        std::fprintf(stderr, "no sound server: %s\n", server.error().c_str());
        return 1;
    }
    AudioRings rings;
    PortAudioStreams streams(rings, 0, 0, options);
    streams.startReceive();
    streams.stopReceive();
    streams.startTransmit();
    streams.stopTransmit();
    streams.startReceive();
    streams.startTransmit();
    if (auto error = streams.takeError()) {
        std::fprintf(stderr, "%s: %s\n", error->caption.c_str(), error->text.c_str());
        return 1;
    }

    std::vector<float> block(1200);
    float drained[512];
    std::int64_t phase = 0;
    const auto start = std::chrono::steady_clock::now();
    auto nextWatch = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
        const std::size_t room = 1200 - std::min<std::size_t>(1200, rings.toPlay.size());
        for (std::size_t i = 0; i < room; ++i, ++phase)
            block[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1500.0 * static_cast<double>(phase) / 8000.0));
        rings.framesPushed += static_cast<std::int64_t>(rings.toPlay.push(std::span<const float>(block.data(), room)));
        while (rings.received.pop(drained) > 0) {}
        if (std::chrono::steady_clock::now() >= nextWatch) {
            streams.watch();
            nextWatch += 500ms;
        }
        std::this_thread::sleep_for(10ms);
    }

    const double period = options.framesPerBuffer ? static_cast<double>(options.framesPerBuffer) / 8.0 : 0.0;
    std::printf("%.0f s, frames per buffer %lu%s, suggested latency %.0f ms, output latency %d frames\n", seconds,
                options.framesPerBuffer, options.framesPerBuffer ? "" : " (the library's choice)",
                options.suggestedLatency * 1e3, streams.outputLatencyFrames());
    if (period > 0) std::printf("buffer period %.2f ms\n", period);
    print("receive", streams.callbackTimes(StreamKind::Receive).summary());
    print("transmit", streams.callbackTimes(StreamKind::Transmit).summary());
    std::printf("restarts %d  silent frames %lld  lost frames %lld\n", streams.restarts(),
                static_cast<long long>(rings.framesSilent.load()), static_cast<long long>(rings.framesLost.load()));
    streams.close();
    return 0;
}
