// verevav-modem: the station's modem without a sound card or a display.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/cli_options.h"
#include "tools/commands.h"

namespace {

constexpr const char* kHelp =
    "usage: verevav-modem COMMAND [OPTIONS]\n"
    "\n"
    "The modem of verevav without a sound card or a display.\n"
    "  encode    text to on-air audio (WAV)\n"
    "  decode    audio (WAV) to text\n"
    "  channel   add noise, frequency offset and clock drift to audio\n"
    "  simulate  several stations talking on a simulated band (docs/simulator.md)\n"
    "  picture-encode  a picture file to the picture tone (WAV)\n"
    "  picture-decode  the picture tone (WAV) to a PNG picture\n"
    "\n"
    "verevav-modem COMMAND --help tells more. Exit code 0 on success, 2 on a usage\n"
    "error or an input file that cannot be used.\n"
    "\n"
    "example:\n"
    "  echo 'cq cq de g0abc' | verevav-modem encode -o clean.wav\n"
    "  verevav-modem channel --snr -20 clean.wav -o noisy.wav\n"
    "  verevav-modem decode noisy.wav\n"
    "or, through pipes (- is standard input or output):\n"
    "  echo 'cq cq de g0abc' | verevav-modem encode -o - | verevav-modem channel --snr -20 - -o - |\n"
    "    verevav-modem decode -\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace verevav::tools;
    // The first argument after the program name is the command; the rest go to its run function
    // unchanged.
    const std::vector<std::string> all(argv + 1, argv + argc);
    // With no command at all the help goes to standard error and the exit code is 2, the code of a
    // usage error; asked for, it goes to standard output with 0.
    if (all.empty()) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const std::string command = all.front();
    const std::vector<std::string> args(all.begin() + 1, all.end());
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (command == "encode") return runEncode(args);
        if (command == "decode") return runDecode(args);
        if (command == "channel") return runChannel(args);
        if (command == "simulate") return runSimulate(args);
        if (command == "picture-encode") return runPictureEncode(args);
        if (command == "picture-decode") return runPictureDecode(args);
        // An unknown command is thrown rather than printed here, so it leaves through the same
        // handler and exit code 2 as the usage errors the run functions throw.
        throw UsageError("unknown command '" + command + "' (try verevav-modem --help)");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "verevav-modem: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verevav-modem: %s\n", e.what());
        return 1;
    }
}
