// The protocol between stations, proven on the simulated band: each scenario
// in this folder runs on one virtual clock, and the test reads its transcript
// and the files its stations left behind.

#include <gtest/gtest.h>

#include "tests/read_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/simulator/virtual_band.h"

namespace verevav::sim {
namespace {

namespace fs = std::filesystem;

struct SimRun {
    fs::path out;
    std::string transcript;
    std::vector<TranscriptLine> lines;

    // A line of this station and kind whose text contains the part.
    bool has(const std::string& station, const std::string& kind, const std::string& part) const {
        for (const auto& l : lines)
            if (l.station == station && l.kind == kind && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Seconds of the first such line, or -1.
    double when(const std::string& station, const std::string& kind, const std::string& part) const {
        for (const auto& l : lines)
            if (l.station == station && l.kind == kind && l.text.find(part) != std::string::npos)
                return static_cast<double>(l.sample) / 8000.0;
        return -1;
    }
    std::string file(const std::string& station, const std::string& path) const { return readFile(out / station / path); }
    bool exists(const std::string& station, const std::string& path) const { return fs::exists(out / station / path); }
};

SimRun simulate(const std::string& name, std::uint64_t seed = 0) {
    Scenario scenario = parseScenario(readFile(fs::path(VEREVAV_SIM_SCENARIOS) / name));
    if (seed) scenario.seed = seed;
    SimRun run;
    run.out = fs::temp_directory_path() / ("verevav-sim-" + std::to_string(::getpid()) + "-" + name + "-" + std::to_string(seed));
    VirtualBand band(scenario, run.out);
    band.runScenario();
    run.transcript = band.transcript().text();
    run.lines = band.transcript().lines();
    return run;
}

TEST(Scenario, EveryDirectedCommandIsAnswered) {
    const SimRun r = simulate("directed_commands.txt");
    // What DL1XYZ queues for each command, and what G0ABC then shows.
    const std::pair<std::string, std::string> answers[] = {
        {"\"G0ABC snr=-", "\"\\nDL1XYZ:snr=-"},
        {"\"G0ABC Berlin JO62\"", "\"\\nDL1XYZ:Berlin JO62  \""},
        {"\"G0ABC QRV daily 1400 UTC\"", "\"\\nDL1XYZ:QRV daily 1400 UTC  \""},
        {"\"G0ABC VEREVAV v1.00\"", "\"\\nDL1XYZ:VEREVAV v1.00  \""},
        {"\"G0ABC squelch=-24 dB\"", "\"\\nDL1XYZ:squelch=-24 dB  \""},
        {"\"G0ABC Heard \\nG0ABC\\n\"", "\"\\nDL1XYZ:Heard \\nG0ABC\\n  \""},
    };
    for (const auto& [queued, shown] : answers) {
        EXPECT_TRUE(r.has("B", "tx window", queued)) << queued;
        EXPECT_TRUE(r.has("A", "receive", shown)) << shown;
    }
    EXPECT_TRUE(r.has("B", "receive", "\"\\nG0ABC:hello Berlin  \""));  // a plain message
    // The heard list puts the callsign in the transmit window, the popup the command.
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ@\""));
    // Heard and message logs of the answering station.
    EXPECT_NE(r.file("B", "Heardlog.txt").find("\nG0ABC, 14/12/2026, 13:45:"), std::string::npos);
    EXPECT_NE(r.file("B", "14_12_2026_13_45_00_Messagelog.txt").find(",DL1XYZ?  "), std::string::npos);
}

TEST(Scenario, AllcallAndCqcqcq) {
    const SimRun r = simulate("allcall_cqcqcq.txt");
    for (const char* station : {"B", "C"}) {
        EXPECT_TRUE(r.has(station, "receive", "\"\\nG0ABC: hello all  \"")) << station;
        EXPECT_TRUE(r.has(station, "receive", "\"\\nG0ABC:cqcqcq de G0ABC pse k  \"")) << station;
    }
    // Only the seven-character callsign finds the "?" at its own length.
    EXPECT_TRUE(r.has("C", "tx window", "\"G0ABC snr="));
    EXPECT_FALSE(r.has("B", "tx window", "\"G0ABC snr="));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nPA3ABCD:snr="));
}

TEST(Scenario, FileSentStoredAcknowledgedAndListed) {
    const SimRun r = simulate("file_send.txt");
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ#[report.txt]Meet at 1400 UTC on 10.147\""));
    EXPECT_EQ(r.file("B", "Shared/report.txt"), "Meet at 1400 UTC on 10.147  \n");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC ack\""));
    EXPECT_TRUE(r.has("B", "button", "318 IMG_BITMAP_MSGRX_ON"));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:ack  \""));
    EXPECT_NE(r.file("B", "Shared/Short.DL1XYZ").find("report.txt\n"), std::string::npos);
    EXPECT_NE(r.file("B", "Shared/Long.DL1XYZ").find("14-12-2026 13:45\t\t29\treport.txt\n"), std::string::npos);
}

TEST(Scenario, FileRequestsAndTheirNaks) {
    const SimRun r = simulate("file_request.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC#[notes.txt]Antenna notes: 20 m wire\""));
    EXPECT_EQ(r.file("A", "Shared/notes.txt"), "Antenna notes: 20 m wire  \n");  // stored by the requester
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ ack\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC nak: file nothere.txt doesn't exist.\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC Illegal filename\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC nak: missing ]\""));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:nak: missing ]  \""));
    EXPECT_FALSE(r.exists("B", "x"));
}

