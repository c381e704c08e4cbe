// verevav-modem decode: the receiver run over a WAV file.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "modem/deep_speed_search.h"
#include "modem/receiver.h"
#include "modem/whole_signal.h"
#include "state/memory_text_area.h"
#include "station/screen_text.h"
#include "tools/cli_options.h"
#include "tools/commands.h"
#include "tools/wav_file.h"

namespace verevav::tools {
namespace {

constexpr const char* kHelp =
    "usage: verevav-modem decode [--receiver standard|deep] [--baud 1|0.5|0.25|auto] [--spacing 3|4]\n"
    "                            [--prior on|off] [--spread auto|off]\n"
    "                            [--agc off|fast|slow] [--averaging fast|slow] [--hits 3|6]\n"
    "                            [--squelch ROW] [--screen] [--verbose] IN.wav\n"
    "\n"
    "Runs the receiver over IN.wav (- for standard input; 16-bit PCM or 32-bit float, mono\n"
    "or stereo: the left channel; other sample rates are converted to 8000 Hz) and writes\n"
    "to standard output every decoded character, in order, whether or not the squelch is\n"
    "open. After the file the receiver listens to 4.6 s of silence (the deep receiver, which\n"
    "decides each symbol two symbols late, at least three and a half symbols), so that the\n"
    "last tones are decoded too.\n"
    "  --receiver  standard (default), which follows the strongest bin, or deep, which\n"
    "              integrates whole symbols and decodes several dB further into the noise\n"
    "  --baud      the sender's speed, which the deep receiver must know: 1, 0.5 (default)\n"
    "              or 0.25; the standard receiver needs no speed. auto, for the deep receiver,\n"
    "              finds the speed and, unless --spacing is given, the spacing from the signal\n"
    "              (a clear signal in 13 to 55 s, one near the limit of decoding mostly\n"
    "              within a minute, now and then two or three, never over 240 s), says\n"
    "              on standard error what it found and after how many seconds, and\n"
    "              decodes from the start; the standard receiver decodes at once\n"
    "  --spacing   FFT bins between tones: 3 (default) or 4\n"
    "  --prior     on (default): the deep receiver favours the characters operators type\n"
    "              most, which reads plain text deeper into the noise; off: every\n"
    "              character alike\n"
    "  --spread    auto (default): through fading that changes the tones within a symbol,\n"
    "              the deep receiver measures how fast and gathers each tone wider to\n"
    "              match; off: it always integrates the whole symbol\n"
    "  --agc       gain control of the standard receiver: off, fast (default) or slow\n"
    "  --averaging spectral averaging: fast (default) or slow\n"
    "  --hits      repeats before a tone counts: 3 (default) or 6\n"
    "  --squelch   squelch threshold row for --screen (default 440; smaller is stricter)\n"
    "  --screen    write only what the monitor screen shows: squelch applied, no backspace\n"
    "  --verbose   one line per decoded character instead:\n"
    "              seconds, accepted bin, symbol, character code, snr (dB), squelch level\n";

// Writes raw bytes of the monitor screen to standard output.
class StdoutScreen final : public TextArea {
public:
    // The colour is ignored; the text bytes go to standard output unchanged.
    void append(std::string_view text, Rgb) override { std::fwrite(text.data(), 1, text.size(), stdout); }
};


// Every decoded character, one line per character, or what the monitor
// screen of a station in Active mode would show.
class DecodedOutput final : public ReceiverListener {
public:
    enum class Form { Characters, Verbose, Screen };
    DecodedOutput(Form form, const ModemConfig& config) : form_(form), config_(config) {}
    void onDecodedCharacter(const Receiver& rx, unsigned char c) override {
        switch (form_) {
            case Form::Characters: std::fputc(c, stdout); break;
            case Form::Verbose:
                // Seconds are samples received divided by 8000; for example, 12000 samples print
                // as 1.500.
                std::printf("%.3f %d %d %d %.2f %d\n", static_cast<double>(rx.samplesReceived) / 8000.0,
                            rx.decoder.acceptedBin, rx.decoder.previousSymbol, c, static_cast<double>(rx.decoder.snr),
                            rx.decoder.squelchLevel);
                break;
            // The squelch level comes from the receiver and config_ at each character, so
            // --squelch acts only in this form.
            case Form::Screen: showDecodedCharacter(nowhere_, monitor_, flags_, squelchOf(rx, config_), c); break;
        }
    }

private:
    Form form_;
    // This holds a reference: runDecode declares config before the output, and the speed and
    // spacing that the auto search stores into config later are seen here.
    const ModemConfig& config_;
    ShellFlags flags_;  // Active mode, as at program start
    StdoutScreen monitor_;
    NullTextArea nowhere_;
};

// Any name other than "off" or "slow" gives Fast; choice has already limited the name to three
// words.
AgcMode agcModeFor(const std::string& name) {
    if (name == "off") return AgcMode::Off;
    if (name == "slow") return AgcMode::Slow;
    return AgcMode::Fast;
}

}  // namespace

int runDecode(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--receiver", "--baud", "--spacing", "--agc", "--averaging", "--hits", "--squelch", "--prior", "--spread"},
                                              {"--screen", "--verbose", "--help", "-h"});
    if (line.has("--help") || line.has("-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (line.positional.size() != 1) throw UsageError("decode needs exactly one input file");
    // Both flags would pick an output form, and only one can be used.
    if (line.has("--screen") && line.has("--verbose")) throw UsageError("choose --screen or --verbose, not both");

    ModemConfig config;
    config.receiver = line.choice("--receiver", "standard", {"standard", "deep"}) == "deep" ? ReceiverKind::Deep
                                                                                            : ReceiverKind::Standard;
    const std::string baud = line.choice("--baud", "0.5", {"1", "0.5", "0.25", "auto"});
    // "1" gives factor 1, "0.25" gives 4, and "0.5" or "auto" give 2. For the deep receiver, auto
    // keeps 2 only until the search replaces it; the standard receiver keeps 2.
    config.symbolLengthFactor = baud == "1" ? 1.0f : baud == "0.25" ? 4.0f : 2.0f;
    // stoi cannot fail here, because choice allows only "3" or "4".
    config.toneSpacing = std::stoi(line.choice("--spacing", "3", {"3", "4"}));
    config.characterPrior = line.choice("--prior", "on", {"on", "off"}) == "on";
    config.spreadGathering = line.choice("--spread", "auto", {"auto", "off"}) == "auto";
    config.agcMode = agcModeFor(line.choice("--agc", "fast", {"off", "fast", "slow"}));
    config.averagingFast = line.choice("--averaging", "fast", {"fast", "slow"}) == "fast";
    config.hitParadeCount = std::stoi(line.choice("--hits", "3", {"3", "6"}));
    const long long squelch = line.integer("--squelch", 440);
    // The range check keeps the cast to int below from wrapping.
    if (squelch < -100000 || squelch > 100000) throw UsageError("--squelch is out of range");
    config.squelchThreshold = static_cast<int>(squelch);

    const std::string& path = line.positional.front();
    WavSource source(path);
    if (source.resampling())
        std::fprintf(stderr, "%s: converting %d Hz to 8000 Hz\n", path.c_str(), source.fileSampleRate());

    // --screen and --verbose cannot both be set (checked above); with neither, each character is
    // written raw.
    const auto form = line.has("--screen")    ? DecodedOutput::Form::Screen
                      : line.has("--verbose") ? DecodedOutput::Form::Verbose
                                              : DecodedOutput::Form::Characters;
    DecodedOutput output(form, config);
    auto rx = std::make_unique<Receiver>();
    // 8192 samples is just over a second of audio at 8000 Hz.
    std::vector<float> chunk(8192);
    // auto searches only with the deep receiver; with the standard receiver it decodes at once.
    if (baud == "auto" && config.receiver == ReceiverKind::Deep) {
        // Listen until the speed is known, keeping what was heard, then decode it from the start.
        auto search = std::make_unique<SpeedSearch>(line.has("--spacing") ? config.toneSpacing : 0);
        std::vector<float> heard;
        while (!search->decided()) {
            const std::size_t got = source.read(chunk);
            // The file can end before the search decides; choice() is then a guess, reported as
            // such below.
            if (got == 0) break;
            for (std::size_t i = 0; i < got; ++i) search->push(chunk[i]);
            // Every chunk the search read, including the part after the decision point, is kept,
            // so the receiver later gets each sample exactly once.
            heard.insert(heard.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        }
        const SpeedChoice found = search->choice();
        config.symbolLengthFactor = found.symbolLengthFactor;
        config.toneSpacing = found.toneSpacing;
        // The factor is turned back into the baud text of --baud for the message.
        const char* speed = found.symbolLengthFactor == 1.0f ? "1" : found.symbolLengthFactor == 4.0f ? "0.25" : "0.5";
        if (search->decided())
            std::fprintf(stderr, "speed %s baud, spacing %d, found after %.0f s\n", speed, found.toneSpacing,
                         static_cast<double>(search->decidedAt()) / 8000.0);
        else
            std::fprintf(stderr, "speed %s baud, spacing %d, a guess: the signal ended after %.0f s, before the search was sure\n",
                         speed, found.toneSpacing, static_cast<double>(search->samples()) / 8000.0);
        // The receiver starts from the first sample of the file; the loop below then carries on
        // with what the search did not read.
        receiveSamples(*rx, config, output, std::span<const float>(heard));
    }
    // The loop ends when read returns 0 at the end of the file.
    while (const std::size_t got = source.read(chunk))
        receiveSamples(*rx, config, output, std::span<const float>(chunk).first(got));
    // The zeroed chunk is reused as silence for the listening tail.
    std::fill(chunk.begin(), chunk.end(), 0.0f);
    const std::size_t listening = listeningTail(config);
    // The tail is fed in chunk-sized pieces with a shorter last piece: a 36800-sample tail goes in
    // as four pieces of 8192 and one of 4032.
    for (std::size_t tail = 0; tail < listening; tail += chunk.size())
        receiveSamples(*rx, config, output, std::span<const float>(chunk).first(std::min(chunk.size(), listening - tail)));
    // Characters are written with fputc or printf, so they are flushed before the exit code is
    // returned.
    std::fflush(stdout);
    return 0;
}

}  // namespace verevav::tools
