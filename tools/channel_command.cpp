// verevav-modem channel: noise, frequency offset and clock drift, repeatably.

#include <cstdio>

#include "tools/cli_options.h"
#include "tools/commands.h"
#include "tools/test_channel.h"
#include "tools/wav_file.h"

namespace verevav::tools {
namespace {

constexpr const char* kHelp =
    "usage: verevav-modem channel --snr DB [--offset HZ] [--drift PPM] [--seed N] IN.wav -o OUT.wav\n"
    "\n"
    "The test channel. Writes IN.wav (left channel, at 8000 Hz) as received through:\n"
    "  --drift   the sender's sample clock fast by PPM parts per million (slow if negative)\n"
    "  --offset  a constant frequency offset of HZ (single sideband: every frequency moves)\n"
    "  --snr     white Gaussian noise: signal power over the noise power in 2500 Hz, in dB.\n"
    "            Signal power is the mean square of all samples of IN.wav, silence included.\n"
    "  --seed    noise seed (default 1); the same seed gives the same output\n"
    "Output: mono 32-bit float WAV at 8000 Hz. IN.wav or OUT.wav may be - for standard input or output.\n";

}  // namespace

int runChannel(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--snr", "--offset", "--drift", "--seed", "-o"}, {"--help", "-h"});
    if (line.has("--help") || line.has("-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!line.has("--snr")) throw UsageError("channel needs --snr DB");
    if (!line.has("-o")) throw UsageError("channel needs -o OUT.wav");
    if (line.positional.size() != 1) throw UsageError("channel needs exactly one input file");

    ChannelSettings settings;
    settings.snrDb = line.number("--snr", 0.0);
    settings.offsetHz = line.number("--offset", 0.0);
    settings.driftPpm = line.number("--drift", 0.0);
    const long long seed = line.integer("--seed", 1);
    if (seed < 0) throw UsageError("--seed needs a whole number of 0 or more");
    settings.seed = static_cast<std::uint64_t>(seed);
    if (settings.snrDb < -200 || settings.snrDb > 200) throw UsageError("--snr is out of range (-200 to 200 dB)");
    if (settings.offsetHz <= -4000 || settings.offsetHz >= 4000) throw UsageError("--offset must lie within +-4000 Hz");

    const std::vector<float> input = readWavLeft(line.positional.front());
    const std::vector<float> output = applyChannel(input, settings);
    WavWriter writer(line.value("-o", ""));
    writer.write(output);
    writer.close();
    return 0;
}

}  // namespace verevav::tools