TEST(Scenario, MessagePickup) {
    const SimRun r = simulate("pickup.txt");
    EXPECT_EQ(r.file("B", "Shared/G0ABC"), "See you at 1500 on 10.147  \n");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC [Msg Pickup] See you at 1500 on 10.147  \\n\""));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:[Msg Pickup] See you at 1500 on 10.147  \\n  \""));
    EXPECT_TRUE(r.has("C", "receive", "\"\\nDL1XYZ:No file for your station.  \""));
}

TEST(Scenario, RelayReachesAStationTheSenderCannotHear) {
    const SimRun r = simulate("relay.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"VK2DEF hello via relay  \""));
    EXPECT_TRUE(r.has("C", "receive", "\"\\nDL1XYZ:hello via relay    \""));  // from the relay, not from G0ABC
    EXPECT_FALSE(r.has("C", "heard list", "G0ABC"));
}

TEST(Scenario, AlertAcknowledgedOnlyAfterTheWindowIsClosed) {
    const SimRun r = simulate("alert.txt");
    EXPECT_TRUE(r.has("B", "beep", "800 Hz, 1500 ms"));
    EXPECT_TRUE(r.has("B", "alert window", "At 14/12/2026, 13:45, G0ABC sent:need help  "));
    const double shown = r.when("B", "alert window", "need help");
    const double acked = r.when("B", "tx window", "\"G0ABC Alert ack\"");
    const double closed = r.when("B", "operator", "close-alert");
    EXPECT_GT(shown, 0);
    EXPECT_GE(acked, closed);  // not a moment before the operator closed the window
    EXPECT_GT(closed, shown + 60);
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:Alert ack  \""));
}

TEST(Scenario, BusyChannelDiscardsTheTextAfterTheRetries) {
    const SimRun r = simulate("busy_channel.txt");
    const double queued = r.when("B", "tx window", "\"DL1XYZ waiting text\"");
    const double discarded = r.when("B", "tx window", "\"\"");
    EXPECT_GT(queued, 0);
    EXPECT_GT(discarded, queued);
    EXPECT_FALSE(r.has("B", "radio", "keyed"));  // never transmitted
    // The eleventh busy check gives it up: eleven periods of timer 1 after it started.
    const std::string started = "1 started, ";
    for (const auto& l : r.lines)
        if (l.station == "B" && l.kind == "timer" && l.text.rfind(started, 0) == 0) {
            const double period = std::stod(l.text.substr(started.size())) / 1000.0;
            EXPECT_NEAR(discarded - queued, 11 * period, 0.05);
        }
}

TEST(Scenario, QueuedMessageFileIsSentAndDeleted) {
    const SimRun r = simulate("data_file.txt");
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ this came from Data.txt\""));
    EXPECT_FALSE(r.exists("A", "Shared/Data.txt"));
    EXPECT_TRUE(r.has("B", "receive", "\"\\nG0ABC:this came from Data.txt  \""));
}

TEST(Scenario, SoundingWithPropLandsInTheSpotLog) {
    const SimRun r = simulate("sounding.txt");
    EXPECT_TRUE(r.has("A", "tx window", "\" \\nG0ABC:1a JO01ab1063  \\b  \""));
    EXPECT_EQ(r.file("B", "Spotlog.txt"), "\nG0ABC, 14/12/2026, 13:45:30, snr=,-16,dB, JO01ab10");
    EXPECT_TRUE(r.has("A", "button", "317 IMG_BITMAP_SOUND_OFF"));
}

TEST(Scenario, StarWakesAStationThatIsNotActive) {
    const SimRun r = simulate("wake.txt");
    const double woken = r.when("B", "button", "315 IMG_BITMAP_SELCAL_ON");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC Active\""));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:Active  \""));
    // The first query came before the wake-up and was ignored; the last one is answered.
    const double answered = r.when("B", "tx window", "\"G0ABC snr=");
    EXPECT_GT(answered, woken);
    EXPECT_GT(woken, 80);
}

TEST(Scenario, SpeedCommandsChangeTheSpeedOfTheAnswer) {
    const SimRun r = simulate("speed_change.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC 1 baud\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC 0.5 baud\""));
    // How long each answer keeps the radio keyed: the slower one takes about twice as long.
    std::vector<double> keyed, unkeyed;
    for (const auto& l : r.lines) {
        if (l.station != "B" || l.kind != "radio") continue;
        (l.text == "keyed" ? keyed : unkeyed).push_back(static_cast<double>(l.sample) / 8000.0);
    }
    ASSERT_EQ(keyed.size(), 2u);
    ASSERT_EQ(unkeyed.size(), 2u);
    const double fast = unkeyed[0] - keyed[0];
    const double slow = unkeyed[1] - keyed[1];
    EXPECT_GT(slow, 1.8 * fast) << fast << " s at 1 baud, " << slow << " s at 0.5 baud";
}

TEST(Scenario, SameScenarioAndSeedSameRun) {
    const SimRun first = simulate("file_send.txt", 21);
    const SimRun second = simulate("file_send.txt", 21);
    EXPECT_EQ(first.transcript, second.transcript);
    for (const char* file : {"B/Shared/report.txt", "B/Shared/Long.DL1XYZ", "B/Heardlog.txt", "A/VEZIVUz100_setup.txt"})
        EXPECT_EQ(readFile(first.out / file), readFile(second.out / file)) << file;
    EXPECT_NE(first.transcript, simulate("file_send.txt", 22).transcript);
}

}  // namespace
}  // namespace verevav::sim
