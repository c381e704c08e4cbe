// verevav-modem picture-encode and picture-decode: the picture transmitter
// and receiver without windows.

#include <cstdio>
#include <vector>

#include "picture/picture_receiver.h"
#include "picture/picture_transmitter.h"
#include "tools/cli_options.h"
#include "tools/commands.h"
#include "tools/picture_files.h"
#include "tools/wav_file.h"

namespace verevav::tools {
namespace {

constexpr const char* kEncodeHelp =
    "usage: verevav-modem picture-encode --mode S|L|V|F IN -o OUT.wav\n"
    "\n"
    "Sends the picture IN (PNG, JPEG, BMP or GIF, stretched to 640 x 480) as the picture\n"
    "tone alone, from a freshly started transmitter, up to the start of its last line as\n"
    "the send window ends it: mono 32-bit float WAV at 8000 Hz.\n"
    "  --mode  S Lo-res (71 s), L Hi-res (287 s), V HD (1150 s), F KAP-FAX grey (383 s)\n"
    "  -o      the WAV file to write (- for standard output)\n";

constexpr const char* kDecodeHelp =
    "usage: verevav-modem picture-decode --mode S|L|V|F [--phase N] [--slant N] IN.wav -o OUT.png\n"
    "\n"
    "Captures a picture from the first sample of IN.wav (- for standard input) to its end,\n"
    "as the receive window does, and writes it as PNG at the receiver's size for the mode\n"
    "(S 160 x 120, L 320 x 240, V and F 640 x 480); lines that never came stay black.\n"
    "  --mode   the announced mode\n"
    "  --phase  shift left by N pixel times (10 samples; 13 takes out the filter's delay)\n"
    "  --slant  shift row r by N x r / 10 samples (straightens a sound-card clock error)\n"
    "  -o       the PNG file to write (- for standard output)\n";

PictureMode modeOf(const CommandLine& line) {
    if (!line.has("--mode")) throw UsageError("needs --mode S|L|V|F");
    // has() has already shown that --mode is present, so the fallback "S" is never used, and
    // choice limits the first letter to S, L, V or F.
    return *pictureModeFromLetter(line.choice("--mode", "S", {"S", "L", "V", "F"})[0]);
}

// Returns true once the help text has been printed; the caller then returns exit code 0.
bool wantsHelp(const CommandLine& line, const char* help) {
    if (!line.has("--help") && !line.has("-h")) return false;
    std::fputs(help, stdout);
    return true;
}

}  // namespace

int runPictureEncode(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--mode", "-o"}, {"--help", "-h"});
    // Help is checked before the mode, so --help works without --mode.
    if (wantsHelp(line, kEncodeHelp)) return 0;
    const PictureMode mode = modeOf(line);
    if (line.positional.size() != 1) throw UsageError("picture-encode takes one picture file");
    if (!line.has("-o")) throw UsageError("picture-encode needs -o OUT.wav");

    StbPictureLoader loader;
    const std::string in = line.positional.front();
    const LoadedPicture loaded = loadPicture(loader, in);
    // A picture that cannot be loaded is reported with the loader's reason, and no WAV is written.
    if (!loaded.ok()) throw UsageError(in + ": " + loaded.error + "; nothing sent");

    const PictureSendBuffer buffer = sendBufferFrom(loaded.picture);
    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags modes = pictureModeFlags(mode);
    // The transmitter and progress strip are started before the first sample is taken from the
    // generator.
    startPicture(tx, strip);
    WavWriter writer(line.value("-o", ""));
    std::vector<float> piece(4096);
    // Both loops test pictureLastLineBegun, so the audio stops at the exact sample where the last
    // line begins; the last piece is usually shorter than 4096.
    while (!pictureLastLineBegun(tx)) {
        std::size_t n = 0;
        while (n < piece.size() && !pictureLastLineBegun(tx))
            piece[n++] = pictureGeneratorSample(tx, modes, buffer, strip, false);
        writer.write(std::span<const float>(piece).first(n));
    }
    writer.close();
    return 0;
}

int runPictureDecode(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--mode", "--phase", "--slant", "-o"}, {"--help", "-h"});
    if (wantsHelp(line, kDecodeHelp)) return 0;
    const PictureMode mode = modeOf(line);
    // Both shifts default to 0, which leaves the picture exactly as it was received.
    const long long phase = line.integer("--phase", 0);
    const long long slant = line.integer("--slant", 0);
    // The range check keeps the int32 casts below from wrapping.
    if (phase < -100000 || phase > 100000 || slant < -100000 || slant > 100000)
        throw UsageError("--phase and --slant must lie within -100000 to 100000");
    if (line.positional.size() != 1) throw UsageError("picture-decode takes one WAV file");
    if (!line.has("-o")) throw UsageError("picture-decode needs -o OUT.png");

    WavSource source(line.positional.front());
    PictureReceiver rx;
    PictureModeFlags modes = pictureModeFlags(mode);
    openPictureReceiver(rx, modes);
    std::vector<float> piece(4096);
    // Reading stops when capture ends or the file runs out; the inner test keeps any sample that
    // arrives after capture has ended from reaching the demodulator.
    for (std::size_t n; rx.pictureCapture && (n = source.read(piece)) > 0;)
        for (std::size_t i = 0; i < n && rx.pictureCapture; ++i) demodulatePictureSample(rx, modes, piece[i]);
    // The picture is drawn again only when a shift was asked for; otherwise the rows are written
    // as they were received.
    if (phase != 0 || slant != 0) {
        rx.phaseShift = static_cast<std::int32_t>(phase);
        rx.slant = static_cast<std::int32_t>(slant);
        renderPicture(rx, modes);
    }
    // The PNG has the receiver's size for the mode, whatever the size of the picture that was
    // sent.
    writePng(line.value("-o", ""), {rx.pictureWidth, rx.pictureHeight, receivedPictureRows(rx)});
    return 0;
}

}  // namespace verevav::tools
