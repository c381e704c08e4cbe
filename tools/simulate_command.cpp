// verevav-modem simulate: several stations on one virtual band.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "state/regular_file.h"
#include "tools/cli_options.h"
#include "tools/commands.h"
#include "tools/simulator/virtual_band.h"

namespace verevav::tools {
namespace fs = std::filesystem;

namespace {

constexpr const char* kHelp =
    "usage: verevav-modem simulate SCENARIO [--seed N] [--out DIR]\n"
    "\n"
    "Runs the stations of the scenario file in one process on one virtual clock: every\n"
    "station's signal reaches the others through the test channel, every timer fires on\n"
    "the same clock. Writes the transcript (virtual time, station, what happened) to\n"
    "standard output and to DIR/transcript.txt, and leaves each station's working folder\n"
    "(setup file, logs, Shared/) in DIR/NAME.\n"
    "  --seed  overrides the scenario's seed; the same scenario and seed give the same run\n"
    "  --out   output folder (default: the scenario's name with .out); an earlier\n"
    "          simulator output there is replaced\n"
    "A scenario that cannot run is refused with its line number and exit code 2.\n"
    "The scenario format is described in docs/simulator.md.\n";

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw UsageError(path + ": cannot open");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Refuses to write into a folder that holds anything but an earlier simulator output.
void prepareOutput(const fs::path& dir) {
    std::error_code error;
    if (!fs::exists(dir, error)) return;
    if (!fs::is_directory(dir, error)) throw UsageError(dir.string() + " exists and is not a folder");
    if (fs::is_empty(dir, error)) return;
    // An earlier output: its transcript and station folders, each with its
    // setup file, and nothing else. A link is none of these.
    bool earlierOutput = fs::symlink_status(dir / "transcript.txt", error).type() == fs::file_type::regular;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const bool transcript = entry.path().filename() == "transcript.txt";
        const bool stationFolder = entry.is_directory(error) && !entry.is_symlink(error) &&
                                   fs::is_regular_file(entry.path() / "VEZIVUz100_setup.txt", error);
        if (!transcript && !stationFolder) earlierOutput = false;
    }
    if (earlierOutput) return;
    throw UsageError(dir.string() + " holds other files; choose another --out");
}

void writeTranscript(const fs::path& dir, const std::string& text) {
    const std::string reason = replaceFile(dir / "transcript.txt", text, Links::Refuse);
    if (!reason.empty()) throw std::runtime_error(reason);
}

}  // namespace

int runSimulate(const std::vector<std::string>& args) {
    const CommandLine line = parseCommandLine(args, {"--seed", "--out"}, {"--help", "-h"});
    if (line.has("--help") || line.has("-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (line.positional.size() != 1) throw UsageError("simulate needs exactly one scenario file");
    const std::string path = line.positional.front();
    sim::Scenario scenario;
    try {
        scenario = sim::parseScenario(readText(path));
    } catch (const sim::ScenarioError& e) {
        throw UsageError(path + ": " + e.what());
    }
    if (line.has("--seed")) {
        const std::optional<std::uint64_t> seed = sim::seedValue(line.value("--seed", ""));
        if (!seed) throw UsageError("--seed needs a whole number from 0 to 18446744073709551615");
        scenario.seed = *seed;
    }
    const fs::path out = line.value("--out", fs::path(path).stem().string() + ".out");
    if (out.empty()) throw UsageError("--out needs a folder");
    prepareOutput(out);
    fs::create_directories(out);
    // The transcript file marks the folder as simulator output from the start, so
    // that a run that fails half-way leaves a folder the next run may replace.
    // It is always a new file put in place: never written through a link.
    writeTranscript(out, "");

    std::string transcript;
    try {
        sim::VirtualBand band(scenario, out);
        band.runScenario();
        transcript = band.transcript().text();
    } catch (const sim::ScenarioError& e) {
        throw UsageError(path + ": " + e.what());
    }
    writeTranscript(out, transcript);
    std::fwrite(transcript.data(), 1, transcript.size(), stdout);
    return 0;
}

}  // namespace verevav::tools
