// verevav-modem encode: text to the exact on-air audio of the transmitter.

#include <cstdio>
#include <iostream>
#include <iterator>

#include "modem/whole_signal.h"
#include "station/call_frame.h"
#include "tools/cli_options.h"
#include "tools/commands.h"
#include "tools/wav_file.h"

namespace verevav::tools {
namespace {

constexpr const char* kHelp =
    "usage: verevav-modem encode [--baud 1|0.5|0.25] [--spacing 3|4] [--call CALLSIGN]\n"
    "                            [--text TEXT] -o OUT.wav\n"
    "\n"
    "Turns text (from --text, or else standard input, as Windows-1252 bytes) into the\n"
    "transmitter's audio: mono 32-bit float WAV at 8000 Hz, from a fresh transmitter\n"
    "up to the symbol boundary at which the text is used up.\n"
    "  --baud      symbol rate: 1, 0.5 (default) or 0.25\n"
    "  --spacing   FFT bins between tones: 3 (default) or 4\n"
    "  --call      frame the text as an Active station with this callsign does:\n"
    "              blank, line feed, CALLSIGN, ':', two CRC-8 digits, the text, end mark\n"
    "  -o          the WAV file to write (- for standard output)\n";

// "0.5" and any other text give 2; choice has already limited the text to the three speeds.
float symbolLengthFactorFor(const std::string& baud) {
    if (baud == "1") return 1.0f;
    if (baud == "0.25") return 4.0f;
    return 2.0f;
}

}  // namespace

int runEncode(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--baud", "--spacing", "--call", "--text", "-o"}, {"--help", "-h"});
    if (line.has("--help") || line.has("-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // A stray word is refused rather than ignored, because the text comes only from --text or
    // standard input.
    if (!line.positional.empty()) throw UsageError("encode takes no file arguments; use --text or standard input");
    if (!line.has("-o")) throw UsageError("encode needs -o OUT.wav");

    ModemConfig config;
    config.symbolLengthFactor = symbolLengthFactorFor(line.choice("--baud", "0.5", {"1", "0.5", "0.25"}));
    config.toneSpacing = std::stoi(line.choice("--spacing", "3", {"3", "4"}));

    std::string text;
    if (line.has("--text")) {
        text = line.value("--text", "");
    } else {
        // Without --text, standard input is read byte by byte to its end, line breaks included.
        std::cin >> std::noskipws;
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    if (line.has("--call")) {
        const std::string call = line.value("--call", "");
        // An empty --call= value is refused here, as is one longer than 79 characters.
        if (call.empty() || call.size() > 79) throw UsageError("--call needs a callsign of 1 to 79 characters");
        // The framing wraps the text from either source, after it has been read in full.
        text = framedText(text, call, /*activeMode=*/true, /*suppressCallsign=*/true);
    }

    WavWriter writer(line.value("-o", ""));
    // renderTransmission hands over the audio in pieces, and each piece is written to the file as
    // it comes.
    renderTransmission(text, config, [&](std::span<const float> piece) { writer.write(piece); });
    // close is called explicitly so that a failure to finish the file ends this command before it
    // returns 0.
    writer.close();
    return 0;
}

}  // namespace verevav::tools
