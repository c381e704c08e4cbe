// verevav-modem channel: noise, frequency offset and clock drift, repeatably.

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tools/cli_options.h"
#include "tools/commands.h"
#include "tools/test_channel.h"
#include "tools/wav_file.h"

namespace verevav::tools {
namespace {

constexpr const char* kHelp =
    "usage: verevav-modem channel --snr DB [--fading good|moderate|poor] [--offset HZ] [--drift PPM]\n"
    "                             [--seed N] IN.wav -o OUT.wav\n"
    "\n"
    "The test channel. Writes IN.wav (left channel, at 8000 Hz) as received through:\n"
    "  --drift   the sender's sample clock fast by PPM parts per million (slow if negative)\n"
    "  --fading  two equal Rayleigh-fading paths with Gaussian Doppler spectra, the second\n"
    "            delayed: good 0.5 ms and 0.1 Hz spread, moderate 1 ms and 0.5 Hz, poor 2 ms\n"
    "            and 1 Hz (default: none)\n"
    "  --offset  a constant frequency offset of HZ (single sideband: every frequency moves)\n"
    "  --snr     white Gaussian noise: signal power over the noise power in 2500 Hz, in dB.\n"
    "            Signal power is the mean square of all samples of IN.wav, silence included.\n"
    "  --seed    noise and fading seed (default 1); the same seed gives the same output\n"
    "Output: mono 32-bit float WAV at 8000 Hz. IN.wav or OUT.wav may be - for standard input or output;\n"
    "an input from a pipe is kept in a temporary file, as the noise follows the power of all of it.\n";

// Whether the input can be opened a second time as it was: a regular file
// that the output will not overwrite.
bool readableTwice(const std::string& in, const std::string& out) {
    struct stat input {}, output {};
    if (in == "-" || ::stat(in.c_str(), &input) != 0 || !S_ISREG(input.st_mode)) return false;
    return out == "-" || ::stat(out.c_str(), &output) != 0 || input.st_dev != output.st_dev || input.st_ino != output.st_ino;
}

// The input at 8000 Hz, read twice: first to measure its power, on which the
// noise level depends, then to pass it through the channel. A file is simply
// opened again; standard input and pipes, which cannot be read again, and a
// file about to be overwritten by the output are kept in a temporary file
// meanwhile.
class TwiceReadInput {
public:
    TwiceReadInput(std::string path, bool keep) : path_(std::move(path)) {
        if (keep && !(spool_ = std::tmpfile())) throw std::runtime_error("cannot make a temporary file");
    }
    ~TwiceReadInput() {
        if (spool_) std::fclose(spool_);
    }
    TwiceReadInput(const TwiceReadInput&) = delete;
    TwiceReadInput& operator=(const TwiceReadInput&) = delete;

    // The mean square of every sample (the first reading). A sample that is
    // not a number, or infinite, is refused: no noise level follows from it.
    double measurePower() {
        WavSource source(path_);
        if (source.resampling())
            std::fprintf(stderr, "%s: converting %d Hz to 8000 Hz\n", path_.c_str(), source.fileSampleRate());
        double sum = 0.0;
        std::uint64_t count = 0;
        while (const std::size_t got = source.read(chunk_)) {
            for (std::size_t i = 0; i < got; ++i) {
                if (!std::isfinite(chunk_[i])) {
                    char at[48];
                    std::snprintf(at, sizeof at, "%.3f", static_cast<double>(count + i) / kSampleRate);
                    throw UsageError(shownName() + ": a sample at " + at + " s is not a finite number (infinite or NaN)");
                }
                sum += static_cast<double>(chunk_[i]) * chunk_[i];
            }
            count += got;
            if (spool_ && std::fwrite(chunk_.data(), sizeof(float), got, spool_) != got)
                throw std::runtime_error("cannot write a temporary file");
        }
        if (spool_ && (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0))
            throw std::runtime_error("cannot write a temporary file");
        return count ? sum / static_cast<double>(count) : 0.0;
    }

    // The second reading, piece by piece: each piece to use, till an empty one.
    template <typename Use>
    void replay(Use use) {
        if (spool_) {
            while (const std::size_t got = std::fread(chunk_.data(), sizeof(float), chunk_.size(), spool_))
                use(std::span<const float>(chunk_).first(got));
            if (std::ferror(spool_)) throw std::runtime_error("cannot read a temporary file");
            return;
        }
        WavSource source(path_);
        while (const std::size_t got = source.read(chunk_)) use(std::span<const float>(chunk_).first(got));
    }

private:
    std::string shownName() const { return path_ == "-" ? "standard input" : path_; }

    std::string path_;
    std::FILE* spool_ = nullptr;
    std::vector<float> chunk_ = std::vector<float>(8192);
};

}  // namespace

int runChannel(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--snr", "--fading", "--offset", "--drift", "--seed", "-o"}, {"--help", "-h"});
    if (line.has("--help") || line.has("-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!line.has("--snr")) throw UsageError("channel needs --snr DB");
    if (!line.has("-o")) throw UsageError("channel needs -o OUT.wav");
    if (line.positional.size() != 1) throw UsageError("channel needs exactly one input file");

    ChannelSettings settings;
    settings.snrDb = line.number("--snr", 0.0);
    const std::string fading = line.choice("--fading", "none", {"none", "good", "moderate", "poor"});
    settings.fading = fading == "good"       ? FadingProfile::Good
                      : fading == "moderate" ? FadingProfile::Moderate
                      : fading == "poor"     ? FadingProfile::Poor
                                             : FadingProfile::None;
    settings.offsetHz = line.number("--offset", 0.0);
    settings.driftPpm = line.number("--drift", 0.0);
    const long long seed = line.integer("--seed", 1);
    if (seed < 0) throw UsageError("--seed needs a whole number of 0 or more");
    settings.seed = static_cast<std::uint64_t>(seed);
    if (settings.snrDb < -200 || settings.snrDb > 200) throw UsageError("--snr is out of range (-200 to 200 dB)");
    if (settings.offsetHz <= -4000 || settings.offsetHz >= 4000) throw UsageError("--offset must lie within +-4000 Hz");

    const std::string& path = line.positional.front();
    const std::string outPath = line.value("-o", "");
    TwiceReadInput input(path, !readableTwice(path, outPath));
    ChannelStream channel(settings, input.measurePower());
    WavWriter writer(outPath);
    const auto write = [&writer](std::span<const float> piece) { writer.write(piece); };
    input.replay([&](std::span<const float> piece) { channel.process(piece, write); });
    channel.finish(write);
    writer.close();
    return 0;
}

}  // namespace verevav::tools
